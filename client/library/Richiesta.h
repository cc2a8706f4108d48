#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// A view's request object: named text parameters that stay set between sends until changed.
// A parameter cleared to nothing is not transmitted at all.
class Richiesta {
public:
    Richiesta() = default;

    // Sets a parameter; an empty value clears it.
    void set(const QString& nome, const QString& valore);
    void clear(const QString& nome);
    [[nodiscard]] QString value(const QString& nome) const;
    [[nodiscard]] bool contains(const QString& nome) const;
    // The parameters as they will travel, in the order they were first set.
    [[nodiscard]] const QList<std::pair<QString, QString>>& parametri() const { return m_parametri; }
    // The form-encoded body (UTF-8, every name and value percent-encoded).
    [[nodiscard]] QByteArray toForm() const;

    [[nodiscard]] QString action() const { return value(QStringLiteral("action")); }
    void setAction(const QString& action) { set(QStringLiteral("action"), action); }

private:
    QList<std::pair<QString, QString>> m_parametri;
};
