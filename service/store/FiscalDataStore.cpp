/*
 * Reads the VAT codes and one user's fiscal profile, with one SELECT each. vatCodes gives a table
 * keyed by code id, while profile lays what it finds over a default FiscalProfile.
 */
#include "FiscalDataStore.h"

#include "Sql.h"

namespace quillora::service {

// The inner join leaves out a code whose rate row does not exist.
QHash<qint64, VatCode> FiscalDataStore::vatCodes(const QSqlDatabase& db)
{
    QHash<qint64, VatCode> codes;
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT c.id, a.percentuale_centesimi, c.natura, c.etichetta"
                       " FROM codice_iva c JOIN aliquota_iva a ON a.id = c.id_aliquota"));
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        codes.insert(
            id, { QString::number(id), q.value(1).toLongLong(), q.value(2).toString(), q.value(3).toString() });
    }
    return codes;
}

// The LEFT JOIN keeps a profile without a profession; an inner join would lose its row, and its
// own figures with it.
FiscalProfile FiscalDataStore::profile(const QSqlDatabase& db, qint64 idUtente)
{
    FiscalProfile profile;
    // Each figure the profile's own where it sets one, else its profession's; with neither, the
    // general default stays.
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT COALESCE(p.ra_perc_imp_centesimi, pr.ra_perc_imp_centesimi),"
                       " COALESCE(p.rp_massimale_centesimi, pr.rp_massimale_centesimi),"
                       " COALESCE(p.bollo_importo_centesimi, pr.bollo_importo_centesimi),"
                       " COALESCE(p.bollo_soglia_centesimi, pr.bollo_soglia_centesimi)"
                       " FROM profilo p LEFT JOIN professione pr ON pr.id = p.id_professione WHERE p.id_utente = ?"),
        { idUtente });
    if (q.next()) {
        // A NULL would convert to 0 and overwrite the default, hence the test before each figure;
        // a stored 0 is not NULL and does replace it.
        if (!q.value(0).isNull())
            profile.raPercImponibile = Decimal(q.value(0).toLongLong(), 2);
        if (!q.value(1).isNull())
            profile.rpMassimale = q.value(1).toLongLong();
        if (!q.value(2).isNull())
            profile.bolloImporto = q.value(2).toLongLong();
        if (!q.value(3).isNull())
            profile.bolloSoglia = q.value(3).toLongLong();
    }
    return profile;
}

} // namespace quillora::service
