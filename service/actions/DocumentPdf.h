#pragma once

#include "documents/Document.h"
#include "fiscal/FiscalInput.h"
#include "fiscal/FiscalResult.h"
#include "render/PrintedDocument.h"

#include <QSqlDatabase>

namespace quillora::service {

// What a saved sales invoice or proforma prints: the issuer from the owner's profile, the
// counterparty copied onto the document, its lines with their VAT labels and the figures the
// arithmetic gave for them. Throws StoreError.
class DocumentPdf {
public:
    [[nodiscard]] static PrintedDocument prepare(const QSqlDatabase& db, qint64 idUtente, const Document& document,
        const FiscalInput& input, const FiscalResult& result);
    // The PDF's file name: the kind, the number and the year, e.g. "Fattura_12_2024.pdf".
    [[nodiscard]] static QString fileName(const Document& document);
};

} // namespace quillora::service
