#include "PasswordResetStore.h"

#include "AccountSettings.h"
#include "Secrets.h"
#include "store/Sql.h"

namespace quillora::service {

std::optional<QString> PasswordResetStore::issue(
    const QSqlDatabase& db, qint64 idUtente, const AccountSettings& settings, qint64 now)
{
    const qint64 lifetime = std::chrono::duration_cast<std::chrono::milliseconds>(settings.resetLinkLifetime).count();
    // Spent and ended links are kept for one lifetime more: they count towards the limit.
    sql::exec(db, QStringLiteral("DELETE FROM reimpostazione_password WHERE creato_il <= ?"), { now - lifetime });
    QSqlQuery recent = sql::exec(db,
        QStringLiteral("SELECT COUNT(*) FROM reimpostazione_password WHERE id_utente = ? AND creato_il > ?"),
        { idUtente, now - lifetime });
    if (recent.next() && recent.value(0).toLongLong() >= settings.remindersPerAccount)
        return std::nullopt;
    // One live link per account: the newest.
    sql::exec(db,
        QStringLiteral("UPDATE reimpostazione_password SET scade_il = ? WHERE id_utente = ? AND scade_il > ?"),
        { now, idUtente, now });
    const QString token = Secrets::newToken();
    sql::exec(db,
        QStringLiteral("INSERT INTO reimpostazione_password (token_hash, id_utente, creato_il, scade_il, usato_il)"
                       " VALUES (?, ?, ?, ?, NULL)"),
        { Secrets::tokenHash(token), idUtente, now, now + lifetime });
    return token;
}

std::optional<qint64> PasswordResetStore::userOf(const QSqlDatabase& db, const QString& token, qint64 now)
{
    if (!Secrets::looksLikeToken(token))
        return std::nullopt;
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT id_utente FROM reimpostazione_password"
                       " WHERE token_hash = ? AND usato_il IS NULL AND scade_il > ?"),
        { Secrets::tokenHash(token), now });
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

std::optional<qint64> PasswordResetStore::consume(const QSqlDatabase& db, const QString& token, qint64 now)
{
    if (!Secrets::looksLikeToken(token))
        return std::nullopt;
    const QString hash = Secrets::tokenHash(token);
    // Check and mark are one statement, so a second request with the same token finds `usato_il`
    // set and changes no row.
    QSqlQuery update = sql::exec(db,
        QStringLiteral("UPDATE reimpostazione_password SET usato_il = ?"
                       " WHERE token_hash = ? AND usato_il IS NULL AND scade_il > ?"),
        { now, hash, now });
    if (update.numRowsAffected() != 1)
        return std::nullopt;
    // Looked up by hash alone: the row is marked used by now, so the conditions of userOf() would
    // no longer match it.
    QSqlQuery q
        = sql::exec(db, QStringLiteral("SELECT id_utente FROM reimpostazione_password WHERE token_hash = ?"), { hash });
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

void PasswordResetStore::removeAllOf(const QSqlDatabase& db, qint64 idUtente)
{
    sql::exec(db, QStringLiteral("DELETE FROM reimpostazione_password WHERE id_utente = ?"), { idUtente });
}

} // namespace quillora::service
