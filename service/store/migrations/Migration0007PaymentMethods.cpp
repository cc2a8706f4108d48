// Migration 7: payment methods that can be changed and deleted. A document keeps the name and the
// text of its payment method as they were when it was saved, so that changing or deleting the
// method rewrites no issued document (its PDF is rendered again from these); documents stored
// before take their method's current text. And each user has at most one default method: should
// a database hold more, the first in the user's order stays the default.

#include "store/Migrations.h"
#include "store/Sql.h"

namespace quillora::service {

namespace {

void apply(const QSqlDatabase& db, const SqlDialect&)
{
    sql::execDirect(
        db, QStringLiteral("ALTER TABLE documenti ADD COLUMN pagamentoEtichetta VARCHAR(200) NOT NULL DEFAULT ''"));
    sql::execDirect(
        db, QStringLiteral("ALTER TABLE documenti ADD COLUMN pagamentoTesto VARCHAR(4000) NOT NULL DEFAULT ''"));
    sql::execDirect(db,
        QStringLiteral("UPDATE documenti SET"
                       " pagamentoEtichetta = (SELECT m.etichetta FROM modalita_pagamento m"
                       " WHERE m.id = documenti.idPagamento),"
                       " pagamentoTesto = (SELECT m.testo FROM modalita_pagamento m WHERE m.id = documenti.idPagamento)"
                       " WHERE idPagamento IS NOT NULL"));
    sql::execDirect(db,
        QStringLiteral("UPDATE modalita_pagamento SET predefinito = 0 WHERE predefinito = 1 AND id <> ("
                       "SELECT f.id FROM modalita_pagamento f WHERE f.id_utente = modalita_pagamento.id_utente"
                       " AND f.predefinito = 1 ORDER BY f.posizione, f.id LIMIT 1)"));
    sql::execDirect(db,
        QStringLiteral("CREATE UNIQUE INDEX modalita_pagamento_predefinita ON modalita_pagamento (id_utente)"
                       " WHERE predefinito = 1"));
}

} // namespace

Migration migration0007PaymentMethods()
{
    return { 7,
        QStringLiteral("modalità di pagamento: testo conservato sui documenti, una sola predefinita per utente"),
        apply };
}

} // namespace quillora::service
