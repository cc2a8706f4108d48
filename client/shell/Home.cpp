/*
 * Keeps the menu's open or closed state and the window's size in layout units, and owns the
 * content stack, the menu and the notice, which live as its child objects.
 */
#include "Home.h"

#include "Densita.h"
#include "Menu.h"
#include "Navigatore.h"

Home::Home(
    std::function<void()> esci, std::function<void(const QUrl&)> browser, const QString& paginaSocial, QObject* parent)
    : QObject(parent)
    , m_rightNav(new Navigatore(this))
    , m_menu(new Menu(this, std::move(esci), std::move(browser), paginaSocial, this))
    , m_avviso(new Avviso(this))
{
}

void Home::setState(const QString& state)
{
    // Any text but these two is ignored, so a QML write cannot bring in a third state.
    if (state == m_state || (state != QLatin1String("normal") && state != QLatin1String("menu")))
        return;
    m_state = state;
    emit stateChanged();
}

void Home::apri()
{
    setState(m_state == QLatin1String("menu") ? QStringLiteral("normal") : QStringLiteral("menu"));
}

void Home::init(int larghezzaPixel, int altezzaPixel, double dpi)
{
    if (larghezzaPixel <= 0 || altezzaPixel <= 0)
        return;
    const int larghezza = Densita::inUnita(larghezzaPixel, dpi);
    const int altezza = Densita::inUnita(altezzaPixel, dpi);
    // A density class of 320 gives 2 pixels per unit.
    const double scala = Densita::classe(dpi) / 160.0;
    if (larghezza == m_larghezza && altezza == m_altezza && scala == m_scala)
        return;
    m_larghezza = larghezza;
    m_altezza = altezza;
    m_scala = scala;
    emit dimensioniChanged();
}
