/*
 * Turns URL-encoded text into name and value pairs, refusing malformed input instead of repairing
 * it. Text is split at "&" and "=" first, each half is then percent-decoded into raw bytes, and
 * only those bytes are checked as UTF-8 and converted to QString. That order lets an escaped "%26"
 * or "%3D" stay part of a value. No state outlives a call.
 */
#include "FormDecoder.h"

#include <QStringDecoder>

#include <string>

namespace quillora::service {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decodes one name or value; '+' is a blank.
bool unescape(std::string_view in, std::string& out)
{
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Two digits must follow the "%": "%4" has size 2, so 0 + 2 >= 2 refuses it, while
            // "%41" passes and gives 4 * 16 + 1 = 65, "A".
            if (i + 2 >= in.size())
                return false;
            const int hi = hexValue(in[i + 1]);
            const int lo = hexValue(in[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

} // namespace

FormDecoder::Result FormDecoder::decode(std::string_view text, Parameters& into)
{
    std::string name;
    std::string value;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view pair = text.substr(start, end - start);
        // At the last pair this moves start past text.size() and ends the loop; a trailing "&"
        // leaves start equal to the size, giving one empty pair that is skipped.
        start = end + 1;
        if (pair.empty())
            continue;
        const size_t eq = pair.find('=');
        const std::string_view rawName = pair.substr(0, eq);
        const std::string_view rawValue = eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
        if (!unescape(rawName, name) || !unescape(rawValue, value))
            return Result::BadPercentEncoding;
        const auto decodedName = utf8(name);
        const auto decodedValue = utf8(value);
        if (!decodedName || !decodedValue)
            return Result::InvalidUtf8;
        if (decodedName->isEmpty())
            continue;
        // Counts what the caller already put in `into`, so a query string and a body decoded into
        // the same object share one limit.
        if (into.size() >= maxParameters)
            return Result::TooManyParameters;
        into.append(*decodedName, *decodedValue);
    }
    return Result::Ok;
}

std::optional<QString> FormDecoder::utf8(std::string_view bytes)
{
    // Checked first because QStringDecoder would replace bad bytes with U+FFFD rather than fail.
    if (!isValidUtf8(bytes))
        return std::nullopt;
    // Exactly as sent: a leading U+FEFF is the text's first character, not a byte-order mark to drop.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

bool FormDecoder::isValidUtf8(std::string_view bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        char32_t cp = 0;
        // Smallest code point that needs this length; anything lower is an overlong form.
        char32_t min = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            return false; // a continuation byte without a lead, or 0xF8..0xFF
        }
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // C0 AF decodes to 0x2F, below the two-byte minimum 0x80, and ED A0 80 to the surrogate
        // 0xD800; both are refused.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

} // namespace quillora::service
