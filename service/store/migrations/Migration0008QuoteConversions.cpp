// Migration 8: where a document came from. A proforma or invoice made from a quote keeps the
// quote's id, so that the quote's list row can show what it became while the quote itself stays
// as it was. Deleting the quote empties the link; deleting the document made from it removes the
// link with it.

#include "store/Migrations.h"
#include "store/Sql.h"

namespace quillora::service {

namespace {

void apply(const QSqlDatabase& db, const SqlDialect&)
{
    sql::execDirect(db,
        QStringLiteral(
            "ALTER TABLE documenti ADD COLUMN idPreventivo BIGINT REFERENCES documenti (id) ON DELETE SET NULL"));
    sql::execDirect(db, QStringLiteral("CREATE INDEX documenti_preventivo ON documenti (idPreventivo)"));
}

} // namespace

Migration migration0008QuoteConversions()
{
    return { 8, QStringLiteral("documenti: il preventivo da cui nasce una proforma o una fattura"), apply };
}

} // namespace quillora::service
