/*
 * Formats cents, hundredths of a percent and decimal texts for print. Integer amounts are split by
 * division, while decimal texts are matched by one shared pattern and rounded digit by digit, so
 * no binary floating point can alter a figure. Both routes group thousands on unsigned digits and
 * add the minus sign last.
 */
#include "MoneyText.h"

#include <QRegularExpression>

#include <algorithm>

namespace quillora::service {

namespace {

// Takes bare digits without a sign. The first group holds the one to three digits left over:
// "1234567" gives "1", then ".234" and ".567".
QString grouped(const QString& digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.left(first);
    for (qsizetype i = first; i < digits.size(); i += 3)
        out += u'.' + digits.mid(i, 3);
    return out;
}

const QRegularExpression& plainDecimal()
{
    // Captures sign, whole part and decimals. "12." matches with no decimals; ".5" and "+5" do not
    // match.
    static const QRegularExpression re(QStringLiteral("^(-?)([0-9]+)(?:\\.([0-9]*))?$"));
    return re;
}

// Adds one to a string of decimal digits, growing it when it carries out ("999" -> "1000").
QString incremented(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    // Reached only when every digit was a nine and has turned to zero.
    return u'1' + digits;
}

bool hasNonZeroDigit(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
}

} // namespace

QString MoneyText::euro(qint64 cents)
{
    const bool negative = cents < 0;
    // Negating as unsigned keeps the lowest qint64 valid, where a signed negation would overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    const QString text = grouped(QString::number(magnitude / 100)) + u','
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0')) + QStringLiteral(" €");
    return negative ? u'-' + text : text;
}

QString MoneyText::percent(qint64 hundredths)
{
    const bool negative = hundredths < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    QString text = grouped(QString::number(magnitude / 100));
    if (magnitude % 100 != 0) {
        QString fraction = QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
        // One chop is enough, since "00" was excluded above: 850 leaves "5", 805 keeps "05".
        if (fraction.endsWith(u'0'))
            fraction.chop(1);
        text += u',' + fraction;
    }
    return (negative ? QStringLiteral("-") : QString()) + text + u'%';
}

QString MoneyText::decimal(const QString& plain, int minDecimals, int maxDecimals)
{
    const QRegularExpressionMatch m = plainDecimal().match(plain.trimmed());
    if (!m.hasMatch())
        return plain;
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    if (fraction.size() > maxDecimals) {
        // The first dropped digit settles the rounding; the sign is set aside, so halves move away
        // from zero.
        const bool up = fraction[maxDecimals] >= u'5';
        fraction.truncate(maxDecimals);
        if (up) {
            // Round the digits as one number, then split them again at the same place.
            const QString all = incremented(whole + fraction);
            // Cutting from the right lets a carry lengthen the whole part: "9.995" at two decimals
            // goes from "999" to "1000", then "10" and "00".
            whole = all.left(all.size() - fraction.size());
            fraction = all.right(fraction.size());
        }
    }
    while (fraction.size() > minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    while (fraction.size() < minDecimals)
        fraction += u'0';
    // Leading zeros must go before grouping, or "0001234" would print as "0.001.234"; the last
    // digit stays.
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);

    QString text = grouped(whole);
    if (!fraction.isEmpty())
        text += u',' + fraction;
    // Tests the rounded text, so "-0.004" at two decimals prints "0,00" without a minus.
    return m.captured(1).isEmpty() || !hasNonZeroDigit(text) ? text : u'-' + text;
}

bool MoneyText::isDecimal(const QString& plain)
{
    return plainDecimal().match(plain.trimmed()).hasMatch();
}

bool MoneyText::isZero(const QString& plain)
{
    const QRegularExpressionMatch m = plainDecimal().match(plain.trimmed());
    // Looks at the digits before any rounding: "0.004" is not zero, even where decimal() would
    // print "0,00".
    return m.hasMatch() && !hasNonZeroDigit(m.captured(2) + m.captured(3));
}

} // namespace quillora::service
