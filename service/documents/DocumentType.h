#pragma once

namespace quillora::service {

// The kinds of document and their type codes (tipo_documento): "1", "5" and "6" are the
// protocol's; "2", the purchase invoice, is the service's own.
class DocumentType {
public:
    static constexpr int fattura = 1;
    static constexpr int fatturaAcquisto = 2;
    static constexpr int proforma = 5;
    static constexpr int preventivo = 6;

    // The user is the sender of sales-side documents and the recipient of purchase invoices.
    [[nodiscard]] static constexpr bool isSalesSide(int tipo) { return tipo != fatturaAcquisto; }
};

} // namespace quillora::service
