// Migration 13: electronic invoices. A client gains its e-invoice delivery: the recipient code
// (CodiceDestinatario, seven characters) and its certified mail address (PEC). Each e-invoice
// file a user's invoice is exported as takes a progressive of that user, stored here: the
// exchange system refuses a file name it has already received, so a progressive is never handed
// out twice, also once its invoice is deleted. `impronta` is the SHA-256 of the file made with it:
// the same content keeps its name, a changed one takes the next progressive.

#include "store/Migrations.h"
#include "store/Sql.h"

namespace quillora::service {

namespace {

void apply(const QSqlDatabase& db, const SqlDialect& dialect)
{
    // One column per statement: SQLite adds only one at a time.
    sql::execDirect(
        db, QStringLiteral("ALTER TABLE contatti ADD COLUMN codiceDestinatario VARCHAR(7) NOT NULL DEFAULT ''"));
    sql::execDirect(db, QStringLiteral("ALTER TABLE contatti ADD COLUMN pec VARCHAR(254) NOT NULL DEFAULT ''"));
    sql::execDirect(db,
        QStringLiteral("CREATE TABLE fatture_elettroniche ("
                       " id %1,"
                       " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " progressivo INTEGER NOT NULL,"
                       " idDocumento BIGINT REFERENCES documenti (id) ON DELETE SET NULL,"
                       " impronta VARCHAR(64) NOT NULL,"
                       " creatoIl BIGINT NOT NULL,"
                       " UNIQUE (idUtente, progressivo))")
            .arg(dialect.identityKey));
    sql::execDirect(
        db, QStringLiteral("CREATE INDEX fatture_elettroniche_documento ON fatture_elettroniche (idDocumento)"));
}

} // namespace

Migration migration0013ElectronicInvoices()
{
    return { 13, QStringLiteral("fatture elettroniche: recapito del cliente e progressivi di invio"), apply };
}

} // namespace quillora::service
