// The form and query decoder: any bytes decode or are refused, never read out of bounds; what
// decodes is well-formed text, and decoding the same bytes twice gives the same parameters.

#include "http/FormDecoder.h"
#include "http/Parameters.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace quillora::service;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Parameters first;
    const FormDecoder::Result result = FormDecoder::decode(text, first);
    Parameters second;
    if (FormDecoder::decode(text, second) != result || first.size() != second.size())
        std::abort();
    if (result == FormDecoder::Result::Ok) {
        for (const auto& [name, value] : first.entries()) {
            if (!FormDecoder::isValidUtf8(name.toStdString()) || !FormDecoder::isValidUtf8(value.toStdString()))
                std::abort();
        }
    }
    // The UTF-8 check and the conversion agree.
    if (FormDecoder::isValidUtf8(text) != FormDecoder::utf8(text).has_value())
        std::abort();
    return 0;
}
