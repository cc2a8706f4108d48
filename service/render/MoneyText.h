#pragma once

#include <QString>
#include <QtGlobal>

namespace quillora::service {

// Figures as an Italian reader expects them on paper: "." between thousands, "," before the
// decimals, the euro sign after the figure ("1.234,50 €").
class MoneyText {
public:
    // Cents as money: 123450 -> "1.234,50 €", -5 -> "-0,05 €".
    [[nodiscard]] static QString euro(qint64 cents);
    // Hundredths of a percent: 2200 -> "22%", 850 -> "8,5%".
    [[nodiscard]] static QString percent(qint64 hundredths);
    // A plain decimal text ("1234.5") in Italian form with between minDecimals and maxDecimals
    // decimals, rounded half away from zero: ("1234.5", 2, 4) -> "1.234,50". A text that is not a
    // plain decimal comes back unchanged, so that nothing the user wrote is lost from the page.
    [[nodiscard]] static QString decimal(const QString& plain, int minDecimals, int maxDecimals);
    // True for a plain decimal text: digits, at most one "." and a leading "-".
    [[nodiscard]] static bool isDecimal(const QString& plain);
    // True for a plain decimal text whose value is zero ("0", "0.00", "-0").
    [[nodiscard]] static bool isZero(const QString& plain);
};

} // namespace quillora::service
