/*
 * Fills one ReferenceLists value from the database, one query per list, each sorted by its
 * posizione column. Lists with only an id and a label share a helper; VAT codes, professions and
 * rates have their own queries because they carry figures. Fields are read by position, so a
 * SELECT and the indices below it must change together.
 */
#include "ReferenceListStore.h"

#include "Sql.h"

namespace quillora::service {

namespace {

std::vector<ReferenceLists::Choice> voci(
    const QSqlDatabase& db, const QString& table, const QString& key = QStringLiteral("id"))
{
    std::vector<ReferenceLists::Choice> list;
    // Table and column names cannot be bound as placeholders, so they are spliced into the
    // statement; callers must pass only constants of the program.
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT %1, etichetta FROM %2 ORDER BY posizione").arg(key, table));
    while (q.next())
        list.push_back({ q.value(0).toString(), q.value(1).toString() });
    return list;
}

} // namespace

ReferenceLists ReferenceListStore::load(const QSqlDatabase& db)
{
    ReferenceLists lists;
    {
        // The percentage lives in aliquota_iva, hence the join: a rate of 22% arrives as 2200.
        // Being an inner join, it leaves out a code whose rate is not found. A NULL natura reads
        // as an empty string.
        QSqlQuery q = sql::exec(db,
            QStringLiteral("SELECT c.id, a.percentuale_centesimi, c.natura, c.etichetta"
                           " FROM codice_iva c JOIN aliquota_iva a ON a.id = c.id_aliquota ORDER BY c.posizione"));
        while (q.next())
            lists.codiciIva.push_back(
                { q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString() });
    }
    {
        QSqlQuery q = sql::exec(db,
            QStringLiteral(
                "SELECT id, etichetta, id_codice_iva, ra_perc_centesimi, ra_perc_imp_centesimi,"
                " cassa_perc_centesimi, cassa_desc, inps_perc_centesimi, inps_desc, rp_perc_centesimi, rp_desc,"
                " rp_massimale_centesimi, bollo_importo_centesimi, bollo_soglia_centesimi"
                " FROM professione ORDER BY posizione"));
        while (q.next()) {
            // A fresh value per row, since it is moved into the list at the end of the loop. A
            // NULL figure reads as 0 and a NULL text as empty, so callers cannot tell an unset
            // figure from a zero.
            ReferenceLists::Profession p;
            p.id = q.value(0).toString();
            p.etichetta = q.value(1).toString();
            p.idCodiceIva = q.value(2).toString();
            p.raPerc = q.value(3).toLongLong();
            p.raPercImp = q.value(4).toLongLong();
            p.cassaPerc = q.value(5).toLongLong();
            p.cassaDesc = q.value(6).toString();
            p.inpsPerc = q.value(7).toLongLong();
            p.inpsDesc = q.value(8).toString();
            p.rpPerc = q.value(9).toLongLong();
            p.rpDesc = q.value(10).toString();
            // The ceiling and the stamp duty figures are cents, unlike the percentages above:
            // 10000 here is 100.00, not 100%.
            p.rpMassimale = q.value(11).toLongLong();
            p.bolloImporto = q.value(12).toLongLong();
            p.bolloSoglia = q.value(13).toLongLong();
            lists.professioni.push_back(std::move(p));
        }
    }
    {
        QSqlQuery q = sql::exec(
            db, QStringLiteral("SELECT id, percentuale_centesimi, etichetta FROM aliquota_iva ORDER BY posizione"));
        while (q.next())
            lists.aliquote.push_back({ q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString() });
    }
    lists.tipiDocumento = voci(db, QStringLiteral("tipo_documento"));
    // This table is keyed by codice instead of id; the value still lands in Choice::id.
    lists.periodiContabili = voci(db, QStringLiteral("periodo_contabile"), QStringLiteral("codice"));
    lists.periodicitaIva = voci(db, QStringLiteral("periodicita_iva"));
    lists.tipiContatto = voci(db, QStringLiteral("tipo_contatto"));
    lists.regimiContabili = voci(db, QStringLiteral("regime_contabile"));
    lists.tipiProfilo = voci(db, QStringLiteral("tipo_profilo"));
    return lists;
}

} // namespace quillora::service
