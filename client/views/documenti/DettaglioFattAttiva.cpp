/*
 * Adds to the shared document editor what a sales invoice or proforma needs of its own. The type
 * code decides the title, the menu and which number is asked for, while both kinds use the same
 * service actions. A new or converted document goes through preparaNuovo, which sets the
 * percentages and sends a number request; the answer then fills number, date, note and default
 * payment method. Print and e-mail work from the PDF's id, whereas the e-invoice works from the
 * saved document's id and refuses to run over unsaved changes.
 */
#include "DettaglioFattAttiva.h"

#include "Condivisione.h"
#include "Config.h"
#include "ContestoApp.h"
#include "Elemento.h"
#include "FormatoData.h"
#include "Risposta.h"
#include "Utente.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
const QString kIsProforma = QStringLiteral("isProforma");
const QString kIdPagamento = QStringLiteral("idPagamento");
const QString kEmail = QStringLiteral("email");
} // namespace

DettaglioFattAttiva::DettaglioFattAttiva(QObject* parent)
    : DettaglioDocumento(parent)
{
}

// While this constructor runs, a virtual method reached from either setter resolves to this
// class's version, not to that of a class derived from it.
DettaglioFattAttiva::DettaglioFattAttiva(QObject* app, const QVariantMap& dati, QObject* parent)
    : DettaglioFattAttiva(parent)
{
    setDati(dati);
    setApp(app);
}

void DettaglioFattAttiva::appImpostata()
{
    DettaglioDocumento::appImpostata();
    // Number requests need this service, so none can go out before the app is set. Having its own
    // service keeps the latest-wins rule of the number from touching loads, saves or
    // recalculations.
    m_nuovoNumero = contesto()->creaServizio(this);
}

const DettaglioDocumento::Controparte& DettaglioFattAttiva::controparte() const
{
    // The values are matched to the fields of Controparte by position. All seven are strings, so a
    // swapped pair would still compile.
    static const Controparte cliente {
        QStringLiteral("Cliente"),
        QStringLiteral("RubricaClientiLista"),
        QStringLiteral("rubricaClienti"),
        QStringLiteral("destinatarioIdRubrica"),
        QStringLiteral("destinatario"),
        QStringLiteral("idDestinatario"),
        QStringLiteral("Il 'Cliente' è obbligatorio"),
    };
    return cliente;
}

QString DettaglioFattAttiva::tipoIniziale() const
{
    // Anything but the text "true" means an invoice, including a record without the key, whose
    // value reads as an empty string.
    return dati().value(kIsProforma).toString() == QLatin1String("true") ? TIPO_PROFORMA : TIPO_FATTURA;
}

QString DettaglioFattAttiva::titolo() const
{
    return tipodoc() == TIPO_PROFORMA ? QStringLiteral("Proforma") : QStringLiteral("Fattura");
}

QString DettaglioFattAttiva::labelLiquidato() const
{
    return tipodoc() == TIPO_PROFORMA ? QStringLiteral("Fatt. emessa") : QStringLiteral("Saldata");
}

QStringList DettaglioFattAttiva::vociMenu() const
{
    // The kinds differ only at the ends of the list: a proforma has the conversion before these
    // six entries, an invoice has the e-invoice after them.
    QStringList voci { B_ANTEPRIMA, B_CANCELLA, B_SALVA, B_ALLEGATI, B_EMAIL, B_STAMPA };
    // Only a proforma can become an invoice; an invoice never becomes a proforma again.
    if (tipodoc() == TIPO_PROFORMA)
        voci.prepend(B_CREA_FATTURA);
    // A proforma is no fiscal document: only an invoice is issued as an e-invoice.
    if (tipodoc() == TIPO_FATTURA)
        voci.append(B_FATTURA_ELETTRONICA);
    return voci;
}

const DettaglioDocumento::Azioni& DettaglioFattAttiva::azioni() const
{
    // One set of codes serves both kinds, so the kind has to travel as a parameter of the request.
    static const Azioni fattura { Config::ACTION_FA_LOAD, Config::ACTION_FA_SAVE_GEN, Config::ACTION_FA_CANCEL,
        Config::ACTION_FA_NUMERO };
    return fattura;
}

