// Migration 5: one PDF per document. A document's PDF may now be rendered when it is first asked
// for, by two requests at once; the unique index lets only one of them store it. Should a database
// hold more than one already, the document keeps its newest.

#include "store/Migrations.h"
#include "store/Sql.h"

namespace quillora::service {

namespace {

void apply(const QSqlDatabase& db, const SqlDialect&)
{
    sql::execDirect(db,
        QStringLiteral("DELETE FROM file WHERE tipo = 1 AND idDocumento IS NOT NULL AND id NOT IN"
                       " (SELECT MAX(id) FROM file WHERE tipo = 1 AND idDocumento IS NOT NULL GROUP BY idDocumento)"));
    sql::execDirect(db,
        QStringLiteral("UPDATE documenti SET idPdf = (SELECT f.id FROM file f WHERE f.idDocumento = documenti.id"
                       " AND f.tipo = 1)"));
    sql::execDirect(db, QStringLiteral("CREATE UNIQUE INDEX file_pdf_documento ON file (idDocumento) WHERE tipo = 1"));
}

} // namespace

Migration migration0005OnePdf()
{
    return { 5, QStringLiteral("file: un solo PDF per documento"), apply };
}

} // namespace quillora::service
