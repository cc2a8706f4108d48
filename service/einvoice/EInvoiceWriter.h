#pragma once

#include "OutgoingInvoice.h"

#include <QByteArray>
#include <QString>

namespace quillora::service {

// A sales invoice as an e-invoice file (FatturaPA 1.2.3, format FPR12, between private parties),
// from the stored document and the rules of docs/fiscal.md. It writes what the data give and says
// first what is missing: the file is checked afterwards (EInvoiceSchema, EInvoiceChecks) before
// anyone receives it.
class EInvoiceWriter {
public:
    struct Result {
        QByteArray xml;
        QString fileName; // IT + the transmitter's code + "_" + the progressive + ".xml"
        QString missing; // an Italian message naming what is missing, when xml is empty

        [[nodiscard]] bool ok() const { return !xml.isEmpty(); }
    };

    [[nodiscard]] static Result write(const OutgoingInvoice& invoice);
};

} // namespace quillora::service
