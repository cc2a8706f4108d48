#include "Schermata.h"

#include "ContestoApp.h"
#include "MessageBox.h"
#include "Navigatore.h"

Schermata::Schermata(QObject* parent)
    : QObject(parent)
{
}

Schermata::~Schermata() = default;

void Schermata::setApp(QObject* app)
{
    if (m_app || !app)
        return;
    auto* contesto = qobject_cast<ContestoApp*>(app);
    if (!contesto)
        return;
    m_app = app;
    m_contesto = contesto;
    m_service = contesto->creaServizio(this);
    appImpostata();
    emit appChanged();
}

ContestoApp* Schermata::contesto() const
{
    return m_app ? m_contesto : nullptr;
}

void Schermata::setDati(const QVariantMap& dati)
{
    if (dati == m_dati)
        return;
    m_dati = dati;
    datiImpostati();
    emit datiChanged();
}

void Schermata::setState(const QString& state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
}

void Schermata::invia(Richiesta& richiesta, const QString& indirizzo, Servizio::SuRisultato suRisultato,
    Servizio::SuGuasto suGuasto, const Servizio::Opzioni& opzioni)
{
    inviaSu(m_service, richiesta, indirizzo, std::move(suRisultato), std::move(suGuasto), opzioni);
}

void Schermata::inviaSu(Servizio* servizio, Richiesta& richiesta, const QString& indirizzo,
    Servizio::SuRisultato suRisultato, Servizio::SuGuasto suGuasto, const Servizio::Opzioni& opzioni)
{
    ContestoApp* c = contesto();
    if (!c || !servizio)
        return;
    c->impostaSessione(richiesta);
    if (!suGuasto)
        suGuasto = [this](const Guasto& guasto) { mostraGuasto(guasto); };
    servizio->invia(richiesta, indirizzo, this, std::move(suRisultato), std::move(suGuasto), opzioni);
}

void Schermata::mostraGuasto(const Guasto& guasto, const QString& titolo, const QString& generico)
{
    mostra(titolo, guasto.testo(generico));
}

void Schermata::mostra(const QString& titolo, const QString& testo)
{
    if (ContestoApp* c = contesto())
        MessageBox::show(c->messageBoxes(), MessageBox::MB_OK, titolo, testo);
}

bool Schermata::tornaAllaLista()
{
    ContestoApp* c = contesto();
    Navigatore* nav = c ? c->navigatore() : nullptr;
    if (!nav || !nav->inCima(this))
        return false;
    nav->popView();
    return true;
}
