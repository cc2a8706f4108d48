/*
 * Reads, compares and prints exact decimals held as an integer and a scale. parse drops trailing
 * zeros, but a figure built directly may keep them, so toString and hundredths reduce the scale
 * themselves and comparison goes by value, not by stored form.
 */
#include "Decimal.h"

#include "Rounding.h"

namespace quillora::service {

std::optional<Decimal> Decimal::parse(QStringView text)
{
    qsizetype i = 0;
    const bool negative = text.startsWith(u'-');
    if (negative)
        ++i;
    const qsizetype point = text.indexOf(u'.', i);
    const QStringView whole = text.mid(i, (point < 0 ? text.size() : point) - i);
    QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    // The text was split at the first point, so a second point or a stray sign lands in one of the
    // parts and is refused here.
    for (const QStringView part : { whole, fraction }) {
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
        }
    }
    qsizetype leading = 0;
    while (leading < whole.size() && whole[leading] == u'0')
        ++leading;
    if (whole.size() - leading > maxIntegerDigits)
        return std::nullopt;
    // Trimmed before the length check, so "1.5000000" passes and ends at scale 1.
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() > maxFractionDigits)
        return std::nullopt;

    // At most 15 digits are left, well inside qint64: "12.50" becomes 125 at scale 1.
    qint64 units = 0;
    for (const QChar c : whole.mid(leading))
        units = units * 10 + (c.unicode() - u'0');
    for (const QChar c : fraction)
        units = units * 10 + (c.unicode() - u'0');
    return Decimal(negative ? -units : units, int(fraction.size()));
}

std::optional<qint64> Decimal::hundredths() const
{
    qint64 units = m_units;
    int scale = m_scale;
    for (; scale > 2; --scale) {
        // A non-zero digit here is finer than a hundredth: 8125 at scale 3 gives nullopt, 8500
        // gives 850.
        if (units % 10 != 0)
            return std::nullopt;
        units /= 10;
    }
    for (; scale < 2; ++scale)
        units *= 10;
    return units;
}

QString Decimal::toString() const
{
    qint64 units = m_units;
    int scale = m_scale;
    while (scale > 0 && units % 10 == 0) {
        units /= 10;
        --scale;
    }
    const bool negative = units < 0;
    QString digits = QString::number(negative ? -units : units);
    if (scale > 0) {
        // Pads until one digit stands before the point: 5 at scale 2 becomes "005", then "0.05".
        if (digits.size() <= scale)
            digits.prepend(QString(scale - digits.size() + 1, u'0'));
        digits.insert(digits.size() - scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    // Both sides are brought to the larger scale, so 85 at scale 1 equals 850 at scale 2. The
    // 128-bit products leave room for the widened units.
    const int scale = std::max(a.m_scale, b.m_scale);
    const Int128 left = Int128(a.m_units) * Rounding::pow10(scale - a.m_scale);
    const Int128 right = Int128(b.m_units) * Rounding::pow10(scale - b.m_scale);
    return left < right ? std::strong_ordering::less
                        : (left > right ? std::strong_ordering::greater : std::strong_ordering::equal);
}

} // namespace quillora::service
