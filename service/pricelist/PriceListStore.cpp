/*
 * Reads and writes the price list entries of one user in the table listino. The statements on that
 * table carry the user's id, so an entry of another user behaves like one that does not exist.
 * Writes go through values(), which derives the search keys from the texts, and reads go through
 * read(). The functions work on the connection they are given and open no transaction themselves.
 */
#include "PriceListStore.h"

#include "store/SearchText.h"
#include "store/Sql.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <QVariantList>

#include <algorithm>

namespace quillora::service {

namespace {

// read() takes the columns by position, so a change of order here must be made there too.
const QString selectColumns = QStringLiteral("SELECT id, descrizione, testo, importo, idIva FROM listino ");

PriceListEntry read(const QSqlQuery& q)
{
    PriceListEntry e;
    e.id = q.value(0).toLongLong();
    e.descrizione = q.value(1).toString();
    e.testo = q.value(2).toString();
    e.importo = q.value(3).toLongLong();
    e.idIva = q.value(4).toInt();
    return e;
}

// The order matches the column lists in insert() and update(). The keys are computed again on each
// write; otherwise a changed entry would still be found under its old wording.
QVariantList values(const PriceListEntry& e)
{
    return { sql::text(e.descrizione), sql::text(SearchText::key(e.descrizione)), sql::text(e.testo),
        sql::text(SearchText::key(e.testo)), e.importo, e.idIva };
}

} // namespace

PriceListStore::Page PriceListStore::search(
    const QSqlDatabase& db, qint64 idUtente, const Search& search, qint64 offset, int limit)
{
    QString where = QStringLiteral("WHERE idUtente = ?");
    QVariantList bound { idUtente };
    std::vector<SearchText::Term> terms;
    if (!search.descrizione.isEmpty())
        terms.emplace_back(QStringLiteral("descrizioneChiave"), search.descrizione);
    if (!search.testo.isEmpty())
        terms.emplace_back(QStringLiteral("testoChiave"), search.testo);
    if (!terms.empty()) {
        const SearchText::Condition c = SearchText::anyContaining(db, QStringLiteral("listino"), terms);
        where += QStringLiteral(" AND ") + c.sql;
        bound += c.bound;
    }

    // Counted once (unsearched, the number migration 10's triggers keep); a page past the end is
    // not looked for.
    Page page;
    // Without search terms `bound` holds just the user's id, so it fits either statement. No
    // counter row means an empty list.
    QSqlQuery count = sql::exec(db,
        terms.empty() ? QStringLiteral("SELECT quanti FROM conteggi_listino WHERE idUtente = ?")
                      : QStringLiteral("SELECT COUNT(*) FROM listino ") + where,
        bound);
    page.total = count.next() ? count.value(0).toLongLong() : 0;
    if (page.total <= offset)
        return page;
    // A page in the second half is read from the end, so that no page skips more than half of
    // the rows; the index on (idUtente, descrizioneChiave, id) holds what the offset skips.
    const bool fromEnd = offset > page.total / 2;
    // With 95 rows and limit 10, offset 60 skips 25 rows from the end and takes 10. Offset 90
    // skips none and takes 5: taking 10 would repeat rows of the page before.
    const qint64 skip = fromEnd ? std::max<qint64>(0, page.total - offset - limit) : offset;
    const qint64 take = fromEnd ? std::min<qint64>(limit, page.total - offset) : limit;
    // The id settles the order of equal descriptions, so that both directions agree and no row
    // moves between pages.
    const QString order = fromEnd ? QStringLiteral(" ORDER BY descrizioneChiave DESC, id DESC")
                                  : QStringLiteral(" ORDER BY descrizioneChiave, id");
    // LIMIT and OFFSET are the last placeholders, after the user and the search terms.
    bound << take << skip;
    QSqlQuery q = sql::exec(db, selectColumns + where + order + QStringLiteral(" LIMIT ? OFFSET ?"), bound);
    while (q.next())
        page.rows.push_back(read(q));
    if (fromEnd)
        std::reverse(page.rows.begin(), page.rows.end());
    return page;
}

std::optional<PriceListEntry> PriceListStore::find(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    QSqlQuery q = sql::exec(db, selectColumns + QStringLiteral("WHERE id = ? AND idUtente = ?"), { id, idUtente });
    if (!q.next())
        return std::nullopt;
    return read(q);
}

// `entry.id` is ignored: the database assigns the id and RETURNING hands it back. `now` is bound
// twice, as time of creation and of last change.
qint64 PriceListStore::insert(const QSqlDatabase& db, qint64 idUtente, const PriceListEntry& entry, qint64 now)
{
    QVariantList bound { idUtente };
    bound += values(entry);
    bound << now << now;
    QSqlQuery q = sql::exec(db,
        QStringLiteral("INSERT INTO listino (idUtente, descrizione, descrizioneChiave, testo, testoChiave, importo,"
                       " idIva, creatoIl, aggiornatoIl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
        bound);
    if (!q.next())
        throw StoreError("INSERT INTO listino ... RETURNING id gave no row");
    return q.value(0).toLongLong();
}

// False when the id is unknown or belongs to another user. The time of creation is left as it was.
bool PriceListStore::update(const QSqlDatabase& db, qint64 idUtente, const PriceListEntry& entry, qint64 now)
{
    QVariantList bound = values(entry);
    bound << now << entry.id << idUtente;
    return sql::exec(db,
               QStringLiteral("UPDATE listino SET descrizione = ?, descrizioneChiave = ?, testo = ?, testoChiave = ?,"
                              " importo = ?, idIva = ?, aggiornatoIl = ? WHERE id = ? AND idUtente = ?"),
               bound)
               .numRowsAffected()
        == 1;
}

bool PriceListStore::remove(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    // The delete comes first because it checks the owner: the update of righe below filters by
    // entry alone and must not run for another user's entry.
    if (sql::exec(db, QStringLiteral("DELETE FROM listino WHERE id = ? AND idUtente = ?"), { id, idUtente })
            .numRowsAffected()
        != 1)
        return false;
    // The user's own lines only name the user's own entries (the save checks it).
    sql::exec(db, QStringLiteral("UPDATE righe SET idListino = NULL WHERE idListino = ?"), { id });
    return true;
}

} // namespace quillora::service
