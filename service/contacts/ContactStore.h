#pragma once

#include "Contact.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillora::service {

// The address book in the database of migration 3. Every function takes the owner's idUtente
// and touches only that user's contacts; each runs on the connection it is given, inside the
// caller's transaction when there is one, and throws StoreError.
class ContactStore {
public:
    // Texts searched for, each "containing, case-insensitive"; an empty one is not searched. A
    // contact matches when any given text matches.
    struct Search {
        QString ragSociale;
        QString email;
    };
    struct Page {
        std::vector<Contact> rows;
        qint64 total = 0; // every match, on all pages
    };

    // The user's contacts of one kind, ordered by name.
    [[nodiscard]] static Page search(
        const QSqlDatabase& db, qint64 idUtente, int tipoId, const Search& search, qint64 offset, int limit);
    [[nodiscard]] static std::optional<Contact> find(const QSqlDatabase& db, qint64 idUtente, qint64 id);
    // The user's supplier of lowest id whose VAT number is one of `vatNumbers` (case and blanks
    // aside), if any.
    [[nodiscard]] static std::optional<Contact> findSupplierByVat(
        const QSqlDatabase& db, qint64 idUtente, const QStringList& vatNumbers);
    // Returns the new contact's id; contact.id is ignored.
    [[nodiscard]] static qint64 insert(const QSqlDatabase& db, qint64 idUtente, const Contact& contact, qint64 now);
    // False, and nothing written, when contact.id is no contact of this user.
    [[nodiscard]] static bool update(const QSqlDatabase& db, qint64 idUtente, const Contact& contact, qint64 now);
    // False when id is no contact of this user. Documents keep their copy of the counterparty.
    [[nodiscard]] static bool remove(const QSqlDatabase& db, qint64 idUtente, qint64 id);
};

} // namespace quillora::service
