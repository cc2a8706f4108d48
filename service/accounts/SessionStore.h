#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace quillora::service {

struct AccountSettings;

// Signed-in sessions. The token is handed to the client once and stored only as its hash; the
// jsessionid is a second random id the answers carry, not a credential.
class SessionStore {
public:
    struct Issued {
        QString token;
        QString jsessionid;
    };
    struct Stored {
        qint64 id = 0;
        qint64 idUtente = 0;
        QString jsessionid;
        qint64 createdAt = 0;
        qint64 lastUsedAt = 0;
    };

    // A new session for the user, with a fresh token.
    [[nodiscard]] static Issued create(
        const QSqlDatabase& db, qint64 idUtente, const QString& device, const QString& appType, qint64 now);
    // The session whose token this is, expired or not; nullopt for a token of no session.
    [[nodiscard]] static std::optional<Stored> find(const QSqlDatabase& db, const QString& token);
    // Whether the session has ended by the settings' idle or absolute lifetime at `now`.
    [[nodiscard]] static bool expired(const Stored& session, const AccountSettings& settings, qint64 now);
    static void touch(const QSqlDatabase& db, qint64 id, qint64 now);
    static void remove(const QSqlDatabase& db, qint64 id);
    static void removeAllOf(const QSqlDatabase& db, qint64 idUtente);
    // Every session of the user but the one with the row `keep`.
    static void removeAllOfExcept(const QSqlDatabase& db, qint64 idUtente, qint64 keep);
    // Deletes every session that has expired by `now`.
    static void purgeExpired(const QSqlDatabase& db, const AccountSettings& settings, qint64 now);
};

} // namespace quillora::service
