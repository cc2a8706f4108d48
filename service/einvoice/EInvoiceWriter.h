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

    // The progressive's five letters or digits for the user's n-th file (from 1): base 36.
    [[nodiscard]] static QString progressive(qint64 n);
    // The text an e-invoice's Latin-only fields can hold: letters outside Latin-1 lose their accents
    // or become their nearest signs, line breaks and tabs become blanks, at most `max` characters.
    [[nodiscard]] static QString latin(const QString& text, qsizetype max);
    // The IBAN in a payment method's text (its check digits verified), or empty.
    [[nodiscard]] static QString iban(const QString& text);
    // The ModalitaPagamento of a payment method by its name and text (MP05 a bank transfer, MP01
    // cash, ...), empty when neither says which.
    [[nodiscard]] static QString paymentMode(const QString& label, const QString& text);
};

} // namespace quillora::service
