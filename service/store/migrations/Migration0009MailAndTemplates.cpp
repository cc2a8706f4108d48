// Migration 9: the durable outbox and the users' document templates. A message accepted for
// sending is stored whole (envelope and RFC 5322 text) before the request that sent it is
// answered; the background sender delivers it, retrying with a growing wait across restarts, and
// marks it delivered or failed, so that nothing accepted is lost. Each user may choose one
// template per document kind; without a choice the kind's default template prints.

#include "store/Migrations.h"
#include "store/Sql.h"

namespace quillora::service {

namespace {

void apply(const QSqlDatabase& db, const SqlDialect& dialect)
{
    const QString bytes = dialect.name == u"postgresql" ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    // stato: 0 waiting for (another) attempt, 1 delivered, 2 given up. idUtente is null for the
    // service's own mail (reminders); destinatari holds the envelope's addresses, one a line.
    sql::execDirect(db,
        QStringLiteral("CREATE TABLE posta_uscita ("
                       " id %1,"
                       " idUtente BIGINT REFERENCES utente (id) ON DELETE SET NULL,"
                       " mittente VARCHAR(254) NOT NULL,"
                       " destinatari TEXT NOT NULL,"
                       " messaggio %2 NOT NULL,"
                       " stato INTEGER NOT NULL DEFAULT 0,"
                       " tentativi INTEGER NOT NULL DEFAULT 0,"
                       " prossimoTentativo BIGINT NOT NULL,"
                       " ultimoErrore TEXT,"
                       " creatoIl BIGINT NOT NULL,"
                       " consegnatoIl BIGINT)")
            .arg(dialect.identityKey, bytes));
    sql::execDirect(db, QStringLiteral("CREATE INDEX posta_uscita_attesa ON posta_uscita (stato, prossimoTentativo)"));
    sql::execDirect(db, QStringLiteral("CREATE INDEX posta_uscita_utente ON posta_uscita (idUtente, creatoIl)"));
    sql::execDirect(db,
        QStringLiteral("CREATE TABLE modello_predefinito ("
                       " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " idTipoDocumento INTEGER NOT NULL,"
                       " idModello INTEGER NOT NULL,"
                       " PRIMARY KEY (idUtente, idTipoDocumento))"));
}

} // namespace

Migration migration0009MailAndTemplates()
{
    return { 9, QStringLiteral("posta in uscita durevole e modelli di stampa scelti"), apply };
}

} // namespace quillora::service
