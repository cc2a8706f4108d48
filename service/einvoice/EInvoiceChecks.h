#pragma once

#include <QString>

struct _xmlDoc;

namespace quillora::service {

// The exchange system's own checks of an e-invoice file that has passed the schema, those that
// most often reject an invoice: a nature exactly where the VAT rate is 0; each line's total its
// quantity times its price with its discounts (within a cent); each summary's tax its taxable
// amount at its rate, and its taxable amount the lines and contributions of its rate and nature
// (within the system's tolerance of one euro); the withholding data exactly when a line or a
// contribution is subject to it; the issuer's and the client's tax identifiers well formed; the
// recipient code fitting the client.
class EInvoiceChecks {
public:
    // The first problem, as an Italian message naming the element; empty when the file passes.
    [[nodiscard]] static QString check(const _xmlDoc* document);
};

} // namespace quillora::service
