#pragma once

#include "PrintTemplate.h"
#include "PrintedDocument.h"

#include <optional>
#include <vector>

namespace quillora::service {

// The templates the service offers: three for invoices (kind 1, proforma included) and three for
// quotes (kind 6), each a PrintTemplate; the first of a kind is its default. Purchase invoices,
// which the supplier issued, print with the classic one.
class PrintTemplates {
public:
    static constexpr int invoiceKind = 1;
    static constexpr int quoteKind = 6;

    [[nodiscard]] static const std::vector<PrintTemplate>& all();
    [[nodiscard]] static std::optional<PrintTemplate> find(int id);
    [[nodiscard]] static const PrintTemplate& defaultFor(int kind);
    // The template kind a document type prints with: 1 for invoices and proforma, 6 for quotes;
    // 0 for a kind no template is chosen for.
    [[nodiscard]] static int kindOf(int tipoDocumento);
    // A sample page of the template: a fictional issuer, client and lines.
    [[nodiscard]] static PrintedDocument sample(const PrintTemplate& modello);
};

} // namespace quillora::service
