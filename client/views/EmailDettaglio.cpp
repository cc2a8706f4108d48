/*
 * Fills a mail form from the data the view was pushed with, lets the layout edit it, and sends it
 * as one request. The first activation copies the starting values into the fields; the setters
 * then change them, and the send reads them back. The flag for a send under way spans the request
 * and is cleared in both of its callbacks.
 */
#include "EmailDettaglio.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Navigatore.h"
#include "Risposta.h"
#include "Utente.h"

EmailDettaglio::EmailDettaglio(QObject* parent)
    : Schermata(parent)
{
}

// With `nomePDF` "Doc12" this gives "Doc12.PDF", while the subject filled in by init is plain
// "Doc12".
QString EmailDettaglio::nomeAllegato() const
{
    return dati().value(QStringLiteral("nomePDF")).toString() + QStringLiteral(".PDF");
}

void EmailDettaglio::init()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    setState(STATO_MODULO);
    if (m_riempito)
        return;
    // Set only once the context is there, so an activation without one leaves the filling to a
    // later call.
    m_riempito = true;
    const Utente* utente = c->utente();
    m_mittente = utente ? utente->getEmail() : QString();
    m_destinatario = dati().value(QStringLiteral("emailContatto")).toString();
    m_oggetto = dati().value(QStringLiteral("nomePDF")).toString();
    emit campiChanged();
}

void EmailDettaglio::inviaEmail()
{
    ContestoApp* c = contesto();
    if (!c || m_inInvio)
        return;
    // Raised before the request leaves, since the guard above relies on it to turn away a second
    // tap.
    setInInvio(true);
    m_xml.setAction(Config::ACTION_EM_SEND_FA);
    m_xml.set(QStringLiteral("idPDF"), dati().value(QStringLiteral("idPDF")).toString());
    m_xml.set(QStringLiteral("idContatto"), dati().value(QStringLiteral("idContatto")).toString());
    m_xml.set(QStringLiteral("mittente"), m_mittente);
    m_xml.set(QStringLiteral("destinatario"), m_destinatario);
    m_xml.set(QStringLiteral("cc"), m_cc);
    m_xml.set(QStringLiteral("copiaAMe"), m_copiaAMe ? QStringLiteral("1") : QStringLiteral("0"));
    m_xml.set(QStringLiteral("oggetto"), m_oggetto);
    m_xml.set(QStringLiteral("testo"), m_testo);
    invia(
        m_xml, c->session()->EMAIL_URL,
        [this](const Risposta& risposta) {
            setInInvio(false);
            // An accepted send echoes the action code; an answer with another code is shown as a
            // failure, using a default Guasto.
            if (risposta.returnCod() != Config::ACTION_EM_SEND_FA) {
                mostraGuasto(Guasto());
                return;
            }
            mostra(QStringLiteral("Info"), MSG_INVIATA);
        },
        [this](const Guasto& guasto) {
            setInInvio(false);
            mostraGuasto(guasto);
        });
}

void EmailDettaglio::annulla()
{
    if (ContestoApp* c = contesto())
        c->navigatore()->popView();
}

void EmailDettaglio::setInInvio(bool valore)
{
    if (valore == m_inInvio)
        return;
    m_inInvio = valore;
    emit inInvioChanged();
}

// `campo` is the member itself, changed in place. An equal value emits nothing, which keeps a
// two-way binding from echoing.
void EmailDettaglio::cambia(QString& campo, const QString& valore)
{
    if (valore == campo)
        return;
    campo = valore;
    emit campiChanged();
}

void EmailDettaglio::setMittente(const QString& valore)
{
    cambia(m_mittente, valore);
}

void EmailDettaglio::setDestinatario(const QString& valore)
{
    cambia(m_destinatario, valore);
}

void EmailDettaglio::setCc(const QString& valore)
{
    cambia(m_cc, valore);
}

void EmailDettaglio::setOggetto(const QString& valore)
{
    cambia(m_oggetto, valore);
}

void EmailDettaglio::setTesto(const QString& valore)
{
    cambia(m_testo, valore);
}

void EmailDettaglio::setCopiaAMe(bool valore)
{
    if (valore == m_copiaAMe)
        return;
    m_copiaAMe = valore;
    emit campiChanged();
}
