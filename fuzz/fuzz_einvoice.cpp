// The received e-invoice's reader: any file, as plain XML and as a signed envelope, gives an
// invoice or an Italian message, never both, never neither.

#include "einvoice/EInvoiceReader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace quillora::service;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool signedFile : { false, true }) {
        const EInvoiceReader::Result result = EInvoiceReader::read(file, signedFile);
        if (result.ok() == !result.error.isEmpty())
            std::abort();
    }
    return 0;
}
