#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace quillora::service {

class Store;

// The demo account: a freelance consultant's user with a complete billing profile (a fictional
// firm), a few payment methods and five years of data, made on request for trying the client out. Its password is drawn
// at random when it is made and shown once; the database keeps only its hash.
class DemoAccount {
public:
    static inline const QString userName = QStringLiteral("demo");
    static constexpr int passwordLength = 16;

    struct Created {
        qint64 idUtente = 0;
        QString password;
    };

    // Makes the demo user and its data in one transaction, unless a user of that name exists:
    // nullopt then, and nothing changes. `now` in milliseconds since the epoch; the documents
    // reach up to its date. Throws StoreError.
    [[nodiscard]] static std::optional<Created> create(Store& store, qint64 now);
    // Adds the demo address book and documents to an existing user.
    static void addData(const QSqlDatabase& db, qint64 idUtente, QDate today, qint64 now);
    // passwordLength characters drawn by libsodium from letters and digits that cannot be
    // mistaken for one another (no 0/O, 1/l/I). Secrets::ensureInitialised() first.
    [[nodiscard]] static QString newPassword();
};

} // namespace quillora::service
