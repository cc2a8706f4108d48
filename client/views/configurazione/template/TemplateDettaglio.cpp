/*
 * Shows one template's sample page and lets the user confirm it as the default. The record in dati
 * drives both: init turns its id into the page address for the inherited preview, and salva sends
 * the id and document kind. One flag, inConferma, spans the request from sending to either
 * callback.
 */
#include "TemplateDettaglio.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Risposta.h"

TemplateDettaglio::TemplateDettaglio(QObject* parent)
    : PreviewDocumento(parent)
{
}

QString TemplateDettaglio::nome() const
{
    return dati().value(QStringLiteral("nome")).toString();
}

bool TemplateDettaglio::predefinito() const
{
    // Compared as text, so a record without the field counts as not the default.
    return dati().value(QStringLiteral("predefinito")).toString() == u"1";
}

QString TemplateDettaglio::indirizzoPagina() const
{
    const ContestoApp* c = contesto();
    if (!c)
        return {};
    return c->session()->indirizzoTemplate(
        c->token(), c->idUtenteInLavorazione(), dati().value(QStringLiteral("id")).toString());
}

void TemplateDettaglio::init()
{
    // The preview loads what its record names as the page's address.
    datiModificabili().insert(QStringLiteral("baseUrl"), indirizzoPagina());
    // Runs last, since it loads the address just written into the record.
    PreviewDocumento::init();
}

void TemplateDettaglio::salva()
{
    ContestoApp* c = contesto();
    // A second tap during a confirm sends nothing.
    if (!c || m_inConferma)
        return;
    setInConferma(true);
    m_xml.setAction(Config::ACTION_TP_DEFAULT);
    m_xml.set(QStringLiteral("idModello"), dati().value(QStringLiteral("id")).toString());
    m_xml.set(QStringLiteral("idTipoDocumento"), dati().value(QStringLiteral("idTipoDocumento")).toString());
    invia(
        m_xml, c->session()->TEMPLATE_URL,
        [this](const Risposta& risposta) {
            setInConferma(false);
            // An answer with another code does not confirm the change, so the failure is shown and
            // the page stays open.
            if (risposta.returnCod() != Config::ACTION_TP_DEFAULT) {
                mostraGuasto(Guasto());
                return;
            }
            tornaAllaLista();
        },
        [this](const Guasto& guasto) {
            setInConferma(false);
            setState(STATO_MOSTRATO);
            mostraGuasto(guasto);
        },
        // The confirm button waits on its own; the page stays usable.
        { .attesa = false });
}

void TemplateDettaglio::setInConferma(bool valore)
{
    if (valore == m_inConferma)
        return;
    m_inConferma = valore;
    emit inConfermaChanged();
}
