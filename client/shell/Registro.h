#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The screens that exist, in one table: each one's name, which is also the QML type of its layout
// in this module, and whether the content stack keeps its instance while another view covers it.
// The shell builds the views from it, the content stack asks it what it may push and what to
// keep, and the menu and the screens show an entry, button or action that opens a screen only
// when that screen is in it. A screen becomes reachable by being added here.
class Registro : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Schermo {
        const char* nome;
        bool restaViva;
    };

    explicit Registro(QObject* parent = nullptr);

    // The screen of that name; null when no such screen exists.
    [[nodiscard]] static const Schermo* trova(const QString& nome);
    // Every screen's name, in the table's order.
    [[nodiscard]] static QStringList nomi();

    // For the layouts: whether the screen of that name exists.
    Q_INVOKABLE bool esiste(const QString& nome) const { return trova(nome) != nullptr; }
};
