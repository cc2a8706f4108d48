#pragma once

#include "Parameters.h"

#include <QString>

#include <optional>
#include <string_view>

namespace quillora::service {

// Strict application/x-www-form-urlencoded decoding (query strings and form bodies alike).
// cpp-httplib's own decoder passes a broken escape through silently and accepts any bytes;
// the service refuses both instead of guessing.
class FormDecoder {
public:
    enum class Result { Ok, BadPercentEncoding, InvalidUtf8, TooManyParameters };

    static constexpr qsizetype maxParameters = 10000;

    // Appends the pairs of `text` ("a=1&b=x+y%21") to `into`. A pair without "=" has an empty
    // value; empty pairs and pairs with an empty name are skipped. On error `into` may hold the
    // pairs before the bad one and must be discarded.
    [[nodiscard]] static Result decode(std::string_view text, Parameters& into);

    // The text of well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
    [[nodiscard]] static std::optional<QString> utf8(std::string_view bytes);
    [[nodiscard]] static bool isValidUtf8(std::string_view bytes);
};

} // namespace quillora::service
