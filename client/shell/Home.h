#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "Avviso.h"
#include "Menu.h"
#include "Navigatore.h"
class QUrl;

// The navigation shell: the menu stack and the content stack side by side. In "normal" the menu
// has no width; in "menu" it slides in and pushes the content, which keeps the full window width,
// to the right. Above the content it draws the brief notices (`avviso`).
class Home : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(int larghezza READ larghezza NOTIFY dimensioniChanged)
    Q_PROPERTY(int altezza READ altezza NOTIFY dimensioniChanged)
    Q_PROPERTY(double scala READ scala NOTIFY dimensioniChanged)
    Q_PROPERTY(Navigatore* rightNav READ rightNav CONSTANT)
    Q_PROPERTY(Menu* menu READ menu CONSTANT)
    Q_PROPERTY(Avviso* avviso READ avviso CONSTANT)

public:
    Home(std::function<void()> esci, std::function<void(const QUrl&)> browser, const QString& paginaSocial,
        QObject* parent = nullptr);

    [[nodiscard]] QString state() const { return m_state; }
    void setState(const QString& state);
    [[nodiscard]] int larghezza() const { return m_larghezza; }
    [[nodiscard]] int altezza() const { return m_altezza; }
    // Pixels per layout unit: the density class over 160.
    [[nodiscard]] double scala() const { return m_scala; }
    [[nodiscard]] Navigatore* rightNav() const { return m_rightNav; }
    [[nodiscard]] Menu* menu() const { return m_menu; }
    [[nodiscard]] Avviso* avviso() const { return m_avviso; }

    // The menu button.
    Q_INVOKABLE void apri();
    // The window's size in pixels and the screen's dpi: the content stack's size in layout units.
    // Nothing happens while the shell is not on screen (no size yet).
    Q_INVOKABLE void init(int larghezzaPixel, int altezzaPixel, double dpi);

signals:
    void stateChanged();
    void dimensioniChanged();

private:
    QString m_state = QStringLiteral("normal");
    int m_larghezza = 0;
    int m_altezza = 0;
    double m_scala = 1;
    Navigatore* m_rightNav;
    Menu* m_menu;
    Avviso* m_avviso;
};
