#pragma once

#include "ReceivedInvoice.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillora::service {

// An e-invoice file's content, read after it has passed the schema (EInvoiceSchema): the parts a
// purchase invoice keeps or is checked against. The file may be an XML text or a signed envelope
// (SignedEnvelope), which is unwrapped first.
class EInvoiceReader {
public:
    struct Result {
        std::optional<ReceivedInvoice> invoice;
        QByteArray xml; // the invoice's XML, unwrapped from its envelope when it had one
        QString error; // an Italian message, when invoice is empty

        [[nodiscard]] bool ok() const { return invoice.has_value(); }
    };

    // `signedFile`: the file is to be read as a signed envelope (its name ends in .p7m); an
    // envelope in DER or PEM form is also recognised by its bytes.
    [[nodiscard]] static Result read(const QByteArray& file, bool signedFile);
};

} // namespace quillora::service