void DettaglioFattAttiva::esegui(const QString& voce)
{
    if (voce == B_CREA_FATTURA)
        proformaToFattura();
    else if (voce == B_EMAIL)
        inviaEmail();
    else if (voce == B_STAMPA)
        stampa();
    else if (voce == B_FATTURA_ELETTRONICA)
        fatturaElettronica();
    else
        DettaglioDocumento::esegui(voce);
}

void DettaglioFattAttiva::preparaNuovo()
{
    // Without a user the percentages stay as they are, but the number is still requested.
    if (const Utente* u = contesto()->utente()) {
        impostaPercentuali(
            u->getInpsPercentuale(), u->getCassaPercentuale(), u->getRaPercentuale(), u->getRpPercentuale());
    }
    getNuovoNumFattura();
}

void DettaglioFattAttiva::getNuovoNumFattura()
{
    ContestoApp* c = contesto();
    // Copied into the answer's callback, because the element to read there is looked up by the
    // action that was sent.
    const QString azione = azioni().numero;
    m_xmlNumFattura.setAction(azione);
    // The number of the kind the document is now.
    m_xmlNumFattura.set(QStringLiteral("tipoDoc"), tipodoc());
    // The number follows the year of the date the document will carry: today, as the phone sees it.
    m_xmlNumFattura.set(QStringLiteral("data"), FormatoData::formatta(c->adesso().date()));
    // Only the latest number request names a number the document may still take.
    inviaSu(
        m_nuovoNumero, m_xmlNumFattura, c->session()->DOCUMENTI_URL,
        [this, azione](const Risposta& risposta) {
            dalServizio([&] { numeroRicevuto(risposta.elemento(elementoDocumento(azione).toLatin1().constData())); });
        },
        [this](const Guasto& guasto) { mostraGuasto(guasto, QStringLiteral("Info")); },
        { .tipo = QStringLiteral("numero"), .ultimaVince = true });
}

void DettaglioFattAttiva::numeroRicevuto(const Elemento& documento)
{
    // Date and number are overwritten whatever they held when the answer arrives.
    m_dataFattura = FormatoData::formatta(contesto()->adesso().date());
    m_numero = documento.testo("numero");
    // The service's note only fills a gap: a proforma converted with a note of its own keeps it.
    if (m_nota.isEmpty())
        m_nota = documento.testo("nota");
    emit campiChanged();
    impostaPagamentoDa(QStringLiteral("isDefault"), QStringLiteral("true"));
}

void DettaglioFattAttiva::leggiDocumento(const Elemento& documento)
{
    DettaglioDocumento::leggiDocumento(documento);
    m_emailCliente = documento.testo("destinatarioEmail");
    // emailCliente notifies through this signal, and the address is set only after the base has
    // read its part, so it has to be announced here.
    emit controparteChanged();
    const QString idPagamento = documento.testo(kIdPagamento);
    // A document without a payment id, or with one the session's list lacks, leaves the current
    // choice untouched.
    if (pagamentoDalDocumento() && !idPagamento.isEmpty())
        impostaPagamentoDa(QStringLiteral("data"), idPagamento);
}

void DettaglioFattAttiva::controparteScelta(const QVariantMap& contatto)
{
    // Stored before the base call because this method emits no signal of its own.
    m_emailCliente = contatto.value(kEmail).toString();
    DettaglioDocumento::controparteScelta(contatto);
}

QVariantMap DettaglioFattAttiva::campiPropri() const
{
    // Only the id counts as a field; a different label under the same id is no unsaved change.
    // With nothing chosen the value is "-1".
    return { { kIdPagamento, m_idPagamento } };
}

void DettaglioFattAttiva::impostaPagamento(const QString& id, const QString& label)
{
    if (id == m_idPagamento && label == m_desPagamento)
        return;
    m_idPagamento = id;
    m_desPagamento = label;
    emit pagamentoChanged();
}

void DettaglioFattAttiva::impostaPagamentoDa(const QString& campo, const QString& valore)
{
    // The last entry that matches wins; none leaves the choice as it is.
    const QVariantList pagamenti = contesto()->session()->pagamenti();
    // Walking backwards makes the first hit the last match: with defaults at positions 0 and 2,
    // position 2 is taken. On an empty list the signed index starts at -1 and the loop is skipped.
    for (qsizetype i = pagamenti.size() - 1; i >= 0; --i) {
        const QVariantMap voce = pagamenti.at(i).toMap();
        if (voce.value(campo).toString() == valore) {
            impostaPagamento(
                voce.value(QStringLiteral("data")).toString(), voce.value(QStringLiteral("label")).toString());
            return;
        }
    }
}

