#pragma once

#include "StoredFile.h"

#include <QSqlDatabase>

#include <optional>
#include <vector>

namespace quillora::service {

// The `file` table of migration 4. Every function takes the owner's idUtente and touches only
// that user's files; each runs on the connection it is given, inside the caller's transaction
// when there is one, and throws StoreError.
class FileStore {
public:
    // A document's PDF without its bytes: whether both the PDF and its page picture are there.
    struct PdfState {
        qint64 id = 0;
        qint64 creatoIl = 0;
        bool complete = false;
    };

    // Stores the file and returns its id (file.id is ignored).
    [[nodiscard]] static qint64 insert(const QSqlDatabase& db, qint64 idUtente, const StoredFile& file, qint64 now);
    [[nodiscard]] static std::optional<StoredFile> find(const QSqlDatabase& db, qint64 idUtente, qint64 id);
    // The document's files without their bytes, oldest first.
    [[nodiscard]] static std::vector<StoredFile> ofDocument(
        const QSqlDatabase& db, qint64 idUtente, qint64 idDocumento);
    // The document's PDF and attachments without their bytes, with their sizes and dates: the
    // PDF first, then the attachments oldest first.
    [[nodiscard]] static std::vector<StoredFile> listOfDocument(
        const QSqlDatabase& db, qint64 idUtente, qint64 idDocumento);
    // The bytes that the user's attachments take, all documents together.
    [[nodiscard]] static qint64 attachmentBytes(const QSqlDatabase& db, qint64 idUtente);
    // The document's PDF (a document has at most one), without its bytes.
    [[nodiscard]] static std::optional<PdfState> pdfOf(const QSqlDatabase& db, qint64 idUtente, qint64 idDocumento);
    // Removes the user's file `id`; false when the user has none of that id.
    static bool remove(const QSqlDatabase& db, qint64 idUtente, qint64 id);
    // Removes the document's files of one kind; returns how many.
    static int removeOfDocument(const QSqlDatabase& db, qint64 idUtente, qint64 idDocumento, int tipo);
};

} // namespace quillora::service
