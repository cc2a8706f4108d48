/*
 * Keeps a request's parameters as a list of pairs and writes them out as a form body. `set`
 * replaces a value in place or appends a new pair, so a name occurs at most once and the lookups
 * can stop at the first match.
 */
#include "Richiesta.h"

#include <QUrl>

void Richiesta::set(const QString& nome, const QString& valore)
{
    if (valore.isEmpty()) {
        clear(nome);
        return;
    }
    for (auto& p : m_parametri) {
        if (p.first == nome) {
            p.second = valore;
            return;
        }
    }
    m_parametri.append({ nome, valore });
}

void Richiesta::clear(const QString& nome)
{
    m_parametri.removeIf([&](const auto& p) { return p.first == nome; });
}

QString Richiesta::value(const QString& nome) const
{
    for (const auto& p : m_parametri) {
        if (p.first == nome)
            return p.second;
    }
    return {};
}

bool Richiesta::contains(const QString& nome) const
{
    return std::any_of(m_parametri.cbegin(), m_parametri.cend(), [&](const auto& p) { return p.first == nome; });
}

QByteArray Richiesta::toForm() const
{
    QByteArray out;
    for (const auto& [nome, valore] : m_parametri) {
        // The separator goes only between pairs: a = "1" and b = "x y" give a=1&b=x%20y.
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(nome);
        out += '=';
        out += QUrl::toPercentEncoding(valore);
    }
    return out;
}
