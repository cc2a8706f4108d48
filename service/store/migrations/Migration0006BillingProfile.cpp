// Migration 6: the whole billing profile. The profile gains the issuer's tax numbers, office
// address and contacts, the captions of its contributions and withholdings, a note, the
// e-invoicing regime (RF01 to RF19) and its logo (a stored file). The four issuer figures that
// the arithmetic reads (the withholding's share, the ceiling of the social-security withholding,
// the stamp duty and its threshold) are NULL while the profile sets none: the profession's
// defaults apply then. Existing profiles keep what they had and start with empty new fields.

#include "store/Migrations.h"
#include "store/Sql.h"

#include <QStringList>

namespace quillora::service {

namespace {

void apply(const QSqlDatabase& db, const SqlDialect&)
{
    // One column per statement: SQLite adds only one at a time.
    const QStringList columns {
        QStringLiteral("piva VARCHAR(11) NOT NULL DEFAULT ''"),
        QStringLiteral("cod_fiscale VARCHAR(16) NOT NULL DEFAULT ''"),
        QStringLiteral("ufficio_indirizzo VARCHAR(200) NOT NULL DEFAULT ''"),
        QStringLiteral("ufficio_cap VARCHAR(10) NOT NULL DEFAULT ''"),
        QStringLiteral("ufficio_citta VARCHAR(100) NOT NULL DEFAULT ''"),
        QStringLiteral("ufficio_paese VARCHAR(100) NOT NULL DEFAULT ''"),
        QStringLiteral("telefono VARCHAR(30) NOT NULL DEFAULT ''"),
        QStringLiteral("fax VARCHAR(30) NOT NULL DEFAULT ''"),
        QStringLiteral("web VARCHAR(254) NOT NULL DEFAULT ''"),
        QStringLiteral("ra_perc_imp_centesimi INTEGER"),
        QStringLiteral("cassa_desc VARCHAR(200) NOT NULL DEFAULT ''"),
        QStringLiteral("inps_desc VARCHAR(200) NOT NULL DEFAULT ''"),
        QStringLiteral("rp_desc VARCHAR(200) NOT NULL DEFAULT ''"),
        QStringLiteral("rp_massimale_centesimi BIGINT"),
        QStringLiteral("bollo_importo_centesimi BIGINT"),
        QStringLiteral("bollo_soglia_centesimi BIGINT"),
        QStringLiteral("nota VARCHAR(4000) NOT NULL DEFAULT ''"),
        QStringLiteral("regime_fiscale VARCHAR(4) NOT NULL DEFAULT ''"),
        // The logo is a row of `file` (tipo 3); deleting the file leaves the profile without one.
        QStringLiteral("id_logo BIGINT REFERENCES file (id) ON DELETE SET NULL"),
    };
    for (const QString& column : columns)
        sql::execDirect(db, QStringLiteral("ALTER TABLE profilo ADD COLUMN ") + column);
}

} // namespace

Migration migration0006BillingProfile()
{
    return { 6, QStringLiteral("profilo di fatturazione completo: dati fiscali, sede, contatti, regime, logo"), apply };
}

} // namespace quillora::service
