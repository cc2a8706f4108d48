#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <utility>
#include <vector>

namespace quillora::service {

// How list searches compare text: "containing, case-insensitive", alike on SQLite and
// PostgreSQL. Stored texts keep a case-folded copy (a *Chiave column); the search text is folded
// the same way and becomes a LIKE pattern in which the user's own % and _ match only themselves.
class SearchText {
public:
    // The escape clause that follows every "LIKE ?" bound with likeContaining().
    static inline const QString likeEscape = QStringLiteral(" ESCAPE '!'");
    // The shortest search the substring indexes serve: they hold three characters a term. A
    // shorter text is compared row by row.
    static constexpr qsizetype indexedLength = 3;

    // A condition of a statement's WHERE clause and the values bound to its placeholders.
    struct Condition {
        QString sql;
        QVariantList bound;
    };
    // A column searched (a *Chiave column of the table) and the text looked for in it.
    using Term = std::pair<QString, QString>;

    // The case-folded, NFC-normalised form of `text` that *Chiave columns hold. Not trimmed: a
    // search for a blank looks for a blank.
    [[nodiscard]] static QString key(const QString& text);
    // The pattern that matches every key containing key(text): %, _ and ! escaped with !.
    [[nodiscard]] static QString likeContaining(const QString& text);

    // "Any term's column contains its text" on rows of `table` (one whose searched columns have
    // the substring index of migration 10, rows keyed by `id`); `terms` is not empty. The rows
    // are those of the LIKE comparison in every case: on SQLite the FTS5 trigram index narrows
    // them first when every text is long enough, on PostgreSQL the pg_trgm indexes serve the
    // LIKE itself. Table and column names are the program's constants, never input.
    [[nodiscard]] static Condition anyContaining(
        const QSqlDatabase& db, const QString& table, const std::vector<Term>& terms);
    // The FTS5 query of the candidates for any term: rows holding a few of the trigrams of its
    // folded text (two at most, the rarest by a guess from their characters), in any column.
    // Every text of `terms` has at least indexedLength characters.
    [[nodiscard]] static QString ftsQuery(const std::vector<Term>& terms);
};

} // namespace quillora::service
