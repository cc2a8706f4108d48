#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

namespace quillora::service {

// The figures that the database keeps in step with the documents (migration 11's triggers): by
// user, kind of document, accounting year and month, and by counterparty. Reading them costs the
// same whatever the number of documents. Amounts in cents; every function runs on the connection
// it is given and throws StoreError.
class StatisticsStore {
public:
    struct Month {
        qint64 imponibile = 0;
        qint64 importoIva = 0;
    };
    using Year = std::array<Month, 12>; // January first
    struct Counterparty {
        QString ragSociale;
        qint64 imponibile = 0;
        qint64 quanti = 0; // documents
    };

    // The months of the years from `firstYear` to `lastYear` of one kind of the user's documents;
    // a year without documents is there with zeros.
    [[nodiscard]] static std::map<int, Year> months(
        const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int firstYear, int lastYear);
    // The counterparties of one kind and year, the largest amount first (then by name).
    [[nodiscard]] static std::vector<Counterparty> counterparties(
        const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno);
    // Every user's kept figures against the ones recomputed from the documents: one line per row
    // that differs, none when all agree. Slow by design: it reads every document.
    [[nodiscard]] static QStringList differences(const QSqlDatabase& db);
};

} // namespace quillora::service
