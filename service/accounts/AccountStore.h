#pragma once

#include "Account.h"
#include "NewAccount.h"
#include "PaymentMethod.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

namespace quillora::service {

// Users, their profiles and payment methods in the database of migrations 2 and 6. Every function
// runs on the connection it is given, inside the caller's transaction when there is one;
// every one throws StoreError.
class AccountStore {
public:
    // How user names and e-mail addresses are compared: trimmed and case-folded.
    [[nodiscard]] static QString key(const QString& text);

    [[nodiscard]] static std::optional<Account> byUserName(const QSqlDatabase& db, const QString& userName);
    [[nodiscard]] static std::optional<Account> byId(const QSqlDatabase& db, qint64 idUtente);
    [[nodiscard]] static std::optional<Account> byFacebookId(const QSqlDatabase& db, const QString& facebookId);
    [[nodiscard]] static std::vector<Account> byEmail(const QSqlDatabase& db, const QString& email);
    [[nodiscard]] static bool userNameTaken(const QSqlDatabase& db, const QString& userName);
    [[nodiscard]] static bool professionExists(const QSqlDatabase& db, int idProfessione);
    // Whether the id is an entry of the VAT codes (ivaXCombo).
    [[nodiscard]] static bool vatCodeExists(const QSqlDatabase& db, int idCodiceIva);

    // Inserts the user, a profile with the profession's defaults and the two starting payment
    // methods; returns the new idUtente. Call inside a transaction.
    [[nodiscard]] static qint64 create(const QSqlDatabase& db, const NewAccount& account, qint64 now);
    static void setPasswordHash(const QSqlDatabase& db, qint64 idUtente, const QString& hash, qint64 now);
    // What the user profile changes. An empty passwordHash leaves the password as it is.
    struct UserChange {
        QString nome;
        QString cognome;
        QString userName;
        QString email;
        QString passwordHash;
    };
    // Writes the change; the e-mail address becomes both the account's (reminders) and the
    // profile's (the sender of documents). The new user name must be free.
    static void updateUser(const QSqlDatabase& db, qint64 idUtente, const UserChange& change, qint64 now);
    // The profile's logo: a file of the user (tipo logo), or none.
    static void setLogo(const QSqlDatabase& db, qint64 idUtente, std::optional<qint64> idFile, qint64 now);
    // Replaces every field of the user's billing profile with the checked ones given; the ids in
    // it must name existing entries (the foreign keys refuse anything else).
    static void saveBillingProfile(const QSqlDatabase& db, qint64 idUtente, const BillingProfile& profile, qint64 now);

    // The user's payment methods, in their order.
    [[nodiscard]] static std::vector<PaymentMethod> paymentMethods(const QSqlDatabase& db, qint64 idUtente);
};

} // namespace quillora::service
