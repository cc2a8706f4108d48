// Migration 11: the statistics' figures kept by the database itself. For each user, kind of
// document, accounting year and month the taxable amount, the VAT and the number of documents
// (`statistiche_mesi`); for each user, kind, year and counterparty the taxable amount and the
// number of documents (`statistiche_controparti`). Triggers on `documenti` keep both in step with
// every insert, update and delete, in the statement's own transaction, whichever code path writes
// the document, so the charts read a dozen rows instead of scanning the year's documents. A
// document counts in the month of its registration date when it has one, else of its date, as
// its accounting year does. A counterparty is known by its case-folded name (the key the lists
// search), shown by the name of the latest document written; its row goes when no document is
// left in it.

#include "store/Migrations.h"
#include "store/Sql.h"

#include <QStringList>

namespace quillora::service {

namespace {

// The month of a row of documenti: R is NEW or OLD.
QString month(const QString& row)
{
    return QStringLiteral("CAST(SUBSTR(COALESCE(%1.destinatarioDataProtocollo, %1.data), 6, 2) AS INTEGER)").arg(row);
}

QString add()
{
    return QStringLiteral(
        "INSERT INTO statistiche_mesi (idUtente, tipoDocumento, anno, mese, imponibile, importoIva, quanti)"
        " VALUES (NEW.idUtente, NEW.tipoDocumento, NEW.anno, %1, NEW.imponibile, NEW.importoIva, 1)"
        " ON CONFLICT (idUtente, tipoDocumento, anno, mese) DO UPDATE SET"
        " imponibile = statistiche_mesi.imponibile + NEW.imponibile,"
        " importoIva = statistiche_mesi.importoIva + NEW.importoIva, quanti = statistiche_mesi.quanti + 1;"
        " INSERT INTO statistiche_controparti (idUtente, tipoDocumento, anno, chiave, ragSociale, imponibile, quanti)"
        " VALUES (NEW.idUtente, NEW.tipoDocumento, NEW.anno, NEW.ragSocialeChiave, NEW.ragSociale, NEW.imponibile, 1)"
        " ON CONFLICT (idUtente, tipoDocumento, anno, chiave) DO UPDATE SET ragSociale = NEW.ragSociale,"
        " imponibile = statistiche_controparti.imponibile + NEW.imponibile,"
        " quanti = statistiche_controparti.quanti + 1;")
        .arg(month(QStringLiteral("NEW")));
}

QString subtract()
{
    return QStringLiteral(
        "UPDATE statistiche_mesi SET imponibile = imponibile - OLD.imponibile,"
        " importoIva = importoIva - OLD.importoIva, quanti = quanti - 1"
        " WHERE idUtente = OLD.idUtente AND tipoDocumento = OLD.tipoDocumento AND anno = OLD.anno AND mese = %1;"
        " UPDATE statistiche_controparti SET imponibile = imponibile - OLD.imponibile, quanti = quanti - 1"
        " WHERE idUtente = OLD.idUtente AND tipoDocumento = OLD.tipoDocumento AND anno = OLD.anno"
        " AND chiave = OLD.ragSocialeChiave;"
        " DELETE FROM statistiche_controparti WHERE idUtente = OLD.idUtente AND tipoDocumento = OLD.tipoDocumento"
        " AND anno = OLD.anno AND chiave = OLD.ragSocialeChiave AND quanti = 0;")
        .arg(month(QStringLiteral("OLD")));
}

// What a change of these columns moves between the kept rows.
const QString watched = QStringLiteral("idUtente, tipoDocumento, anno, data, destinatarioDataProtocollo, imponibile,"
                                       " importoIva, ragSociale, ragSocialeChiave");

void apply(const QSqlDatabase& db, const SqlDialect& dialect)
{
    QStringList out { QStringLiteral("CREATE TABLE statistiche_mesi ("
                                     " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                                     " tipoDocumento INTEGER NOT NULL,"
                                     " anno INTEGER NOT NULL,"
                                     " mese INTEGER NOT NULL,"
                                     " imponibile BIGINT NOT NULL,"
                                     " importoIva BIGINT NOT NULL,"
                                     " quanti BIGINT NOT NULL,"
                                     " PRIMARY KEY (idUtente, tipoDocumento, anno, mese))"),
        QStringLiteral("CREATE TABLE statistiche_controparti ("
                       " idUtente BIGINT NOT NULL REFERENCES utente (id) ON DELETE CASCADE,"
                       " tipoDocumento INTEGER NOT NULL,"
                       " anno INTEGER NOT NULL,"
                       " chiave VARCHAR(800) NOT NULL,"
                       " ragSociale VARCHAR(200) NOT NULL,"
                       " imponibile BIGINT NOT NULL,"
                       " quanti BIGINT NOT NULL,"
                       " PRIMARY KEY (idUtente, tipoDocumento, anno, chiave))"),
        // The documents stored before this migration.
        QStringLiteral("INSERT INTO statistiche_mesi (idUtente, tipoDocumento, anno, mese, imponibile, importoIva,"
                       " quanti) SELECT idUtente, tipoDocumento, anno, %1, SUM(imponibile), SUM(importoIva), COUNT(*)"
                       " FROM documenti d GROUP BY idUtente, tipoDocumento, anno, %1")
            .arg(month(QStringLiteral("d"))),
        QStringLiteral("INSERT INTO statistiche_controparti (idUtente, tipoDocumento, anno, chiave, ragSociale,"
                       " imponibile, quanti) SELECT idUtente, tipoDocumento, anno, ragSocialeChiave, MAX(ragSociale),"
                       " SUM(imponibile), COUNT(*) FROM documenti GROUP BY idUtente, tipoDocumento, anno,"
                       " ragSocialeChiave") };
    if (dialect.name == u"postgresql") {
        // The user's row first, as a save takes it before anything else: two transactions of one
        // user then meet the kept rows one after the other, never each holding a row the other needs.
        out << QStringLiteral("CREATE FUNCTION tieni_statistiche() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                              " IF TG_OP = 'DELETE' THEN"
                              " PERFORM 1 FROM utente WHERE id = OLD.idUtente FOR NO KEY UPDATE;"
                              " ELSE PERFORM 1 FROM utente WHERE id = NEW.idUtente FOR NO KEY UPDATE; END IF;"
                              " IF TG_OP IN ('DELETE', 'UPDATE') THEN %1 END IF;"
                              " IF TG_OP IN ('INSERT', 'UPDATE') THEN %2 END IF;"
                              " RETURN NULL; END $$")
                   .arg(subtract(), add())
            << QStringLiteral("CREATE TRIGGER tieni_statistiche AFTER INSERT OR DELETE OR UPDATE OF %1"
                              " ON documenti FOR EACH ROW EXECUTE FUNCTION tieni_statistiche()")
                   .arg(watched);
    } else {
        out << QStringLiteral("CREATE TRIGGER statistiche_inseriti AFTER INSERT ON documenti BEGIN %1 END").arg(add())
            << QStringLiteral("CREATE TRIGGER statistiche_eliminati AFTER DELETE ON documenti BEGIN %1 END")
                   .arg(subtract())
            << QStringLiteral("CREATE TRIGGER statistiche_spostati AFTER UPDATE OF %1 ON documenti BEGIN %2 %3 END")
                   .arg(watched, subtract(), add());
    }
    for (const QString& statement : out)
        sql::execDirect(db, statement);
}

} // namespace

Migration migration0011KeptFigures()
{
    return { 11, QStringLiteral("statistiche: le somme per mese e per controparte tenute dal database"), apply };
}

} // namespace quillora::service
