#pragma once

#include <QSqlDatabase>
#include <QString>

#include <chrono>

namespace quillora::service {

struct AccountSettings;

// Recent sign-in failures per user name (its AccountStore::key), whether an account has that
// name or not: a few failures slow further attempts down, more lock the name for a while, a
// successful sign-in clears them.
class SignInThrottle {
public:
    struct State {
        int failures = 0; // within the window; 0 once it has passed
        qint64 lockedUntil = 0; // > now while locked
    };

    [[nodiscard]] static State state(
        const QSqlDatabase& db, const QString& key, const AccountSettings& settings, qint64 now);
    [[nodiscard]] static bool locked(const State& state, qint64 now) { return state.lockedUntil > now; }
    // How long an attempt after `failures` recent failures waits before it is checked.
    [[nodiscard]] static std::chrono::milliseconds delay(int failures, const AccountSettings& settings);
    // Counts one failure (call inside a write transaction); the state after it, locked when this
    // failure reached the threshold.
    [[nodiscard]] static State recordFailure(
        const QSqlDatabase& db, const QString& key, const AccountSettings& settings, qint64 now);
    static void reset(const QSqlDatabase& db, const QString& key);
};

} // namespace quillora::service
