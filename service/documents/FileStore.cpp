/*
 * Reads and writes rows of the `file` table, one SQL statement per method. The lookups and
 * deletions match on idUtente as well as on the file or document, so a row of another user looks
 * just like a missing one. Full bytes leave the database only through find; the listing methods
 * skip them, and where a size matters LENGTH is computed in SQL. Placeholders are positional, so
 * the order of the bound values must follow the order of the question marks.
 */
#include "FileStore.h"

#include "store/Sql.h"
#include "store/StoreError.h"

#include <QSqlQuery>

namespace quillora::service {

qint64 FileStore::insert(const QSqlDatabase& db, qint64 idUtente, const StoredFile& f, qint64 now)
{
    // An unset idDocumento and an empty anteprima are bound as typed NULLs. A null contenuto is
    // replaced by an empty but non-null array, so that a file of no bytes is stored as zero bytes
    // and not as NULL.
    QSqlQuery q = sql::exec(db,
        QStringLiteral("INSERT INTO file (idUtente, idDocumento, tipo, nome, tipoContenuto, contenuto, anteprima,"
                       " creatoIl) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
        { idUtente, f.idDocumento ? QVariant(*f.idDocumento) : QVariant(QMetaType::fromType<qint64>()), f.tipo,
            sql::text(f.nome), sql::text(f.tipoContenuto),
            QVariant(f.contenuto.isNull() ? QByteArray("") : f.contenuto),
            f.anteprima.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(f.anteprima), now });
    // The id comes back as a result row of the INSERT itself, so the row has to be fetched before
    // value(0) can be read.
    if (!q.next())
        throw StoreError("INSERT ... RETURNING id gave no row");
    return q.value(0).toLongLong();
}

std::optional<StoredFile> FileStore::find(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT id, idDocumento, tipo, nome, tipoContenuto, contenuto, anteprima FROM file"
                       " WHERE id = ? AND idUtente = ?"),
        { id, idUtente });
    if (!q.next())
        return std::nullopt;
    StoredFile f;
    f.id = q.value(0).toLongLong();
    // A file tied to no document keeps idDocumento unset. Converting the NULL directly would give
    // 0, which would read as a document id.
    if (!q.value(1).isNull())
        f.idDocumento = q.value(1).toLongLong();
    f.tipo = q.value(2).toInt();
    f.nome = q.value(3).toString();
    f.tipoContenuto = q.value(4).toString();
    f.contenuto = q.value(5).toByteArray();
    f.anteprima = q.value(6).toByteArray();
    return f;
}

std::vector<StoredFile> FileStore::ofDocument(const QSqlDatabase& db, qint64 idUtente, qint64 idDocumento)
{
    // contenuto and anteprima are not selected and keep their defaults here; a caller that needs
    // the bytes has to call find with the id.
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT id, tipo, nome, tipoContenuto FROM file WHERE idDocumento = ? AND idUtente = ?"
                       " ORDER BY id"),
        { idDocumento, idUtente });
    std::vector<StoredFile> files;
    while (q.next()) {
        StoredFile f;
        f.id = q.value(0).toLongLong();
        f.idDocumento = idDocumento;
        f.tipo = q.value(1).toInt();
        f.nome = q.value(2).toString();
        f.tipoContenuto = q.value(3).toString();
        files.push_back(std::move(f));
    }
    return files;
}

std::vector<StoredFile> FileStore::listOfDocument(const QSqlDatabase& db, qint64 idUtente, qint64 idDocumento)
{
    // The CASE puts the PDF in group 0 and attachments in group 1, and id orders each group:
    // attachments 4 and 9 with PDF 7 come back as 7, 4, 9. tipoPdf is bound twice, once for the
    // filter and once for the sort.
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT id, tipo, nome, tipoContenuto, LENGTH(contenuto), creatoIl FROM file"
                       " WHERE idDocumento = ? AND idUtente = ? AND tipo IN (?, ?)"
                       " ORDER BY CASE WHEN tipo = ? THEN 0 ELSE 1 END, id"),
        { idDocumento, idUtente, StoredFile::tipoPdf, StoredFile::tipoAllegato, StoredFile::tipoPdf });
    std::vector<StoredFile> files;
    while (q.next()) {
        StoredFile f;
        f.id = q.value(0).toLongLong();
        f.idDocumento = idDocumento;
        f.tipo = q.value(1).toInt();
        f.nome = q.value(2).toString();
        f.tipoContenuto = q.value(3).toString();
        f.dimensione = q.value(4).toLongLong();
        f.creatoIl = q.value(5).toLongLong();
        files.push_back(std::move(f));
    }
    return files;
}

qint64 FileStore::attachmentBytes(const QSqlDatabase& db, qint64 idUtente)
{
    // SUM over no rows gives NULL, which COALESCE turns into 0 for a user without attachments.
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT COALESCE(SUM(LENGTH(contenuto)), 0) FROM file WHERE idUtente = ? AND tipo = ?"),
        { idUtente, StoredFile::tipoAllegato });
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::optional<FileStore::PdfState> FileStore::pdfOf(const QSqlDatabase& db, qint64 idUtente, qint64 idDocumento)
{
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT id, creatoIl, LENGTH(contenuto), LENGTH(anteprima) FROM file"
                       " WHERE idDocumento = ? AND idUtente = ? AND tipo = ?"),
        { idDocumento, idUtente, StoredFile::tipoPdf });
    if (!q.next())
        return std::nullopt;
    // insert stores a missing page picture as NULL, whose LENGTH is NULL and converts to 0, so
    // such a PDF is returned with `complete` false. nullopt is left for a document that has no PDF
    // row.
    return PdfState { q.value(0).toLongLong(), q.value(1).toLongLong(),
        q.value(2).toLongLong() > 0 && q.value(3).toLongLong() > 0 };
}

bool FileStore::remove(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    return sql::exec(db, QStringLiteral("DELETE FROM file WHERE id = ? AND idUtente = ?"), { id, idUtente })
               .numRowsAffected()
        == 1;
}

int FileStore::removeOfDocument(const QSqlDatabase& db, qint64 idUtente, qint64 idDocumento, int tipo)
{
    QSqlQuery q = sql::exec(db, QStringLiteral("DELETE FROM file WHERE idDocumento = ? AND idUtente = ? AND tipo = ?"),
        { idDocumento, idUtente, tipo });
    return q.numRowsAffected();
}

} // namespace quillora::service
