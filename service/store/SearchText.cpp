#include "SearchText.h"

#include <QStringList>

#include <algorithm>
#include <string>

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

namespace {

// How common a character is in the texts searched (Italian names, subjects, numbers): blanks,
// punctuation, vowels and the commonest consonants are frequent, digits rare. A guess that only
// chooses which trigrams the index is asked for; the rows found never depend on it.
int commonness(char32_t c)
{
    static const std::u32string frequent = U" .,-'/&aeiourlnstc";
    if (c >= U'0' && c <= U'9')
        return 0;
    return frequent.find(c) != std::u32string::npos ? 3 : 1;
}

} // namespace

QString SearchText::ftsQuery(const std::vector<Term>& terms)
{
    QStringList groups;
    for (const auto& term : terms) {
        // The rows holding a text hold each of its trigrams: a few of the rarest-looking suffice to
        // narrow them, and each more one costs its whole entry list.
        const QList<uint> text = key(term.second).toUcs4();
        std::vector<std::pair<int, QString>> trigrams;
        for (qsizetype i = 0; i + indexedLength <= text.size(); ++i) {
            const QList<uint> t = text.mid(i, indexedLength);
            int score = 0;
            for (const uint c : t)
                score += commonness(char32_t(c));
            trigrams.emplace_back(score, QString::fromUcs4(reinterpret_cast<const char32_t*>(t.constData()), t.size()));
        }
        std::stable_sort(
            trigrams.begin(), trigrams.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QStringList chosen;
        for (const auto& [score, trigram] : trigrams) {
            if (chosen.size() == 2)
                break;
            // A string in double quotes is one token whatever it holds; a quote inside is doubled.
            QString quoted = u'"' + QString(trigram).replace(u'"', QStringLiteral("\"\"")) + u'"';
            if (!chosen.contains(quoted))
                chosen.append(quoted);
        }
        const QString group = chosen.join(QStringLiteral(" AND "));
        if (!groups.contains(group))
            groups.append(group);
    }
    if (groups.size() == 1)
        return groups.front();
    for (QString& g : groups)
        g = u'(' + g + u')';
    return groups.join(QStringLiteral(" OR "));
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