void DettaglioFattAttiva::proformaToFattura()
{
    setAzioniAperte(false);
    // Asking the menu again covers calls that do not come from it. After a conversion the type is
    // invoice and the entry is gone, so a second call does nothing.
    if (contesto() && vociMenu().contains(B_CREA_FATTURA))
        converti(TIPO_FATTURA);
}

void DettaglioFattAttiva::converti(const QString& tipo)
{
    // The type must change first, since the number request started by preparaNuovo sends
    // tipodoc(). That call only starts the request; number, date and payment method follow in
    // numeroRicevuto.
    setTipodoc(tipo);
    rendiNuovo();
    preparaNuovo();
    // Keeps the handed record in step with the new kind, as tipoIniziale reads this same key. The
    // record is edited in place, hence the signal emitted by hand.
    datiModificabili().insert(kIsProforma, tipo == TIPO_PROFORMA ? QStringLiteral("true") : QStringLiteral("false"));
    emit datiChanged();
}

QString DettaglioFattAttiva::indirizzoStampa() const
{
    const ContestoApp* c = contesto();
    if (!c || idPDF().isEmpty())
        return {};
    return c->session()->indirizzoStampa(c->token(), c->idUtenteInLavorazione(), idPDF());
}

void DettaglioFattAttiva::stampa()
{
    setAzioniAperte(false);
    const QString indirizzo = indirizzoStampa();
    if (!indirizzo.isEmpty())
        QDesktopServices::openUrl(QUrl(indirizzo));
}

void DettaglioFattAttiva::inviaEmail()
{
    setAzioniAperte(false);
    // Without a PDF there is nothing to attach, so the menu closes and no view opens.
    if (idPDF().isEmpty())
        return;
    apri(QStringLiteral("EmailDettaglio"),
        { { QStringLiteral("idPDF"), idPDF() }, { QStringLiteral("idContatto"), idCliente() },
            { QStringLiteral("nomePDF"), nomePDF() }, { QStringLiteral("emailContatto"), m_emailCliente } });
}

QVariantMap DettaglioFattAttiva::datiAllegati() const
{
    QVariantMap d = DettaglioDocumento::datiAllegati();
    d.insert(QStringLiteral("idPDF"), idPDF());
    return d;
}

void DettaglioFattAttiva::fatturaElettronica()
{
    setAzioniAperte(false);
    ContestoApp* c = contesto();
    // The type is checked here as well as in the menu, because the method can be invoked directly;
    // a proforma ends here without a message.
    if (!c || idDocumento().isEmpty() || tipodoc() != TIPO_FATTURA)
        return;
    // The file is made from the invoice the service holds, never from what is only on screen.
    if (modificheNonSalvate()) {
        mostra(QStringLiteral("Info"), QStringLiteral("Salva la fattura prima di creare la fattura elettronica."));
        return;
    }
    m_xmlFatturaElettronica.setAction(Config::ACTION_FA_FATTURAPA);
    m_xmlFatturaElettronica.set(QStringLiteral("idDocumento"), idDocumento());
    invia(
        m_xmlFatturaElettronica, c->session()->DOCUMENTI_URL,
        [this](const Risposta& risposta) { fileRicevuto(risposta.elemento("fatturaElettronica")); },
        [this](const Guasto& guasto) { mostraGuasto(guasto); });
}

void DettaglioFattAttiva::fileRicevuto(const Elemento& file)
{
    const QString nome = file.testo("nomeFile");
    const QString contenuto = file.testo("contenuto");
    ContestoApp* c = contesto();
    // An answer lacking either the name or the content counts as a failure, and nothing is handed
    // over.
    if (!c || nome.isEmpty() || contenuto.isEmpty()) {
        mostra(QStringLiteral("Attenzione"), Config::MSG_000);
        return;
    }
    const Condivisione::Esito esito
        = c->condivisione()->condividi(nome, contenuto.toUtf8(), QStringLiteral("application/xml"));
    if (!esito.ok) {
        mostra(QStringLiteral("Attenzione"), esito.errore);
        return;
    }
    // The two-argument arg() fills both places in one pass, so a "%2" inside the file name would
    // not be replaced by the path.
    mostra(QStringLiteral("Fattura elettronica"),
        QStringLiteral("La fattura elettronica %1 è stata salvata in:\n%2").arg(nome, esito.percorso));
}
