#pragma once

#include <QString>

namespace quillora::service {

// Figures on the wire: plain decimal text, "." before the decimals, no grouping, "-" for negatives.
class DecimalText {
public:
    // An amount from cents, always with two decimals: 200 -> "2.00", 7747 -> "77.47".
    [[nodiscard]] static QString amount(qint64 cents);
    // A percentage from hundredths, without trailing zeros: 2200 -> "22", 850 -> "8.5", 0 -> "0".
    [[nodiscard]] static QString percent(qint64 hundredths);
};

} // namespace quillora::service
