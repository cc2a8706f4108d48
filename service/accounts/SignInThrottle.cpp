#include "SignInThrottle.h"

#include "AccountSettings.h"
#include "store/Sql.h"

#include <algorithm>

namespace quillora::service {

namespace {

qint64 ms(std::chrono::milliseconds d)
{
    return qint64(d.count());
}

} // namespace

QString SignInThrottle::nameFrom(const QString& nameKey, const QString& address)
{
    return nameKey + u'\x1f' + address;
}

QString SignInThrottle::anyNameFrom(const QString& address)
{
    return u'\x1f' + address;
}

QString SignInThrottle::remindersFrom(const QString& address)
{
    return u'\x1e' + address;
}

SignInThrottle::State SignInThrottle::state(
    const QSqlDatabase& db, const QString& key, const AccountSettings& settings, qint64 now)
{
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT tentativi, primo_il, bloccato_fino_il, ultimo_il FROM accesso_fallito WHERE "
                       "nome_utente_chiave = ?"),
        { key });
    if (!q.next())
        return {};
    const qint64 lockedUntil = q.value(2).isNull() ? 0 : q.value(2).toLongLong();
    if (lockedUntil > now)
        return { q.value(0).toInt(), lockedUntil, q.value(3).toLongLong() };
    // A lock that has run out, or failures older than the window, count no more.
    if (lockedUntil != 0 || q.value(1).toLongLong() <= now - ms(settings.lockoutWindow))
        return {};
    return { q.value(0).toInt(), 0, q.value(3).toLongLong() };
}

std::chrono::milliseconds SignInThrottle::waitLeft(const State& state, const AccountSettings& settings, qint64 now)
{
    const qint64 until = state.lastAt + ms(delay(state.failures, settings));
    return std::chrono::milliseconds(state.failures > 0 && until > now ? until - now : 0);
}

// The wait doubles with each failure from `slowDownAfter` on, up to `slowDownMax`. With a
// threshold of 3 and a step of 500 ms, 3 failures wait 500 ms, 4 wait 1000 ms and 5 wait 2000 ms.
std::chrono::milliseconds SignInThrottle::delay(int failures, const AccountSettings& settings)
{
    if (failures < settings.slowDownAfter)
        return std::chrono::milliseconds(0);
    // At most 16 doublings, a factor of 65536, so a large count cannot shift past the width of the
    // integer.
    const int doublings = std::min(failures - settings.slowDownAfter, 16);
    return std::min(std::chrono::milliseconds(settings.slowDownStep.count() << doublings), settings.slowDownMax);
}

SignInThrottle::State SignInThrottle::recordFailure(
    const QSqlDatabase& db, const QString& key, const AccountSettings& settings, qint64 now, int lockAfter)
{
    const qint64 windowStart = now - ms(settings.lockoutWindow);
    // Names whose failures and lock have both run out are forgotten.
    sql::exec(db,
        QStringLiteral("DELETE FROM accesso_fallito WHERE ultimo_il <= ?"
                       " AND (bloccato_fino_il IS NULL OR bloccato_fino_il <= ?)"),
        { windowStart, now });
    sql::exec(db,
        QStringLiteral("INSERT INTO accesso_fallito (nome_utente_chiave, tentativi, primo_il, ultimo_il,"
                       " bloccato_fino_il) VALUES (?, 0, ?, ?, NULL) ON CONFLICT (nome_utente_chiave) DO NOTHING"),
        { key, now, now });
    // A count that started before the window, or ended in a lock that has run out, starts again.
    sql::exec(db,
        QStringLiteral("UPDATE accesso_fallito SET"
                       " tentativi = CASE WHEN primo_il <= ? OR bloccato_fino_il IS NOT NULL THEN 1"
                       " ELSE tentativi + 1 END,"
                       " primo_il = CASE WHEN primo_il <= ? OR bloccato_fino_il IS NOT NULL THEN ? ELSE primo_il END,"
                       " ultimo_il = ?, bloccato_fino_il = NULL"
                       " WHERE nome_utente_chiave = ? AND (bloccato_fino_il IS NULL OR bloccato_fino_il <= ?)"),
        { windowStart, windowStart, now, now, key, now });
    State after = state(db, key, settings, now);
    if (!locked(after, now) && after.failures >= lockAfter) {
        after.lockedUntil = now + ms(settings.lockoutDuration);
        sql::exec(db, QStringLiteral("UPDATE accesso_fallito SET bloccato_fino_il = ? WHERE nome_utente_chiave = ?"),
            { after.lockedUntil, key });
    }
    return after;
}

void SignInThrottle::reset(const QSqlDatabase& db, const QString& key)
{
    // The row holds the lock as well as the count, so both are gone.
    sql::exec(db, QStringLiteral("DELETE FROM accesso_fallito WHERE nome_utente_chiave = ?"), { key });
}

} // namespace quillora::service

namespace quillora::service {

void SignInThrottle::resetName(const QSqlDatabase& db, const QString& nameKey)
{
    const QString prefix = nameFrom(nameKey, QString());
    sql::exec(db,
        QStringLiteral(
            "DELETE FROM accesso_fallito WHERE nome_utente_chiave = ? OR substr(nome_utente_chiave, 1, ?) = ?"),
        { nameKey, qint64(prefix.toUcs4().size()), prefix });
}

} // namespace quillora::service
