#pragma once

#include <QString>

#include <optional>

namespace quillora::service {

// A country as the address book and the billing profile write it ("Italia", "Germany", "DE") and
// its two-letter ISO 3166 code, which the e-invoice file states.
class Countries {
public:
    // The code of `paese`: no country given is Italy; a two-letter code is taken as one when it
    // names a country; otherwise the English name or the usual Italian one. nullopt when unknown.
    [[nodiscard]] static std::optional<QString> code(const QString& paese);
    // Whether `paese` is Italy (or given as nothing).
    [[nodiscard]] static bool isItaly(const QString& paese);
};

} // namespace quillora::service
