#include "FiscalDataStore.h"

#include "Sql.h"

namespace quillora::service {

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

FiscalProfile FiscalDataStore::profile(const QSqlDatabase& db, qint64 idUtente)
{
    FiscalProfile profile;
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT pr.ra_perc_imp_centesimi, pr.rp_massimale_centesimi, pr.bollo_importo_centesimi,"
                       " pr.bollo_soglia_centesimi"
                       " FROM profilo p JOIN professione pr ON pr.id = p.id_professione WHERE p.id_utente = ?"),
        { idUtente });
    if (q.next()) {
        profile.raPercImponibile = Decimal(q.value(0).toLongLong(), 2);
        profile.rpMassimale = q.value(1).toLongLong();
        profile.bolloImporto = q.value(2).toLongLong();
        profile.bolloSoglia = q.value(3).toLongLong();
    }
    return profile;
}

} // namespace quillora::service
