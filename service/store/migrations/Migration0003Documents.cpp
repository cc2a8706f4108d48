// Migration 3: the address book and the documents. Contacts (`contatti`) belong to one user;
// documents (`documenti`) of the four kinds hold a copy of their counterparty, taken when they
// are saved, so that changing or deleting a contact never rewrites an issued document; their
// lines (`righe`) keep their position. Columns carry the protocol's names. Money is BIGINT cents,
// percentages INTEGER hundredths, calendar dates 'yyyy-MM-dd' text, times BIGINT milliseconds
// since the Unix epoch (UTC). The *Chiave columns hold the case-folded copies that searches
// compare, alike on SQLite and PostgreSQL. Frozen once released: later changes are new migrations.

#include "store/Migrations.h"
#include "store/Sql.h"

#include <QStringList>

namespace quillora::service {

namespace {

// How many documents each user has of each kind and year, kept by the database itself: an
// unsearched list answers its number of pages without counting thousands of rows each time.
QStringList counting(const SqlDialect& dialect)
{
    QStringList out { QStringLiteral("CREATE TABLE conteggi_documenti ("
                                     " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                                     " tipoDocumento INTEGER NOT NULL,"
                                     " anno INTEGER NOT NULL,"
                                     " quanti BIGINT NOT NULL,"
                                     " PRIMARY KEY (idUtente, tipoDocumento, anno))") };
    const QString less
        = QStringLiteral("UPDATE conteggi_documenti SET quanti = quanti - 1"
                         " WHERE idUtente = OLD.idUtente AND tipoDocumento = OLD.tipoDocumento AND anno = OLD.anno;");
    const QString more = QStringLiteral(
        "INSERT INTO conteggi_documenti (idUtente, tipoDocumento, anno, quanti)"
        " VALUES (NEW.idUtente, NEW.tipoDocumento, NEW.anno, 1)"
        " ON CONFLICT (idUtente, tipoDocumento, anno) DO UPDATE SET quanti = conteggi_documenti.quanti + 1;");
    if (dialect.name == u"postgresql") {
        out << QStringLiteral(
            "CREATE OR REPLACE FUNCTION conta_documenti() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
            " IF TG_OP IN ('DELETE', 'UPDATE') THEN %1 END IF;"
            " IF TG_OP IN ('INSERT', 'UPDATE') THEN %2 END IF;"
            " RETURN NULL; END $$")
                   .arg(less, more)
            << QStringLiteral("CREATE TRIGGER conta_documenti AFTER INSERT OR DELETE OR UPDATE OF idUtente,"
                              " tipoDocumento, anno ON documenti FOR EACH ROW EXECUTE FUNCTION conta_documenti()");
    } else {
        out << QStringLiteral("CREATE TRIGGER documenti_inseriti AFTER INSERT ON documenti BEGIN %1 END").arg(more)
            << QStringLiteral("CREATE TRIGGER documenti_eliminati AFTER DELETE ON documenti BEGIN %1 END").arg(less)
            << QStringLiteral("CREATE TRIGGER documenti_spostati AFTER UPDATE OF idUtente, tipoDocumento, anno"
                              " ON documenti BEGIN %1 %2 END")
                   .arg(less, more);
    }
    return out;
}

QStringList statements(const SqlDialect& dialect)
{
    // %1: the generated key, which differs between SQLite and PostgreSQL.
    const QStringList templates {
        // tipoId: 1 client, 2 supplier (tipo_contatto); idGruppo 0: in no group.
        QStringLiteral("CREATE TABLE contatti ("
                       " id %1,"
                       " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " tipoId INTEGER NOT NULL REFERENCES tipo_contatto (id),"
                       " idGruppo BIGINT NOT NULL,"
                       " ragSociale VARCHAR(200) NOT NULL,"
                       " ragSocialeChiave VARCHAR(800) NOT NULL,"
                       " riferimento VARCHAR(100) NOT NULL,"
                       " indirizzo VARCHAR(200) NOT NULL,"
                       " cap VARCHAR(10) NOT NULL,"
                       " citta VARCHAR(100) NOT NULL,"
                       " paese VARCHAR(100) NOT NULL,"
                       " piva VARCHAR(30) NOT NULL,"
                       " codFiscale VARCHAR(30) NOT NULL,"
                       " telefono VARCHAR(30) NOT NULL,"
                       " cellulare VARCHAR(30) NOT NULL,"
                       " fax VARCHAR(30) NOT NULL,"
                       " email VARCHAR(254) NOT NULL,"
                       " emailChiave VARCHAR(1016) NOT NULL,"
                       " web VARCHAR(254) NOT NULL,"
                       " nota TEXT NOT NULL,"
                       " creatoIl BIGINT NOT NULL,"
                       " aggiornatoIl BIGINT NOT NULL)"),
        QStringLiteral("CREATE INDEX contatti_elenco ON contatti (idUtente, tipoId, ragSocialeChiave)"),
        // tipoDocumento: 1 invoice, 5 proforma, 6 quote, 2 purchase invoice (tipo_documento).
        // progressivo is the number in the user's sequence of that kind and year (for a purchase
        // invoice, its registration number); numero the number as the document shows it (for a
        // purchase invoice, the supplier's own). anno is the accounting year: the year of `data`,
        // for a purchase invoice of its registration date.
        QStringLiteral("CREATE TABLE documenti ("
                       " id %1,"
                       " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " tipoDocumento INTEGER NOT NULL REFERENCES tipo_documento (id),"
                       " anno INTEGER NOT NULL,"
                       " progressivo INTEGER NOT NULL,"
                       " numero VARCHAR(50) NOT NULL,"
                       " numeroChiave VARCHAR(200) NOT NULL,"
                       " data VARCHAR(10) NOT NULL,"
                       " mittenteDataScadenza VARCHAR(10),"
                       " destinatarioDataProtocollo VARCHAR(10),"
                       " oggetto VARCHAR(1000) NOT NULL,"
                       " oggettoChiave VARCHAR(4000) NOT NULL,"
                       // The counterparty: the client of a sales-side document, the supplier of a
                       // purchase invoice; idRubrica is emptied when that contact is deleted.
                       " idRubrica BIGINT REFERENCES contatti (id) ON DELETE SET NULL,"
                       " ragSociale VARCHAR(200) NOT NULL,"
                       " ragSocialeChiave VARCHAR(800) NOT NULL,"
                       " riferimento VARCHAR(100) NOT NULL,"
                       " indirizzo VARCHAR(200) NOT NULL,"
                       " cap VARCHAR(10) NOT NULL,"
                       " citta VARCHAR(100) NOT NULL,"
                       " paese VARCHAR(100) NOT NULL,"
                       " piva VARCHAR(30) NOT NULL,"
                       " codFiscale VARCHAR(30) NOT NULL,"
                       " email VARCHAR(254) NOT NULL,"
                       " mittenteLiquidato INTEGER NOT NULL,"
                       " destinatarioLiquidato INTEGER NOT NULL,"
                       " nota TEXT NOT NULL,"
                       " idPagamento BIGINT REFERENCES modalita_pagamento (id) ON DELETE SET NULL,"
                       " cassaPercentuale INTEGER NOT NULL,"
                       " inpsPercentuale INTEGER NOT NULL,"
                       " raPercentuale INTEGER NOT NULL,"
                       " rpPercentuale INTEGER NOT NULL,"
                       " competenzeTotale BIGINT NOT NULL,"
                       " cassaPrevidenziale BIGINT NOT NULL,"
                       " inpsPrevidenziale BIGINT NOT NULL,"
                       " imponibile BIGINT NOT NULL,"
                       " importoIva BIGINT NOT NULL,"
                       " ritAcconto BIGINT NOT NULL,"
                       " ritPrevidenziale BIGINT NOT NULL,"
                       " totale BIGINT NOT NULL,"
                       " nettoAPagare BIGINT NOT NULL,"
                       " idPdf BIGINT,"
                       " creatoIl BIGINT NOT NULL,"
                       " aggiornatoIl BIGINT NOT NULL,"
                       " UNIQUE (idUtente, tipoDocumento, anno, progressivo))"),
        // The lists: one kind and year of one user, newest first.
        QStringLiteral("CREATE INDEX documenti_elenco ON documenti (idUtente, tipoDocumento, anno, data, progressivo)"),
        QStringLiteral("CREATE INDEX documenti_rubrica ON documenti (idRubrica)"),
        // Amounts as decimal text, exactly as entered (unit prices may carry four decimals);
        // importo, the line's total, in cents.
        QStringLiteral("CREATE TABLE righe ("
                       " id %1,"
                       " idDocumento BIGINT NOT NULL REFERENCES documenti (id) ON DELETE CASCADE,"
                       " posizione INTEGER NOT NULL,"
                       " nota TEXT NOT NULL,"
                       " quantita VARCHAR(30) NOT NULL,"
                       " importoUnitario VARCHAR(30) NOT NULL,"
                       " sconto VARCHAR(30) NOT NULL,"
                       " idIva INTEGER NOT NULL REFERENCES codice_iva (id),"
                       " tipoImporto VARCHAR(20) NOT NULL,"
                       " importo BIGINT NOT NULL,"
                       " idListino BIGINT,"
                       " desListino VARCHAR(1000) NOT NULL,"
                       " UNIQUE (idDocumento, posizione))"),
    };
    QStringList out;
    for (const QString& t : templates)
        out.append(t.contains(u"%1") ? t.arg(dialect.identityKey) : t);
    out += counting(dialect);
    return out;
}

void apply(const QSqlDatabase& db, const SqlDialect& dialect)
{
    for (const QString& statement : statements(dialect))
        sql::execDirect(db, statement);
}

} // namespace

Migration migration0003Documents()
{
    return { 3, QStringLiteral("rubrica e documenti: contatti, documenti dei quattro tipi, righe"), apply };
}

} // namespace quillora::service
