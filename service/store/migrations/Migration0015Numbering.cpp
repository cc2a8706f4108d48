// Migration 15: the numbering's row per user, kind and year, and the answers kept under the
// client's request ids.
// - `numerazione`: a save that chooses or checks a number of a user's kind and year first takes
//   that row (created when missing), so that concurrent saves of the same sequence, on any
//   instance of the service, choose their numbers one after the other. Seeded with the sequences
//   the documents already use.
// - `richieste_eseguite`: the answer of a request that created something, under the id the
//   client made for it, kept for a day: a request sent again (a resend after a dropped
//   connection) gets the same answer and stores nothing twice. The fingerprint is a hash of the
//   request's parameters, so that an id used for another request is refused, not answered.

#include "store/Migrations.h"
#include "store/Sql.h"

namespace quillora::service {

namespace {

void apply(const QSqlDatabase& db, const SqlDialect&)
{
    sql::execDirect(db,
        QStringLiteral("CREATE TABLE numerazione ("
                       " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " tipoDocumento INTEGER NOT NULL,"
                       " anno INTEGER NOT NULL,"
                       " PRIMARY KEY (idUtente, tipoDocumento, anno))"));
    sql::execDirect(db,
        QStringLiteral("INSERT INTO numerazione (idUtente, tipoDocumento, anno)"
                       " SELECT DISTINCT idUtente, tipoDocumento, anno FROM documenti"));
    sql::execDirect(db,
        QStringLiteral("CREATE TABLE richieste_eseguite ("
                       " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " idRichiesta VARCHAR(64) NOT NULL,"
                       " impronta VARCHAR(64) NOT NULL,"
                       " codice VARCHAR(16) NOT NULL,"
                       " risposta TEXT NOT NULL,"
                       " creataIl BIGINT NOT NULL,"
                       " PRIMARY KEY (idUtente, idRichiesta))"));
    sql::execDirect(db, QStringLiteral("CREATE INDEX richieste_eseguite_scadenza ON richieste_eseguite (creataIl)"));
}

} // namespace

Migration migration0015Numbering()
{
    return { 15, QStringLiteral("numerazione per utente, tipo e anno; risposte delle richieste ripetute"), apply };
}

} // namespace quillora::service
