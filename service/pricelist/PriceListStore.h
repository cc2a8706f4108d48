#pragma once

#include "PriceListEntry.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

namespace quillora::service {

// The price list in the database of migration 10. Every function takes the owner's idUtente and
// touches only that user's entries; each runs on the connection it is given, inside the caller's
// transaction when there is one, and throws StoreError.
class PriceListStore {
public:
    // Texts searched for, each "containing, case-insensitive"; an empty one is not searched. An
    // entry matches when any given text matches.
    struct Search {
        QString descrizione;
        QString testo;
    };
    struct Page {
        std::vector<PriceListEntry> rows;
        qint64 total = 0; // every match, on all pages
    };

    // The user's entries ordered by description (case-folded), then id.
    [[nodiscard]] static Page search(
        const QSqlDatabase& db, qint64 idUtente, const Search& search, qint64 offset, int limit);
    [[nodiscard]] static std::optional<PriceListEntry> find(const QSqlDatabase& db, qint64 idUtente, qint64 id);
    // Returns the new entry's id; entry.id is ignored.
    [[nodiscard]] static qint64 insert(
        const QSqlDatabase& db, qint64 idUtente, const PriceListEntry& entry, qint64 now);
    // False, and nothing written, when entry.id is no entry of this user.
    [[nodiscard]] static bool update(const QSqlDatabase& db, qint64 idUtente, const PriceListEntry& entry, qint64 now);
    // False when id is no entry of this user. Document lines taken from it keep their own
    // description and price; only their link to it goes.
    [[nodiscard]] static bool remove(const QSqlDatabase& db, qint64 idUtente, qint64 id);
};

} // namespace quillora::service
