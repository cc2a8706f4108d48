/*
 * Keeps a request's text pairs and uploaded files in two vectors, in arrival order, and answers
 * each lookup with a linear scan. The typed readers build on one another: id() and date() parse
 * what text() trims, and text() takes what value() finds. Repeated names stay stored, so values()
 * can still return them all.
 */
#include "Parameters.h"

#include <algorithm>

namespace quillora::service {

Parameters::Parameters(std::initializer_list<std::pair<QString, QString>> pairs)
    : m_values(pairs)
{
}

void Parameters::append(const QString& name, const QString& value)
{
    m_values.emplace_back(name, value);
}

void Parameters::appendFile(UploadedFile file)
{
    m_files.push_back(std::move(file));
}

bool Parameters::contains(const QString& name) const
{
    return std::any_of(m_values.cbegin(), m_values.cend(), [&](const auto& p) { return p.first == name; });
}

QString Parameters::value(const QString& name) const
{
    // Searching backwards makes the last pair win: for a=1, a=2 the answer is "2".
    const auto it = std::find_if(m_values.crbegin(), m_values.crend(), [&](const auto& p) { return p.first == name; });
    return it == m_values.crend() ? QString() : it->second;
}

QStringList Parameters::values(const QString& name) const
{
    QStringList found;
    for (const auto& [n, v] : m_values) {
        if (n == name)
            found.append(v);
    }
    return found;
}

QString Parameters::text(const QString& name) const
{
    return value(name).trimmed();
}

std::optional<qint64> Parameters::id(const QString& name) const
{
    const QString t = text(name);
    // Eighteen digits stay below the qint64 maximum of about 9.2e18, so the loop cannot overflow.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    qint64 n = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

std::optional<QDate> Parameters::date(const QString& name) const
{
    const QDate d = QDate::fromString(text(name), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

const UploadedFile* Parameters::file(const QString& field) const
{
    const auto it = std::find_if(m_files.cbegin(), m_files.cend(), [&](const auto& f) { return f.field == field; });
    // The pointer leads into m_files: a later appendFile() may invalidate it.
    return it == m_files.cend() ? nullptr : &*it;
}

} // namespace quillora::service
