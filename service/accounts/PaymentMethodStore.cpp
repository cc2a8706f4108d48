/*
 * Keeps each user's payment methods in order, with one flagged as the default. The writing
 * functions change the row itself first and then let makeDefault() move the flag where needed. One
 * change can therefore take several statements, which is why they need the caller's transaction
 * around them.
 */
#include "PaymentMethodStore.h"

#include "store/Sql.h"
#include "store/StoreError.h"

#include <QSqlQuery>

namespace quillora::service {

// The owner's profile id comes from the join, so a user without a `profilo` row gets nullopt even
// for an existing method, and remove() then returns false.
std::optional<PaymentMethod> PaymentMethodStore::find(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT m.id, p.id, m.etichetta, m.testo, m.predefinito FROM modalita_pagamento m"
                       " JOIN profilo p ON p.id_utente = m.id_utente WHERE m.id = ? AND m.id_utente = ?"),
        { id, idUtente });
    if (!q.next())
        return std::nullopt;
    return PaymentMethod { q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
        q.value(3).toString(), q.value(4).toInt() != 0 };
}

int PaymentMethodStore::count(const QSqlDatabase& db, qint64 idUtente)
{
    QSqlQuery q
        = sql::exec(db, QStringLiteral("SELECT COUNT(*) FROM modalita_pagamento WHERE id_utente = ?"), { idUtente });
    return q.next() ? q.value(0).toInt() : 0;
}

qint64 PaymentMethodStore::insert(const QSqlDatabase& db, qint64 idUtente, const QString& label, const QString& testo,
    bool makeDefaultToo, qint64 now)
{
    // The position is worked out inside the INSERT. MAX() without GROUP BY gives one row even when
    // the user has no methods: it is NULL then, COALESCE makes it 0 and the first method gets 1;
    // after positions 1, 2 and 5 the next is 6. The row starts as no default, so it cannot clash
    // with the current one.
    QSqlQuery q = sql::exec(db,
        QStringLiteral("INSERT INTO modalita_pagamento (id_utente, posizione, etichetta, testo, predefinito, creato_il,"
                       " aggiornato_il) SELECT ?, COALESCE(MAX(posizione), 0) + 1, ?, ?, 0, ?, ?"
                       " FROM modalita_pagamento WHERE id_utente = ? RETURNING id"),
        { idUtente, sql::text(label), sql::text(testo), now, now, idUtente });
    if (!q.next())
        throw StoreError("INSERT ... RETURNING id gave no row");
    const qint64 id = q.value(0).toLongLong();
    // The new row still has 0 here, so this finds only an older default. Without one, the new
    // method takes the flag whatever the caller asked.
    QSqlQuery hasDefault = sql::exec(
        db, QStringLiteral("SELECT 1 FROM modalita_pagamento WHERE id_utente = ? AND predefinito = 1"), { idUtente });
    if (makeDefaultToo || !hasDefault.next())
        makeDefault(db, idUtente, id);
    return id;
}

bool PaymentMethodStore::update(const QSqlDatabase& db, qint64 idUtente, qint64 id, const QString& label,
    const QString& testo, bool makeDefaultToo, qint64 now)
{
    const int changed = sql::exec(db,
        QStringLiteral("UPDATE modalita_pagamento SET etichetta = ?, testo = ?, aggiornato_il = ?"
                       " WHERE id = ? AND id_utente = ?"),
        { sql::text(label), sql::text(testo), now, id, idUtente })
                            .numRowsAffected();
    // An unknown id or another user's method ends here, before any default is touched.
    if (changed != 1)
        return false;
    // False leaves the flag as it is and does not clear it. A default is given up only by choosing
    // another, so the user is not left without one.
    if (makeDefaultToo)
        makeDefault(db, idUtente, id);
    return true;
}

bool PaymentMethodStore::remove(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    // Read before the DELETE, because whether it was the default is lost with the row.
    const std::optional<PaymentMethod> method = find(db, idUtente, id);
    if (!method)
        return false;
    sql::exec(db, QStringLiteral("DELETE FROM modalita_pagamento WHERE id = ? AND id_utente = ?"), { id, idUtente });
    if (method->isDefault) {
        QSqlQuery first = sql::exec(db,
            QStringLiteral("SELECT id FROM modalita_pagamento WHERE id_utente = ? ORDER BY posizione, id LIMIT 1"),
            { idUtente });
        // No row means the last method is gone, and then there is no default to set.
        if (first.next())
            makeDefault(db, idUtente, first.value(0).toLongLong());
    }
    return true;
}

// `id` must already be known to be this user's: the old default is cleared even if the second
// UPDATE then matches nothing. The callers here have just inserted, updated or selected that row.
void PaymentMethodStore::makeDefault(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    // The old default goes first: the unique index allows one at a time.
    sql::exec(db,
        QStringLiteral(
            "UPDATE modalita_pagamento SET predefinito = 0 WHERE id_utente = ? AND predefinito = 1 AND id <> ?"),
        { idUtente, id });
    sql::exec(db, QStringLiteral("UPDATE modalita_pagamento SET predefinito = 1 WHERE id = ? AND id_utente = ?"),
        { id, idUtente });
}

} // namespace quillora::service
