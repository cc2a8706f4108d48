// The row format of a document's lines (XML fragments read by pugixml): any text gives rows or a
// refusal with its message, never both, never more rows than the limit.

#include "documents/ItemRowParser.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace quillora::service;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString item = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const ItemRowParser::Result result = ItemRowParser::parse(item);
    if (!result.ok() && !result.rows.empty())
        std::abort();
    if (qsizetype(result.rows.size()) > ItemRowParser::maxRows)
        std::abort();
    return 0;
}
