/*
 * Serves the statistics from two tables of kept sums, by month and by counterparty, and can check
 * those sums against the documents. months and counterparties read the kept rows of one user and
 * one kind of document. differences covers all users: it loads the kept and the recomputed rows
 * into maps with the same key type and lets compare report each key whose figures disagree.
 * Amounts stay whole cents until they are written into a report line.
 */
#include "StatisticsStore.h"

#include "store/Sql.h"

#include <QSqlQuery>

#include <functional>
#include <tuple>
#include <type_traits>

namespace quillora::service {

namespace {

// One kept or recomputed row: the taxable amount, the VAT (months only) and the documents.
struct Figures {
    qint64 imponibile = 0;
    qint64 importoIva = 0;
    qint64 quanti = 0;

    // All three figures take part, so a row whose sums agree but whose document count is off is
    // still reported.
    friend bool operator==(const Figures&, const Figures&) = default;
};

using MonthKey = std::tuple<qint64, int, int, int>; // user, kind, year, month
using CounterpartyKey = std::tuple<qint64, int, int, QString>; // user, kind, year, name key

// Writes cents as a decimal amount: 1205 gives "12.05". The sign is handled apart because -50 /
// 100 is 0 and would lose it; -50 gives "-0.50".
QString cents(qint64 amount)
{
    const qint64 a = amount < 0 ? -amount : amount;
    return QStringLiteral("%1%2.%3")
        .arg(amount < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString describe(const Figures& f, bool withVat)
{
    return withVat
        ? QStringLiteral("%1 taxable, %2 VAT, %3 documents").arg(cents(f.imponibile), cents(f.importoIva)).arg(f.quanti)
        : QStringLiteral("%1 taxable, %2 documents").arg(cents(f.imponibile)).arg(f.quanti);
}

// The statement must select the four key parts first, in the order of Key, then the taxable
// amount, then the VAT when withVat is set, then the count. The count is therefore column 6 with
// VAT and column 5 without. Each key should occur once in the result, since a later row with the
// same key replaces the earlier one.
template <typename Key> std::map<Key, Figures> read(const QSqlDatabase& db, const QString& statement, bool withVat)
{
    std::map<Key, Figures> out;
    QSqlQuery q = sql::exec(db, statement);
    while (q.next()) {
        Key key;
        std::get<0>(key) = q.value(0).toLongLong();
        std::get<1>(key) = q.value(1).toInt();
        std::get<2>(key) = q.value(2).toInt();
        // The fourth key part is a name key or a month number, chosen at compile time so that only
        // the matching conversion is compiled.
        if constexpr (std::is_same_v<std::tuple_element_t<3, Key>, QString>)
            std::get<3>(key) = q.value(3).toString();
        else
            std::get<3>(key) = q.value(3).toInt();
        Figures f;
        f.imponibile = q.value(4).toLongLong();
        f.importoIva = withVat ? q.value(5).toLongLong() : 0;
        f.quanti = q.value(withVat ? 6 : 5).toLongLong();
        out[key] = f;
    }
    return out;
}

// Compares kept and recomputed rows; a row missing on one side counts as zeros there.
template <typename Key>
void compare(const std::map<Key, Figures>& kept, const std::map<Key, Figures>& recomputed, bool withVat,
    const std::function<QString(const Key&)>& name, QStringList& out)
{
    // Merging both maps under one key also catches rows present on one side only, because
    // operator[] fills the other half of the pair with zeros. Being a std::map, it also gives the
    // report a fixed order: user, kind, year, then month or name key.
    std::map<Key, std::pair<Figures, Figures>> all;
    for (const auto& [k, f] : kept)
        all[k].first = f;
    for (const auto& [k, f] : recomputed)
        all[k].second = f;
    for (const auto& [k, pair] : all) {
        if (pair.first == pair.second)
            continue;
        out.append(QStringLiteral("%1: kept %2; recomputed %3")
                       .arg(name(k), describe(pair.first, withVat), describe(pair.second, withVat)));
    }
}

// Takes the month from a yyyy-MM-dd text, two characters from position 6: "2024-03-15" gives "03",
// then 3. The protocol date decides when it is not NULL, otherwise the document's own date.
const QString monthOfDocument
    = QStringLiteral("CAST(SUBSTR(COALESCE(destinatarioDataProtocollo, data), 6, 2) AS INTEGER)");

} // namespace

std::map<int, StatisticsStore::Year> StatisticsStore::months(
    const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int firstYear, int lastYear)
{
    // Each year of the range gets an entry up front, so a year without kept rows still appears,
    // with its default figures. If firstYear is after lastYear the result is empty.
    std::map<int, Year> out;
    for (int y = firstYear; y <= lastYear; ++y)
        out[y] = Year {};
    sql::rows(db,
        QStringLiteral("SELECT anno, mese, imponibile, importoIva FROM statistiche_mesi"
                       " WHERE idUtente = ? AND tipoDocumento = ? AND anno >= ? AND anno <= ?"),
        { idUtente, tipoDocumento, firstYear, lastYear }, [&](const sql::Row& r) {
            const qint64 mese = r.integer(1);
            // Months become the indexes 0 to 11, so any other number has to be dropped before the
            // lookup.
            if (mese < 1 || mese > 12)
                return;
            Month& m = out[int(r.integer(0))][size_t(mese - 1)];
            m.imponibile = r.integer(2);
            m.importoIva = r.integer(3);
        });
    return out;
}

std::vector<StatisticsStore::Counterparty> StatisticsStore::counterparties(
    const QSqlDatabase& db, qint64 idUtente, int tipoDocumento, int anno)
{
    std::vector<Counterparty> out;
    // Largest taxable amount first; chiave breaks ties, so equal amounts keep the same order from
    // one call to the next.
    sql::rows(db,
        QStringLiteral("SELECT ragSociale, imponibile, quanti FROM statistiche_controparti"
                       " WHERE idUtente = ? AND tipoDocumento = ? AND anno = ? ORDER BY imponibile DESC, chiave"),
        { idUtente, tipoDocumento, anno }, [&](const sql::Row& r) {
            out.push_back({ r.text(0), r.integer(1), r.integer(2) });
        });
    return out;
}

QStringList StatisticsStore::differences(const QSqlDatabase& db)
{
    QStringList out;
    // Kept months that are all zeros can be left out: compare would treat them as equal to a
    // missing recomputed row anyway.
    const auto keptMonths = read<MonthKey>(db,
        QStringLiteral("SELECT idUtente, tipoDocumento, anno, mese, imponibile, importoIva, quanti"
                       " FROM statistiche_mesi WHERE quanti <> 0 OR imponibile <> 0 OR importoIva <> 0"),
        true);
    // The month expression is inserted at both %1 places, since the selected month and the grouped
    // month must be the same expression.
    const auto recomputedMonths = read<MonthKey>(db,
        QStringLiteral("SELECT idUtente, tipoDocumento, anno, %1, SUM(imponibile), SUM(importoIva), COUNT(*)"
                       " FROM documenti GROUP BY idUtente, tipoDocumento, anno, %1")
            .arg(monthOfDocument),
        true);
    compare<MonthKey>(
        keptMonths, recomputedMonths, true,
        [](const MonthKey& k) {
            return QStringLiteral("user %1, kind %2, year %3, month %4")
                .arg(std::get<0>(k))
                .arg(std::get<1>(k))
                .arg(std::get<2>(k))
                .arg(std::get<3>(k));
        },
        out);
    const auto keptCounterparties = read<CounterpartyKey>(db,
        QStringLiteral("SELECT idUtente, tipoDocumento, anno, chiave, imponibile, quanti FROM statistiche_controparti"),
        false);
    // Groups by the documents' ragSocialeChiave, which is matched against the kept chiave. The
    // kept display name, ragSociale, takes no part in the check.
    const auto recomputedCounterparties = read<CounterpartyKey>(db,
        QStringLiteral("SELECT idUtente, tipoDocumento, anno, ragSocialeChiave, SUM(imponibile), COUNT(*)"
                       " FROM documenti GROUP BY idUtente, tipoDocumento, anno, ragSocialeChiave"),
        false);
    // The name key is the document's own case-folded copy: written here it could be a stranger's
    // text, so only its length is named.
    compare<CounterpartyKey>(
        keptCounterparties, recomputedCounterparties, false,
        [](const CounterpartyKey& k) {
            return QStringLiteral("user %1, kind %2, year %3, counterparty of %4 characters")
                .arg(std::get<0>(k))
                .arg(std::get<1>(k))
                .arg(std::get<2>(k))
                .arg(std::get<3>(k).size());
        },
        out);
    return out;
}

} // namespace quillora::service
