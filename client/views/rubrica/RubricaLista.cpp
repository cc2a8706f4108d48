/*
 * Supplies the paged list with its endpoint, action, row element and search parameters, and
 * decides what a tapped row does. A tap either stores the record for createReturnObject and pops
 * the list, or pushes the editor with that record. The derived lists' idTipo goes into both the
 * query and new contacts.
 */
#include "RubricaLista.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Home.h"
#include "Navigatore.h"
#include "Richiesta.h"
#include "Risposta.h"

namespace {
const QString kDettaglio = QStringLiteral("RubricaDettaglio");
const QString kTipoId = QStringLiteral("tipoId");
const QString kTipologiaDati = QStringLiteral("tipologiaDati");

} // namespace

RubricaLista::RubricaLista(QObject* parent)
    : ListaPaginata(parent)
{
}

RubricaLista::RubricaLista(QObject* app, QObject* parent)
    : ListaPaginata(app, parent)
{
}

void RubricaLista::setDati(const QVariantMap& dati)
{
    if (dati == m_dati)
        return;
    m_dati = dati;
    emit datiChanged();
}

bool RubricaLista::isSelectedEvent() const
{
    return m_dati.value(QStringLiteral("isSelectedEvent")).toBool();
}

void RubricaLista::init()
{
    // The search box's Enter reaches avviaRicerca through the layout, once: nothing to register here.
    avviaRicerca();
}

void RubricaLista::listChangeHandler(int riga)
{
    const QVariantMap record = lista()->get(riga);
    if (record.isEmpty() || !contesto())
        return;
    if (isSelectedEvent()) {
        // A tap that reaches a list no longer on top (a second tap while it pops) must not pop
        // whatever view now is.
        Navigatore* nav = contesto()->navigatore();
        if (!nav || !nav->inCima(this))
            return;
        // The return object is complete before popView, because it is asked for during the pop.
        // The insert replaces any tipologiaDati the row already had.
        m_ritorno = record;
        m_ritorno.insert(kTipologiaDati, tipologiaDati());
        nav->popView();
        return;
    }
    apriDettaglio(record);
}

void RubricaLista::nuovoContatto()
{
    // Without an id in the record, the editor opens an empty form; tipoId alone picks its title
    // and the kind it saves.
    apriDettaglio({ { kTipoId, idTipo() } });
}

void RubricaLista::apriDettaglio(const QVariantMap& record)
{
    if (!contesto())
        return;
    // Busy is set only when push returns true, so a push that did not happen does not leave the
    // list waiting.
    if (contesto()->navigatore()->push(kDettaglio, record, true))
        setBusy(true);
}

QVariant RubricaLista::createReturnObject() const
{
    return m_ritorno;
}

QString RubricaLista::endpoint() const
{
    return contesto()->session()->RUBRICA_URL;
}

QString RubricaLista::action() const
{
    return Config::ACTION_CO_SHOW;
}

QString RubricaLista::rowElement() const
{
    return QStringLiteral("contatto");
}

QStringList RubricaLista::parametriRicerca() const
{
    return { QStringLiteral("ragSociale"), QStringLiteral("email") };
}

void RubricaLista::parametriAggiuntivi(Richiesta& xml) const
{
    // The query calls the kind idTipo, while contact records call the same value tipoId.
    xml.set(QStringLiteral("idTipo"), idTipo());
}

void RubricaLista::erroreRisposta(const Guasto& guasto)
{
    mostraGuasto(guasto);
}
