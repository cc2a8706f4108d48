#pragma once

#include "http/ActionRegistry.h"

namespace quillora::service {

// GestioneDocumenti.do: a supplier's e-invoice (FatturaPA, FPR12 1.2.x, as an .xml file or signed
// as .xml.p7m) becomes one of the working user's purchase invoices. The file is unwrapped, checked
// against the schema, read, and its figures checked against its own summary; the supplier is found
// among the user's suppliers by VAT number or created; the invoice, its lines and the original file
// (as the document's attachment) are stored in one transaction, or nothing is.
class DocumentiImportazione {
public:
    static inline const QString actionImport = QStringLiteral("29"); // ACTION_FP_IMPORT
    static constexpr qsizetype maxFileBytes = 5 * 1024 * 1024;

    static void registerActions(ActionRegistry& registry);

    // "29": the file part `file`. Answers `idFattura`, `numFattura`, `dataFattura`, `ragSociale`,
    // `totale` under the root.
    [[nodiscard]] static Answer importInvoice(const Parameters& parameters, ActionContext& context);
};

} // namespace quillora::service
