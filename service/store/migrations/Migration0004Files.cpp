// Migration 4: the stored files. A document's PDF is kept with its page picture, the JPEG that
// the preview shows, so that neither is rendered again on every view; attachments will take the
// same table. The bytes live in the database, never at a path a request could name. Columns as in
// migration 3; the file belongs to one user and, while it exists, to one document.

#include "store/Migrations.h"
#include "store/Sql.h"

#include <QStringList>

namespace quillora::service {

namespace {

void apply(const QSqlDatabase& db, const SqlDialect& dialect)
{
    const QString bytes = dialect.name == u"postgresql" ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    // tipo: 1 a document's own PDF, 2 an attachment.
    sql::execDirect(db,
        QStringLiteral("CREATE TABLE file ("
                       " id %1,"
                       " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " idDocumento BIGINT REFERENCES documenti (id) ON DELETE CASCADE,"
                       " tipo INTEGER NOT NULL,"
                       " nome VARCHAR(255) NOT NULL,"
                       " tipoContenuto VARCHAR(100) NOT NULL,"
                       " contenuto %2 NOT NULL,"
                       " anteprima %2,"
                       " creatoIl BIGINT NOT NULL)")
            .arg(dialect.identityKey, bytes));
    sql::execDirect(db, QStringLiteral("CREATE INDEX file_documento ON file (idDocumento)"));
}

} // namespace

Migration migration0004Files()
{
    return { 4, QStringLiteral("file: PDF dei documenti con la loro immagine, allegati"), apply };
}

} // namespace quillora::service
