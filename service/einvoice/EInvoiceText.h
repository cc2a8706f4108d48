#pragma once

#include <QString>

namespace quillora::service {

// The forms an e-invoice file's fields take from this service's data: the progressive, Latin-only
// texts, the IBAN and the payment mode of a payment method.
class EInvoiceText {
public:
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
