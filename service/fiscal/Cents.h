#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace quillora::service {

// Money as it travels: plain decimal text with two decimals ("1234.50", "-0.05"), held as integer
// cents.
class Cents {
public:
    // Always two decimals: 123450 -> "1234.50", -5 -> "-0.05", 0 -> "0.00".
    [[nodiscard]] static QString format(qint64 cents);
    // Decimal text (Decimal::parse) with at most two decimals that count: "1234.5" and
    // "1234.500" are 123450; "0.125" and anything that is no such text: nullopt.
    [[nodiscard]] static std::optional<qint64> parse(QStringView text);
};

} // namespace quillora::service
