#include "SearchText.h"

#include <QStringList>

namespace quillora::service {

QString SearchText::key(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

QString SearchText::likeContaining(const QString& text)
{
    const QString folded = key(text);
    QString pattern;
    pattern.reserve(folded.size() + 8);
    pattern += u'%';
    for (const QChar c : folded) {
        if (c == u'%' || c == u'_' || c == u'!')
            pattern += u'!';
        pattern += c;
    }
    pattern += u'%';
    return pattern;
}

QString SearchText::ftsQuery(const std::vector<Term>& terms)
{
    QStringList parts;
    for (const auto& [column, text] : terms) {
        // A string in double quotes is one phrase whatever it holds; a quote inside is doubled.
        QString phrase = key(text);
        phrase.replace(u'"', QStringLiteral("\"\""));
        parts.append(QStringLiteral("{%1} : \"%2\"").arg(column, phrase));
    }
    return parts.join(QStringLiteral(" OR "));
}

SearchText::Condition SearchText::anyContaining(
    const QSqlDatabase& db, const QString& table, const std::vector<Term>& terms)
{
    Condition like;
    QStringList likes;
    bool indexed = db.driverName() != u"QPSQL";
    for (const auto& [column, text] : terms) {
        likes.append(column + QStringLiteral(" LIKE ?") + likeEscape);
        like.bound.append(likeContaining(text));
        // Characters as the tokenizer counts them: code points of the folded text.
        if (key(text).toUcs4().size() < indexedLength)
            indexed = false;
    }
    like.sql = u'(' + likes.join(QStringLiteral(" OR ")) + u')';
    if (!indexed)
        return like;
    // SQLite: the index gives the candidates, the comparison decides.
    Condition c;
    c.sql = QStringLiteral("id IN (SELECT rowid FROM %1_ricerca WHERE %1_ricerca MATCH ?) AND ").arg(table) + like.sql;
    c.bound.append(ftsQuery(terms));
    c.bound += like.bound;
    return c;
}

} // namespace quillora::service
