/*
 * Gives a screen its application context, its requests and its unsaved-changes check. setApp()
 * must succeed first: it creates the service object, and until then sends and message boxes do
 * nothing. Each send gets the session's parameters and, where the caller gave no fault callback,
 * one that ends in mostraGuasto(). The form is compared with a stored copy of modulo(), set by
 * fissaModulo() and adjusted by dalServizio().
 */
#include "Schermata.h"

#include "Avviso.h"
#include "ContestoApp.h"
#include "Decimale.h"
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
    // An object of the wrong type leaves the screen unset, so a later call can still supply the
    // application.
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
    // m_contesto is a raw pointer to the same object as m_app. Only m_app clears itself when the
    // application is destroyed, so it decides whether the other may be used.
    return m_app ? m_contesto : nullptr;
}

void Schermata::setDati(const QVariantMap& dati)
{
    if (dati == m_dati)
        return;
    m_dati = dati;
    // The subclass hook runs before the signal, so listeners find the screen already updated for
    // the new record.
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

void Schermata::invia(Richiesta& richiesta, const FileInvio& file, const QString& indirizzo,
    Servizio::SuRisultato suRisultato, Servizio::SuGuasto suGuasto, const Servizio::Opzioni& opzioni)
{
    ContestoApp* c = contesto();
    if (!c || !m_service)
        return;
    c->impostaSessione(richiesta);
    if (!suGuasto)
        suGuasto = [this](const Guasto& guasto) { mostraGuasto(guasto); };
    m_service->invia(richiesta, file, indirizzo, this, std::move(suRisultato), std::move(suGuasto), opzioni);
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
    // The check comes before the pop because popView() removes whatever is on top, not this screen
    // in particular.
    if (!nav || !nav->inCima(this))
        return false;
    nav->popView();
    return true;
}

void Schermata::mostraSalvato()
{
    if (ContestoApp* c = contesto(); c && c->avviso())
        c->avviso()->mostra(Config::MSG_005);
}

bool Schermata::modificheNonSalvate() const
{
    return m_moduloFissato && modulo() != *m_moduloFissato;
}

void Schermata::fissaModulo()
{
    m_moduloFissato = modulo();
}

void Schermata::fissaModulo(const QVariantMap& modulo)
{
    m_moduloFissato = modulo;
}

// Compares the form before and after the change and copies just the differing values into the
// stored form. If the user has edited a note and the service then assigns number "12", the number
// joins the stored form while the note still counts as unsaved.
void Schermata::dalServizio(const std::function<void()>& cambia)
{
    const QVariantMap prima = modulo();
    cambia();
    if (!m_moduloFissato)
        return;
    const QVariantMap dopo = modulo();
    for (auto it = dopo.cbegin(); it != dopo.cend(); ++it) {
        if (prima.value(it.key()) != it.value())
            m_moduloFissato->insert(it.key(), it.value());
    }
}

QString Schermata::cifra(const QString& testo)
{
    const std::optional<Decimale> valore = Decimale::leggi(testo);
    if (!valore)
        return testo;
    // The value without the zeros that only write its scale.
    QString t = valore->testo();
    // Zeros are cut only after a decimal point: "3.00" becomes "3." and then "3", while "100"
    // keeps its zeros.
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}
