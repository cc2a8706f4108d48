#pragma once

#include <QString>

namespace quillora::service {

// How list searches compare text: "containing, case-insensitive", alike on SQLite and
// PostgreSQL. Stored texts keep a case-folded copy (a *Chiave column); the search text is folded
// the same way and becomes a LIKE pattern in which the user's own % and _ match only themselves.
class SearchText {
public:
    // The escape clause that follows every "LIKE ?" bound with likeContaining().
    static inline const QString likeEscape = QStringLiteral(" ESCAPE '!'");

    // The case-folded, NFC-normalised form of `text` that *Chiave columns hold. Not trimmed: a
    // search for a blank looks for a blank.
    [[nodiscard]] static QString key(const QString& text);
    // The pattern that matches every key containing key(text): %, _ and ! escaped with !.
    [[nodiscard]] static QString likeContaining(const QString& text);
};

} // namespace quillora::service
