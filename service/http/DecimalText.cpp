/*
 * Turns signed counts of hundredths into decimal text using integer arithmetic alone, so no figure
 * is rounded through floating point.
 */
#include "DecimalText.h"

namespace quillora::service {

namespace {

QString hundredths(qint64 value, bool trimZeros)
{
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude a signed
    // value cannot hold.
    const quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString text = QString::number(magnitude / 100);
    const quint64 fraction = magnitude % 100;
    if (!trimZeros || fraction != 0) {
        // Padding to two digits keeps 805 at "8.05" instead of "8.5".
        QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (trimZeros && digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return negative ? u'-' + text : text;
}

} // namespace

QString DecimalText::amount(qint64 cents)
{
    return hundredths(cents, false);
}

QString DecimalText::percent(qint64 value)
{
    return hundredths(value, true);
}

} // namespace quillora::service
