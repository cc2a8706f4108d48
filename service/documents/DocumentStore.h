#pragma once

#include "Document.h"
#include "DocumentSummary.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace quillora::service {

// The documents and their lines in the database of migration 3. Every function takes the
// owner's idUtente and touches only that user's documents; each runs on the connection it is
// given, inside the caller's transaction when there is one, and throws StoreError.
class DocumentStore {
public:
    // Texts searched for, each "containing, case-insensitive"; an empty one is not searched. A
    // document matches when any given text matches.
    struct Search {
        QString oggetto;
        QString controparte; // the counterparty's name
        QString numero;
    };
    struct Page {
        std::vector<DocumentSummary> rows;
        qint64 total = 0; // every match, on all pages
    };
    // One month's taxable amounts and VAT, in cents: sales invoices, and purchase invoices.
    struct MonthTotals {
        qint64 imponibile = 0;
        qint64 importoIva = 0;
        qint64 imponibilePassivo = 0;
        qint64 importoIvaPassivo = 0;

        friend bool operator==(const MonthTotals&, const MonthTotals&) = default;
    };

    // Stores the document with its lines and returns its id (document.id and the lines' ids are
    // ignored). Throws std::invalid_argument when idRubrica or idPagamento is not the user's own.
    [[nodiscard]] static qint64 insert(const QSqlDatabase& db, qint64 idUtente, const Document& document, qint64 now);
    // Stores document.id again, with its lines replacing the old ones; false when the user has no
    // such document. Throws std::invalid_argument as insert() does.
    [[nodiscard]] static bool update(const QSqlDatabase& db, qint64 idUtente, const Document& document, qint64 now);
    // Removes the document and its lines; false when the user has no such document.
    [[nodiscard]] static bool remove(const QSqlDatabase& db, qint64 idUtente, qint64 id);
    // The number after the highest of the user's documents of that kind and year; 1 for the first.
    [[nodiscard]] static int nextProgressivo(const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno);
    // Whether another document than `exceptId` of the user holds that number in that kind and year.
    [[nodiscard]] static bool progressivoTaken(
        const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno, int progressivo, qint64 exceptId);
    // Inside a write transaction: holds the user's row until the transaction ends, so that the
    // user's sequences kept beside the documents (the e-invoice files' progressives) are taken one
    // after the other (PostgreSQL; SQLite's write transactions wait for each other anyway). The
    // documents' own numbers use lockNumbering.
    static void lockSequences(const QSqlDatabase& db, qint64 idUtente);
    // The highest number of a kind and year, typed or given: the next one is refused.
    static constexpr int maxProgressivo = 999999999;
    // Inside a write transaction: holds the row of the user's sequence of that kind and year
    // until the transaction ends (SELECT ... FOR UPDATE on PostgreSQL; SQLite's write
    // transactions wait for each other anyway), so that saves choosing or checking numbers of the
    // same sequence do it one after the other, on every instance of the service.
    static void lockNumbering(const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno);
    // Under that lock: the next number of the sequence, or nullopt once maxProgressivo is taken.
    [[nodiscard]] static std::optional<int> assignProgressivo(
        const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno);
    // For each of the quotes that a proforma or invoice was made from, the latest such document
    // (id, tipoDocumento, numero, data); quotes nothing was made from are not in the answer.
    [[nodiscard]] static QHash<qint64, DocumentSummary> conversions(
        const QSqlDatabase& db, qint64 idUtente, const std::vector<qint64>& idPreventivi);
    // Whether the user holds a purchase invoice other than `exceptId` of the same supplier (copied
    // from the contact `idRubrica`, or with one of `vatNumbers` on its copy of the counterparty)
    // under the same number (case aside) dated in `year`: one received invoice entered twice.
    [[nodiscard]] static bool supplierNumberTaken(const QSqlDatabase& db, qint64 idUtente,
        std::optional<qint64> idRubrica, const QStringList& vatNumbers, const QString& numero, int year,
        qint64 exceptId);
    static void setPdf(const QSqlDatabase& db, qint64 idUtente, qint64 id, std::optional<qint64> idPdf);
    // Inside a write transaction: holds the document's row until the transaction ends, so that
    // another transaction that writes the document or its PDF waits for this one (PostgreSQL;
    // SQLite's write transactions wait for each other anyway).
    static void lock(const QSqlDatabase& db, qint64 idUtente, qint64 id);
    [[nodiscard]] static std::optional<Document> find(const QSqlDatabase& db, qint64 idUtente, qint64 id);
    // The user's documents of one kind and accounting year, newest first (date, then number).
    [[nodiscard]] static Page list(const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno,
        const Search& search, qint64 offset, int limit);
    // The accounting year's months, January first: sales invoices (not proforma, not quotes) and
    // purchase invoices, by the month of their dataCompetenza().
    [[nodiscard]] static std::array<MonthTotals, 12> monthlyTotals(const QSqlDatabase& db, qint64 idUtente, int anno);
};

} // namespace quillora::service
