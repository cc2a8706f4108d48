// Migration 2: accounts. Users with their argon2id hashes, one profile each (every field the
// sign-in answer's `profilo` carries), sessions and password-reset links stored only as hashes,
// sign-in failures per user name, and the users' payment methods (`modalitaPagamento`).
// Times are BIGINT milliseconds since the Unix epoch (UTC); percentages are hundredths, as in
// migration 1. Frozen once released: later changes are new migrations.

#include "store/Migrations.h"
#include "store/Sql.h"

#include <QStringList>

namespace quillora::service {

namespace {

QStringList statements(const SqlDialect& dialect)
{
    // %1: the generated key, which differs between SQLite and PostgreSQL.
    const QStringList templates {
        // nome_utente_chiave and email_chiave are the case-folded forms: user names are unique
        // and e-mail addresses are found regardless of case, on every database alike.
        QStringLiteral("CREATE TABLE utente ("
                       " id %1,"
                       " nome_utente VARCHAR(254) NOT NULL,"
                       " nome_utente_chiave VARCHAR(1000) NOT NULL UNIQUE,"
                       " password_hash VARCHAR(255),"
                       " email VARCHAR(254) NOT NULL,"
                       " email_chiave VARCHAR(1000) NOT NULL,"
                       " facebook_id VARCHAR(100) UNIQUE,"
                       " creato_il BIGINT NOT NULL,"
                       " aggiornato_il BIGINT NOT NULL)"),
        QStringLiteral("CREATE INDEX utente_email ON utente (email_chiave)"),
        QStringLiteral("CREATE TABLE profilo ("
                       " id %1,"
                       " id_utente BIGINT NOT NULL UNIQUE REFERENCES utente (id) ON DELETE CASCADE,"
                       " id_tipo_profilo INTEGER REFERENCES tipo_profilo (id),"
                       " id_tipo_utente INTEGER NOT NULL,"
                       " nome VARCHAR(100) NOT NULL,"
                       " cognome VARCHAR(100) NOT NULL,"
                       " rag_sociale VARCHAR(200) NOT NULL,"
                       " id_professione INTEGER REFERENCES professione (id),"
                       " id_codice_iva INTEGER REFERENCES codice_iva (id),"
                       " cassa_perc_centesimi INTEGER NOT NULL,"
                       " inps_perc_centesimi INTEGER NOT NULL,"
                       " ra_perc_centesimi INTEGER NOT NULL,"
                       " rp_perc_centesimi INTEGER NOT NULL,"
                       " id_foto BIGINT,"
                       " email VARCHAR(254) NOT NULL,"
                       " tag_owner BIGINT,"
                       " pec_usa INTEGER NOT NULL,"
                       " pec_email VARCHAR(254) NOT NULL,"
                       " paypal_usa INTEGER NOT NULL,"
                       " paypal_account VARCHAR(254) NOT NULL,"
                       " id_periodicita_iva INTEGER REFERENCES periodicita_iva (id),"
                       " creato_il BIGINT NOT NULL,"
                       " aggiornato_il BIGINT NOT NULL)"),
        QStringLiteral("CREATE TABLE sessione ("
                       " id %1,"
                       " token_hash VARCHAR(64) NOT NULL UNIQUE,"
                       " id_utente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " jsessionid VARCHAR(64) NOT NULL,"
                       " creata_il BIGINT NOT NULL,"
                       " ultimo_uso_il BIGINT NOT NULL,"
                       " dispositivo VARCHAR(200) NOT NULL,"
                       " tipo_app VARCHAR(50) NOT NULL)"),
        QStringLiteral("CREATE INDEX sessione_utente ON sessione (id_utente)"),
        QStringLiteral("CREATE INDEX sessione_ultimo_uso ON sessione (ultimo_uso_il)"),
        // One row per user name (case-folded) with recent failures, known account or not, so
        // that a lockout tells nothing about which names exist.
        QStringLiteral("CREATE TABLE accesso_fallito ("
                       " nome_utente_chiave VARCHAR(1000) PRIMARY KEY,"
                       " tentativi INTEGER NOT NULL,"
                       " primo_il BIGINT NOT NULL,"
                       " ultimo_il BIGINT NOT NULL,"
                       " bloccato_fino_il BIGINT)"),
        QStringLiteral("CREATE TABLE reimpostazione_password ("
                       " id %1,"
                       " token_hash VARCHAR(64) NOT NULL UNIQUE,"
                       " id_utente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " creato_il BIGINT NOT NULL,"
                       " scade_il BIGINT NOT NULL,"
                       " usato_il BIGINT)"),
        QStringLiteral("CREATE INDEX reimpostazione_utente ON reimpostazione_password (id_utente)"),
        // A user's payment methods; the answer's `owner` is the owner's profile id.
        QStringLiteral("CREATE TABLE modalita_pagamento ("
                       " id %1,"
                       " id_utente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " posizione INTEGER NOT NULL,"
                       " etichetta VARCHAR(200) NOT NULL,"
                       " testo VARCHAR(4000) NOT NULL,"
                       " predefinito INTEGER NOT NULL,"
                       " creato_il BIGINT NOT NULL,"
                       " aggiornato_il BIGINT NOT NULL)"),
        QStringLiteral("CREATE INDEX modalita_pagamento_utente ON modalita_pagamento (id_utente)"),
    };
    QStringList out;
    for (const QString& t : templates)
        out.append(t.contains(u"%1") ? t.arg(dialect.identityKey) : t);
    return out;
}

void apply(const QSqlDatabase& db, const SqlDialect& dialect)
{
    for (const QString& statement : statements(dialect))
        sql::execDirect(db, statement);
}

} // namespace

Migration migration0002Accounts()
{
    return { 2,
        QStringLiteral("account: utenti, profili, sessioni, accessi falliti, reimpostazione password, "
                       "modalità di pagamento"),
        apply };
}

} // namespace quillora::service
