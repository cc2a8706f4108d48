/*
 * Keeps contacts in the table contatti, building its SQL from the field table so that column
 * lists, row reading and bound values follow one order. Binding is by position throughout: whoever
 * changes a statement must change the order of its bound values too. Each write derives the two
 * search keys again from the name and the email, and searching and sorting work on those keys.
 * Each statement also names the owner, so another user's id behaves like one that does not exist.
 */
#include "ContactStore.h"

#include "ContactFields.h"
#include "store/SearchText.h"
#include "store/Sql.h"
#include "store/StoreError.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <algorithm>

namespace quillora::service {

namespace {

// The form's columns, in the order of ContactFields; program constants, never input.
QStringList formColumns()
{
    QStringList columns;
    for (const ContactField& f : ContactFields::all())
        columns.append(QString::fromLatin1(f.name));
    return columns;
}

const QString& selectColumns()
{
    // Ends in a blank, so that callers can append their WHERE directly.
    static const QString columns = QStringLiteral("SELECT id, tipoId, idGruppo, ")
        + formColumns().join(QStringLiteral(", ")) + QStringLiteral(" FROM contatti ");
    return columns;
}

Contact read(const QSqlQuery& q)
{
    Contact c;
    // Columns are taken by position: the three fixed ones first, then the form's, exactly as
    // selectColumns() lists them.
    int i = 0;
    c.id = q.value(i++).toLongLong();
    c.tipoId = q.value(i++).toInt();
    c.idGruppo = q.value(i++).toLongLong();
    for (const ContactField& f : ContactFields::all())
        c.*f.member = q.value(i++).toString();
    return c;
}

// The form's values, then the two search keys.
QVariantList values(const Contact& c)
{
    QVariantList v;
    for (const ContactField& f : ContactFields::all())
        v.append(sql::text(c.*f.member));
    // Written along with the texts on insert and update alike; a stale key would make search miss
    // the contact or sort it wrongly.
    v.append(sql::text(SearchText::key(c.ragSociale)));
    v.append(sql::text(SearchText::key(c.email)));
    return v;
}

} // namespace

ContactStore::Page ContactStore::search(
    const QSqlDatabase& db, qint64 idUtente, int tipoId, const Search& search, qint64 offset, int limit)
{
    QString where = QStringLiteral("WHERE idUtente = ? AND tipoId = ?");
    QVariantList bound { idUtente, tipoId };
    std::vector<SearchText::Term> terms;
    if (!search.ragSociale.isEmpty())
        terms.emplace_back(QStringLiteral("ragSocialeChiave"), search.ragSociale);
    if (!search.email.isEmpty())
        terms.emplace_back(QStringLiteral("emailChiave"), search.email);
    if (!terms.empty()) {
        const SearchText::Condition c = SearchText::anyContaining(db, QStringLiteral("contatti"), terms);
        where += QStringLiteral(" AND ") + c.sql;
        // Appended after the owner and the kind, as the condition's marks follow theirs; the count
        // and the page query share this list.
        bound += c.bound;
    }

    // Counted once; a page past the end is not looked for.
    Page page;
    QSqlQuery count = sql::exec(db, QStringLiteral("SELECT COUNT(*) FROM contatti ") + where, bound);
    page.total = count.next() ? count.value(0).toLongLong() : 0;
    if (page.total <= offset)
        return page;
    // A page in the second half is read from the end, so that no page skips more than half of
    // the rows; the index on (idUtente, tipoId, ragSocialeChiave) holds what the offset skips.
    const bool fromEnd = offset > page.total / 2;
    // With 95 matches and a limit of 20, offset 60 lies past 47, so 95 - 60 - 20 = 15 rows are
    // skipped from the end and 20 taken. At offset 80 the skip is held at 0 and only 15 are taken;
    // taking 20 would repeat five rows of the page before.
    const qint64 skip = fromEnd ? std::max<qint64>(0, page.total - offset - limit) : offset;
    const qint64 take = fromEnd ? std::min<qint64>(limit, page.total - offset) : limit;
    // The id settles the order of equal names, and both columns turn round together, so that the
    // two directions are exact mirrors and pages neither overlap nor leave gaps.
    const QString order = fromEnd ? QStringLiteral(" ORDER BY ragSocialeChiave DESC, id DESC")
                                  : QStringLiteral(" ORDER BY ragSocialeChiave, id");
    // Added only now, since the count above has no marks for them; LIMIT comes before OFFSET.
    bound << take << skip;
    QSqlQuery q = sql::exec(db, selectColumns() + where + order + QStringLiteral(" LIMIT ? OFFSET ?"), bound);
    while (q.next())
        page.rows.push_back(read(q));
    // Rows read from the end arrive last first; this restores the order by name.
    if (fromEnd)
        std::reverse(page.rows.begin(), page.rows.end());
    return page;
}

std::optional<Contact> ContactStore::find(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    QSqlQuery q = sql::exec(db, selectColumns() + QStringLiteral("WHERE id = ? AND idUtente = ?"), { id, idUtente });
    if (!q.next())
        return std::nullopt;
    return read(q);
}

std::optional<Contact> ContactStore::findSupplierByVat(
    const QSqlDatabase& db, qint64 idUtente, const QStringList& vatNumbers)
{
    QStringList marks;
    QVariantList bound { idUtente, Contact::tipoFornitore };
    // Empty numbers are left out, as one would match any supplier stored with an empty piva.
    for (const QString& piva : vatNumbers) {
        if (piva.isEmpty())
            continue;
        marks.append(QStringLiteral("?"));
        bound.append(piva.toUpper());
    }
    // Nothing left to look for, so no query with an empty IN list is sent.
    if (marks.isEmpty())
        return std::nullopt;
    QSqlQuery q = sql::exec(db,
        selectColumns() + QStringLiteral("WHERE idUtente = ? AND tipoId = ? AND UPPER(REPLACE(piva, ' ', '')) IN (")
            + marks.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY id LIMIT 1"),
        bound);
    if (!q.next())
        return std::nullopt;
    return read(q);
}

qint64 ContactStore::insert(const QSqlDatabase& db, qint64 idUtente, const Contact& contact, qint64 now)
{
    static const QString statement = [] {
        const QStringList columns = formColumns();
        QStringList marks;
        // The 7 are idUtente, tipoId and idGruppo before the form's columns, and two search keys
        // and two times after them: 16 + 7 = 23 marks.
        for (qsizetype i = 0; i < columns.size() + 7; ++i)
            marks.append(QStringLiteral("?"));
        return QStringLiteral("INSERT INTO contatti (idUtente, tipoId, idGruppo, ") + columns.join(QStringLiteral(", "))
            + QStringLiteral(", ragSocialeChiave, emailChiave, creatoIl, aggiornatoIl) VALUES (")
            + marks.join(QStringLiteral(", ")) + QStringLiteral(") RETURNING id");
    }();
    QVariantList bound { idUtente, contact.tipoId, contact.idGruppo };
    bound += values(contact);
    // A new contact starts with creatoIl and aggiornatoIl equal.
    bound << now << now;
    QSqlQuery q = sql::exec(db, statement, bound);
    if (!q.next())
        throw StoreError("INSERT INTO contatti ... RETURNING id gave no row");
    return q.value(0).toLongLong();
}

bool ContactStore::update(const QSqlDatabase& db, qint64 idUtente, const Contact& contact, qint64 now)
{
    static const QString statement = [] {
        // Neither idUtente nor creatoIl is set, so an update keeps the owner and the creation
        // time.
        QStringList sets { QStringLiteral("tipoId = ?"), QStringLiteral("idGruppo = ?") };
        for (const QString& column : formColumns())
            sets.append(column + QStringLiteral(" = ?"));
        sets << QStringLiteral("ragSocialeChiave = ?") << QStringLiteral("emailChiave = ?")
             << QStringLiteral("aggiornatoIl = ?");
        return QStringLiteral("UPDATE contatti SET ") + sets.join(QStringLiteral(", "))
            + QStringLiteral(" WHERE id = ? AND idUtente = ?");
    }();
    QVariantList bound { contact.tipoId, contact.idGruppo };
    bound += values(contact);
    // In the order of the last marks: aggiornatoIl, then the id and the owner of the WHERE.
    bound << now << contact.id << idUtente;
    return sql::exec(db, statement, bound).numRowsAffected() == 1;
}

bool ContactStore::remove(const QSqlDatabase& db, qint64 idUtente, qint64 id)
{
    // No row is affected when the id is unknown or belongs to another user, and the caller cannot
    // tell the two apart.
    return sql::exec(db, QStringLiteral("DELETE FROM contatti WHERE id = ? AND idUtente = ?"), { id, idUtente })
               .numRowsAffected()
        == 1;
}

} // namespace quillora::service
