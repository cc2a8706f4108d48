/*
 * Supplies the paged search of the base class with its endpoint, action and search fields, and
 * decides what a tapped row does. The handed dati select the mode: as a picker, the list stores
 * the tapped record, pops itself and returns the record through createReturnObject; otherwise it
 * pushes the editor.
 */
#include "ListinoLista.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Navigatore.h"

ListinoLista::ListinoLista(QObject* parent)
    : ListaPaginata(parent)
{
}

ListinoLista::ListinoLista(QObject* app, QObject* parent)
    : ListaPaginata(app, parent)
{
}

void ListinoLista::setDati(const QVariantMap& dati)
{
    if (dati == m_dati)
        return;
    m_dati = dati;
    emit datiChanged();
}

bool ListinoLista::isSelectedEvent() const
{
    return m_dati.value(QStringLiteral("isSelectedEvent")).toBool();
}

void ListinoLista::init()
{
    avviaRicerca();
}

void ListinoLista::apriDettaglio(int riga)
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    Navigatore* nav = c->navigatore();
    // A tap that reaches a list no longer on top (a second tap while it pops) must not act on
    // whatever view now is.
    if (!nav || !nav->inCima(this))
        return;
    // With riga -1 the record stays empty, which the editor takes as a new entry; a real row
    // without a record must therefore stop here.
    const QVariantMap record = riga >= 0 ? lista()->get(riga) : QVariantMap();
    if (riga >= 0 && record.isEmpty())
        return;
    if (isSelectedEvent()) {
        // Stored before popView, because the pop asks for it.
        m_ritorno = record;
        if (!m_ritorno.isEmpty())
            m_ritorno.insert(QStringLiteral("tipologiaDati"), TIPOLOGIA);
        nav->popView();
        return;
    }
    nav->push(QStringLiteral("ListinoDettaglio"), record, true);
}

QVariant ListinoLista::createReturnObject() const
{
    return m_ritorno;
}

QString ListinoLista::endpoint() const
{
    return contesto()->session()->LISTINO_URL;
}

QString ListinoLista::action() const
{
    return Config::ACTION_LS_LIST;
}

QStringList ListinoLista::parametriRicerca() const
{
    return { QStringLiteral("descrizione"), QStringLiteral("testo") };
}
