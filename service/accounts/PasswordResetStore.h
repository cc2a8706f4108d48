#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace quillora::service {

struct AccountSettings;

// One-time links of the reminder that let a user set a new password. The link's token is
// mailed once and stored only as its hash; it works once and expires.
class PasswordResetStore {
public:
    // A new token for the user, which ends the user's earlier live ones (call inside a write
    // transaction); nullopt when the user has had remindersPerAccount within a link's lifetime.
    [[nodiscard]] static std::optional<QString> issue(
        const QSqlDatabase& db, qint64 idUtente, const AccountSettings& settings, qint64 now);
    // The user of an unused, unexpired token; nullopt for any other.
    [[nodiscard]] static std::optional<qint64> userOf(const QSqlDatabase& db, const QString& token, qint64 now);
    // Marks the token used, atomically: of two requests with one token only one gets the user.
    [[nodiscard]] static std::optional<qint64> consume(const QSqlDatabase& db, const QString& token, qint64 now);
    // Drops every token of the user, used or not.
    static void removeAllOf(const QSqlDatabase& db, qint64 idUtente);
};

} // namespace quillora::service
