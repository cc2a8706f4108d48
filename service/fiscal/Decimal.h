#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <optional>

namespace quillora::service {

// An exact decimal figure: units x 10^-scale. Quantities, unit prices, discounts and percentages
// travel as decimal text and are read into this, never into binary floating point.
class Decimal {
public:
    // What a figure may hold: below one thousand million, at most six decimals. Enough for any
    // quantity, price or percentage of an invoice, and small enough that a line's product of three
    // figures stays exact in 128 bits.
    static constexpr int maxIntegerDigits = 9;
    static constexpr int maxFractionDigits = 6;

    constexpr Decimal() = default;
    // units x 10^-scale, 0 <= scale <= maxFractionDigits; Decimal(850, 2) is 8.5.
    explicit constexpr Decimal(qint64 units, int scale)
        : m_units(units)
        , m_scale(scale)
    {
    }

    // Plain decimal text: an optional "-", digits, and optionally "." and more digits ("12",
    // "-0.5", "12." and ".5" alike); no blank, no "+", no grouping, no exponent. At most
    // maxIntegerDigits digits before the point (leading zeros aside) and maxFractionDigits after
    // it (trailing zeros aside). Anything else: nullopt.
    [[nodiscard]] static std::optional<Decimal> parse(QStringView text);

    [[nodiscard]] qint64 units() const { return m_units; }
    [[nodiscard]] int scale() const { return m_scale; }
    [[nodiscard]] bool isZero() const { return m_units == 0; }
    [[nodiscard]] bool isNegative() const { return m_units < 0; }
    // The shortest plain text: "8.5", "-0.125", "22", "0".
    [[nodiscard]] QString toString() const;
    // The figure in whole hundredths (8.5 is 850), as documents keep percentages; nullopt when it
    // has a third decimal other than a trailing zero.
    [[nodiscard]] std::optional<qint64> hundredths() const;

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    qint64 m_units = 0;
    int m_scale = 0;
};

} // namespace quillora::service
