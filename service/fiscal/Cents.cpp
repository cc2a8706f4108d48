/*
 * Converts between integer cents and two-decimal text, leaving the reading of the text to Decimal
 * so that amounts follow the same grammar as other figures.
 */
#include "Cents.h"

#include "Decimal.h"

namespace quillora::service {

QString Cents::format(qint64 cents)
{
    const bool negative = cents < 0;
    // Subtracting in unsigned arithmetic stays defined for the lowest qint64, where -cents would
    // overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    const QString text
        = QString::number(magnitude / 100) + u'.' + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return negative ? u'-' + text : text;
}

std::optional<qint64> Cents::parse(QStringView text)
{
    const std::optional<Decimal> figure = Decimal::parse(text);
    if (!figure || figure->scale() > 2)
        return std::nullopt;
    qint64 cents = figure->units();
    // "1234.5" arrives as 12345 at scale 1, so one pass gives 123450.
    for (int s = figure->scale(); s < 2; ++s)
        cents *= 10;
    return cents;
}

} // namespace quillora::service
