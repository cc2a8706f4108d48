#pragma once

#include "documents/Document.h"
#include "documents/StoredFile.h"
#include "fiscal/FiscalInput.h"
#include "fiscal/FiscalResult.h"
#include "render/PrintedDocument.h"

#include <QSqlDatabase>

#include <optional>

namespace quillora::service {

class Store;

// A saved document's PDF and page picture: what it prints (the issuer from the owner's profile and
// the counterparty copied onto the document, the other way round for a purchase invoice, which
// the supplier issued; its lines with their VAT labels and the figures of the arithmetic), the
// rendering, and the one stored copy of both. Throws StoreError.
class DocumentPdf {
public:
    // The arithmetic's input as the stored document gives it: its lines with their VAT codes, its
    // percentages and the owner's profile figures.
    [[nodiscard]] static FiscalInput storedInput(const QSqlDatabase& db, qint64 idUtente, const Document& document);
    // The figures of a stored document: the ones it stores, and from the arithmetic what it does
    // not store (the VAT summary, the non-taxable lines, the stamp duty).
    [[nodiscard]] static FiscalResult storedResult(const Document& document, const FiscalInput& input);
    [[nodiscard]] static PrintedDocument prepare(const QSqlDatabase& db, qint64 idUtente, const Document& document,
        const FiscalInput& input, const FiscalResult& result);
    // The PDF's file name: the kind, the number in the user's sequence (a purchase invoice's
    // registration number) and the year, e.g. "Fattura_12_2024.pdf", "Preventivo_3_2024.pdf".
    [[nodiscard]] static QString fileName(const Document& document);
    // The name the PDF travels under by e-mail: kind, number and year, "Fattura 12-2026.pdf".
    [[nodiscard]] static QString mailName(const Document& document);
    // The working user's document PDF named by `idFile` as it stands now: rendered again first
    // when the document's data are newer than it; the current one also under an older id it had.
    // nullopt for another user's file, one that is no document PDF, or none.
    [[nodiscard]] static std::optional<StoredFile> current(Store& store, qint64 idUtente, qint64 idFile, qint64 now);
    // The PDF and its page picture as a file of the document, not stored yet. Throws
    // std::runtime_error when either could not be rendered.
    [[nodiscard]] static StoredFile render(const Document& document, const PrintedDocument& printed);
    // Inside the caller's transaction: `file` becomes the document's one PDF, the previous one goes.
    // Returns the new file's id.
    static qint64 replace(
        const QSqlDatabase& db, qint64 idUtente, const Document& document, StoredFile& file, qint64 now);

    // In a short transaction of its own: `file`, rendered from the document as it was stored at
    // `aggiornatoIl`, becomes its PDF, unless a current one is there already (then that one's id is
    // answered and `file` is dropped). nullopt when the document is gone, or was stored again
    // meanwhile and has no current PDF yet: the later data's PDF is not this one.
    [[nodiscard]] static std::optional<qint64> store(
        Store& store, qint64 idUtente, qint64 idDocumento, qint64 aggiornatoIl, StoredFile& file, qint64 now);

    // The id of the document's PDF, rendered and stored first when there is none or when it is
    // older than the document's data (documents stored without one, such as the demo account's).
    // Once: of two requests that find none, one stores its rendering and the other answers with
    // that one. nullopt when the user has no such document.
    [[nodiscard]] static std::optional<qint64> ensure(Store& store, qint64 idUtente, qint64 idDocumento, qint64 now);
};

} // namespace quillora::service
