#pragma once

#include <QSqlDatabase>
#include <QString>

#include <chrono>

namespace quillora::service {

struct AccountSettings;

// Recent sign-in failures per key, whether an account has that name or not: the key of a user
// name (its AccountStore::key) from one client address, or of an address for every name. A few
// failures make further attempts wait (they are refused unchecked until then: no request
// sleeps), more lock the key for a while, a successful sign-in clears its name's count.
class SignInThrottle {
public:
    struct State {
        int failures = 0; // within the window; 0 once it has passed
        qint64 lockedUntil = 0; // > now while locked
        qint64 lastAt = 0; // the last counted failure
    };

    // The key of a user name's failures from one client address.
    [[nodiscard]] static QString nameFrom(const QString& nameKey, const QString& address);
    // The key of the failures of every name from one client address.
    [[nodiscard]] static QString anyNameFrom(const QString& address);
    // The key of the reminders asked for from one client address, counted here like failures.
    [[nodiscard]] static QString remindersFrom(const QString& address);

    [[nodiscard]] static State state(
        const QSqlDatabase& db, const QString& key, const AccountSettings& settings, qint64 now);
    [[nodiscard]] static bool locked(const State& state, qint64 now) { return state.lockedUntil > now; }
    // How long after the last of `failures` recent failures the next attempt may be checked.
    [[nodiscard]] static std::chrono::milliseconds delay(int failures, const AccountSettings& settings);
    // How long from `now` until that moment; zero when an attempt may be checked now.
    [[nodiscard]] static std::chrono::milliseconds waitLeft(
        const State& state, const AccountSettings& settings, qint64 now);
    // Counts one failure (call inside a write transaction); the state after it, locked when this
    // failure reached `lockAfter` failures.
    [[nodiscard]] static State recordFailure(
        const QSqlDatabase& db, const QString& key, const AccountSettings& settings, qint64 now, int lockAfter);
    static void reset(const QSqlDatabase& db, const QString& key);
    // Clears a user name's failures from every address, as a new password set by mail does.
    static void resetName(const QSqlDatabase& db, const QString& nameKey);
};

} // namespace quillora::service
