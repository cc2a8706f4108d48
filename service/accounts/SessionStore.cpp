#include "SessionStore.h"

#include "AccountSettings.h"
#include "Secrets.h"
#include "store/Sql.h"

#include <chrono>

namespace quillora::service {

namespace {

qint64 ms(std::chrono::milliseconds d)
{
    return qint64(d.count());
}

} // namespace

SessionStore::Issued SessionStore::create(
    const QSqlDatabase& db, qint64 idUtente, const QString& device, const QString& appType, qint64 now)
{
    // The plain token exists only in this result; the row below gets its hash. The jsessionid is
    // 16 random bytes as 32 uppercase hex digits, stored as it is.
    Issued issued { Secrets::newToken(), Secrets::randomHex(16).toUpper() };
    // The device and app texts are cut to 200 and 50 characters, which bounds what one sign-in can
    // add to the table.
    sql::exec(db,
        QStringLiteral("INSERT INTO sessione (token_hash, id_utente, jsessionid, creata_il, ultimo_uso_il, dispositivo,"
                       " tipo_app) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { Secrets::tokenHash(issued.token), idUtente, issued.jsessionid, now, now, sql::text(device.left(200)),
            sql::text(appType.left(50)) });
    return issued;
}

std::optional<SessionStore::Stored> SessionStore::find(const QSqlDatabase& db, const QString& token)
{
    if (!Secrets::looksLikeToken(token))
        return std::nullopt;
    std::optional<Stored> found;
    sql::rows(db,
        QStringLiteral("SELECT id, id_utente, jsessionid, creata_il, ultimo_uso_il FROM sessione WHERE token_hash = ?"),
        { Secrets::tokenHash(token) }, [&](const sql::Row& r) {
            if (!found)
                found = Stored { r.integer(0), r.integer(1), r.text(2), r.integer(3), r.integer(4) };
        });
    return found;
}

// Either limit ends the session, and reaching it exactly is enough. touch() moves only
// `lastUsedAt`, so steady use puts off the idle limit but not the absolute one, which counts from
// `createdAt`.
bool SessionStore::expired(const Stored& session, const AccountSettings& settings, qint64 now)
{
    return now - session.lastUsedAt >= ms(settings.sessionIdle)
        || now - session.createdAt >= ms(settings.sessionAbsolute);
}

void SessionStore::touch(const QSqlDatabase& db, qint64 id, qint64 now)
{
    sql::exec(db, QStringLiteral("UPDATE sessione SET ultimo_uso_il = ? WHERE id = ?"), { now, id });
}

void SessionStore::remove(const QSqlDatabase& db, qint64 id)
{
    sql::exec(db, QStringLiteral("DELETE FROM sessione WHERE id = ?"), { id });
}

void SessionStore::removeAllOf(const QSqlDatabase& db, qint64 idUtente)
{
    sql::exec(db, QStringLiteral("DELETE FROM sessione WHERE id_utente = ?"), { idUtente });
}

void SessionStore::removeAllOfExcept(const QSqlDatabase& db, qint64 idUtente, qint64 keep)
{
    // If `keep` is not a session of this user, all of the user's sessions go.
    sql::exec(db, QStringLiteral("DELETE FROM sessione WHERE id_utente = ? AND id <> ?"), { idUtente, keep });
}

void SessionStore::purgeExpired(const QSqlDatabase& db, const AccountSettings& settings, qint64 now)
{
    // The test of expired(), rearranged so that the columns stand alone: with `now` 10000 and an
    // idle limit of 3000, a session last used at 7000 goes in both. Change the two together, or
    // one will keep what the other calls ended.
    sql::exec(db, QStringLiteral("DELETE FROM sessione WHERE ultimo_uso_il <= ? OR creata_il <= ?"),
        { now - ms(settings.sessionIdle), now - ms(settings.sessionAbsolute) });
}

} // namespace quillora::service
