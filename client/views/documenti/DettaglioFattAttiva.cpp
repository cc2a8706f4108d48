#include "DettaglioFattAttiva.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Elemento.h"
#include "FormatoData.h"
#include "FormatoNumerico.h"
#include "MessageBox.h"
#include "MessageBoxEvent.h"
#include "Navigatore.h"
#include "Utente.h"

#include <QDesktopServices>
#include <QJSValue>
#include <QUrl>

namespace {
const QString kAttenzione = QStringLiteral("Attenzione");
const QString kInfo = QStringLiteral("Info");
const QString kTipologiaDati = QStringLiteral("tipologiaDati");
const QString kRubricaClienti = QStringLiteral("rubricaClienti");
const QString kIsProforma = QStringLiteral("isProforma");
const QString kId = QStringLiteral("id");

// Parameters of the document's requests.
const QString kTipodoc = QStringLiteral("tipodoc");
const QString kTipoDoc = QStringLiteral("tipoDoc");
const QString kIdDocumento = QStringLiteral("idDocumento");
const QString kItem = QStringLiteral("item");
const QString kIdDestinatario = QStringLiteral("idDestinatario");
const QString kIdPagamento = QStringLiteral("idPagamento");
const QString kDestinatarioIdRubrica = QStringLiteral("destinatarioIdRubrica");
const QString kNumero = QStringLiteral("numero");
const QString kData = QStringLiteral("data");
const QString kDataScadenza = QStringLiteral("mittenteDataScadenza");
const QString kOggetto = QStringLiteral("oggetto");
const QString kLiquidato = QStringLiteral("mittenteLiquidato");
const QString kNota = QStringLiteral("nota");
const QString kInpsPercentuale = QStringLiteral("inpsPercentuale");
const QString kCassaPercentuale = QStringLiteral("cassaPercentuale");
const QString kRaPercentuale = QStringLiteral("raPercentuale");
const QString kRpPercentuale = QStringLiteral("rpPercentuale");

const QString kOperazioneFallita = QStringLiteral("Operazione fallita");
const QString kConteggiFalliti = QStringLiteral("Aggiornamento conteggi fallito");
const QString kNumeroModificato = QStringLiteral("Il numero documento è stato modificato perchè già utilizzato");

// What a percentage input reads once a value has been written into it: writing what it already
// reads changes nothing; anything else is shown in the input's form, which may read differently
// ("4.00" reads "4"). The request must carry what the user sees.
QString comeInput(const QString& attuale, const QString& valore)
{
    if (valore == attuale)
        return attuale;
    const QString mostrato = FormatoNumerico::formatta(valore, FormatoNumerico::Percentuale, false);
    return FormatoNumerico::leggi(mostrato, FormatoNumerico::Percentuale);
}

// A returned object as a map, whether it comes from C++ or from a QML function.
QVariantMap comeMappa(const QVariant& valore)
{
    if (valore.metaType() == QMetaType::fromType<QJSValue>())
        return valore.value<QJSValue>().toVariant().toMap();
    return valore.toMap();
}

} // namespace

DettaglioFattAttiva::DettaglioFattAttiva(QObject* parent)
    : Schermata(parent)
    , m_tabella(new RigheDocumentoModel(this))
{
    // Every change of the lines by the user is the service's to recalculate.
    connect(m_tabella, &RigheDocumentoModel::righeModificate, this, &DettaglioFattAttiva::aggiornaImporti);
}

DettaglioFattAttiva::DettaglioFattAttiva(QObject* app, const QVariantMap& dati, QObject* parent)
    : DettaglioFattAttiva(parent)
{
    setDati(dati);
    setApp(app);
}

void DettaglioFattAttiva::appImpostata()
{
    m_conteggi = contesto()->creaServizio(this);
    m_nuovoNumero = contesto()->creaServizio(this);
    m_tabella->setApp(app());
}

void DettaglioFattAttiva::datiImpostati()
{
    // The kind shows in the title from the start; once prepared, only a conversion changes it.
    if (!m_preparato)
        setTipodoc(dati().value(kIsProforma).toString() == QLatin1String("true") ? TIPO_PROFORMA : TIPO_FATTURA);
}

QString DettaglioFattAttiva::titolo() const
{
    return m_tipodoc == TIPO_PROFORMA ? QStringLiteral("Proforma") : QStringLiteral("Fattura");
}

QString DettaglioFattAttiva::labelLiquidato() const
{
    return m_tipodoc == TIPO_PROFORMA ? QStringLiteral("Fatt. emessa") : QStringLiteral("Saldata");
}

QStringList DettaglioFattAttiva::vociMenu() const
{
    QStringList voci { B_ANTEPRIMA, B_CANCELLA, B_SALVA, B_ALLEGATI, B_EMAIL, B_STAMPA };
    // Only a proforma can become an invoice; an invoice never becomes a proforma again.
    if (m_tipodoc == TIPO_PROFORMA)
        voci.prepend(B_CREA_FATTURA);
    return voci;
}

void DettaglioFattAttiva::setAzioniAperte(bool aperte)
{
    if (aperte == m_azioniAperte)
        return;
    m_azioniAperte = aperte;
    emit azioniAperteChanged();
}

void DettaglioFattAttiva::init()
{
    if (!contesto() || m_preparato)
        return;
    m_preparato = true;
    // The kind goes into both request objects, where it stays for every later send.
    setTipodoc(dati().value(kIsProforma).toString() == QLatin1String("true") ? TIPO_PROFORMA : TIPO_FATTURA);
    const QString id = dati().value(kId).toString();
    if (!id.isEmpty()) {
        setIdentita(id, m_idPDF, m_nomePDF);
        m_xml.set(kIdDocumento, id);
        inviaDocumento(Config::ACTION_FA_LOAD, [this](const Risposta& risposta) {
            const Elemento fattura = risposta.elemento("fattura");
            // A load answer without its document would show an empty form under the document's
            // id, which the next save would store over it; the editor stays waiting instead.
            if (fattura.isNull()) {
                mostra(kAttenzione, kOperazioneFallita);
                return;
            }
            leggiDocumento(fattura);
            fissaModulo();
            setState(STATO_FATTURA);
        });
        return;
    }
    setState(STATO_FATTURA);
    preparaNuovaFattura();
    fissaModulo();
}

void DettaglioFattAttiva::setTipodoc(const QString& tipodoc)
{
    if (m_preparato) {
        m_xml.set(kTipodoc, tipodoc);
        m_xmlNumFattura.set(kTipoDoc, tipodoc);
    }
    if (tipodoc == m_tipodoc)
        return;
    m_tipodoc = tipodoc;
    emit tipoChanged();
}

void DettaglioFattAttiva::preparaNuovaFattura()
{
    if (const Utente* u = contesto()->utente()) {
        impostaPercentuali(
            u->getInpsPercentuale(), u->getCassaPercentuale(), u->getRaPercentuale(), u->getRpPercentuale());
    }
    getNuovoNumFattura();
}

void DettaglioFattAttiva::getNuovoNumFattura()
{
    ContestoApp* c = contesto();
    m_xmlNumFattura.setAction(Config::ACTION_FA_NUMERO);
    // The number follows the year of the date the document will carry: today, as the phone sees it.
    m_xmlNumFattura.set(kData, FormatoData::formatta(c->adesso().date()));
    // Only the latest number request names a number the document may still take.
    inviaSu(
        m_nuovoNumero, m_xmlNumFattura, c->session()->DOCUMENTI_URL,
        [this](const Risposta& risposta) { dalServizio([&] { numeroRicevuto(risposta); }); },
        [this](const Guasto& guasto) { mostraGuasto(guasto, kInfo); },
        { .tipo = QStringLiteral("numero"), .ultimaVince = true });
}

void DettaglioFattAttiva::numeroRicevuto(const Risposta& risposta)
{
    const Elemento fattura = risposta.elemento("fattura");
    m_dataFattura = FormatoData::formatta(contesto()->adesso().date());
    m_numero = fattura.testo("numero");
    if (m_nota.isEmpty())
        m_nota = fattura.testo("nota");
    emit campiChanged();
    impostaPagamentoDa(QStringLiteral("isDefault"), QStringLiteral("true"));
}

void DettaglioFattAttiva::inviaDocumento(const QString& azione, Servizio::SuRisultato suRisultato)
{
    m_xml.setAction(azione);
    invia(m_xml, contesto()->session()->DOCUMENTI_URL, std::move(suRisultato),
        [this](const Guasto& guasto) { guastoDocumento(guasto, kOperazioneFallita); });
}

void DettaglioFattAttiva::guastoDocumento(const Guasto& guasto, const QString& rifiuto)
{
    // Every negative code is a refusal: none may pass for a load, a save or a deletion.
    if (guasto.tipo() == Guasto::Tipo::Rifiuto)
        mostraGuasto(guasto, kAttenzione, rifiuto);
    else
        mostraGuasto(guasto, kInfo);
}

void DettaglioFattAttiva::leggiDocumento(const Elemento& fattura)
{
    const Elemento pdf = fattura.figlio("pdf");
    const bool conPdf = pdf.contiene("id");
    const QString id = fattura.testo("id");
    setIdentita(
        id.isEmpty() ? m_idDocumento : id, conPdf ? pdf.testo("id") : m_idPDF, conPdf ? pdf.testo("value") : m_nomePDF);
    // A document whose contact has left the address book has no client to save it with.
    const QString idCliente = fattura.testo("destinatarioIdRubrica");
    m_idCliente = idCliente.isEmpty() ? QStringLiteral("-1") : idCliente;
    m_ragSociale = fattura.testo("destinatario");
    m_emailCliente = fattura.testo("destinatarioEmail");
    emit clienteChanged();
    m_tabella->carica(fattura.figlio("items").figli("item"));
    leggiTotali(fattura);
    impostaPercentuali(fattura.testo(kInpsPercentuale), fattura.testo(kCassaPercentuale), fattura.testo(kRaPercentuale),
        fattura.testo(kRpPercentuale));
    m_nota = fattura.testo(kNota);
    m_numero = fattura.testo(kNumero);
    m_dataFattura = fattura.testo(kData);
    m_dataScadenza = fattura.testo(kDataScadenza);
    m_oggetto = fattura.testo(kOggetto);
    m_liquidato = fattura.testo(kLiquidato) == QLatin1String("1");
    emit campiChanged();
    const QString idPagamento = fattura.testo(kIdPagamento);
    if (!idPagamento.isEmpty())
        impostaPagamentoDa(QStringLiteral("data"), idPagamento);
    m_allegati.clear();
    for (const Elemento& file : fattura.figlio("allegati").figli("file"))
        m_allegati.append(file.toVariantMap());
}

void DettaglioFattAttiva::leggiSalvataggio(const Elemento& fattura)
{
    const Elemento pdf = fattura.figlio("pdf");
    const QString id = fattura.testo("id");
    // A save answer that lacks an element leaves what the editor had: an emptied id would make the
    // next save store a second document.
    setIdentita(id.isEmpty() ? m_idDocumento : id, pdf.contiene("id") ? pdf.testo("id") : m_idPDF,
        pdf.contiene("value") ? pdf.testo("value") : m_nomePDF);
    m_xml.set(kIdDocumento, m_idDocumento);
    if (fattura.contiene("numero")) {
        m_numero = fattura.testo(kNumero);
        emit campiChanged();
        if (m_numero != m_oldNumDoc)
            mostra(kAttenzione, kNumeroModificato);
    }
}

void DettaglioFattAttiva::leggiTotali(const Elemento& origine)
{
    const std::pair<const char*, QString*> campi[] = {
        { "competenzeTotale", &m_importoTotale },
        { "inpsPrevidenziale", &m_inpsImporto },
        { "cassaPrevidenziale", &m_cassaImporto },
        { "imponibile", &m_imponibile },
        { "importoIva", &m_iva },
        { "ritAcconto", &m_raImporto },
        { "ritPrevidenziale", &m_rpImporto },
        { "totale", &m_totale },
        { "nettoAPagare", &m_nettoAPagare },
    };
    // A figure the answer lacks keeps the one shown.
    for (const auto& [nome, campo] : campi) {
        if (origine.contiene(nome))
            *campo = origine.testo(nome);
    }
    emit totaliChanged();
}

void DettaglioFattAttiva::impostaPercentuali(
    const QString& inps, const QString& cassa, const QString& ra, const QString& rp)
{
    m_inpsPercentuale = comeInput(m_inpsPercentuale, inps);
    m_cassaPercentuale = comeInput(m_cassaPercentuale, cassa);
    m_raPercentuale = comeInput(m_raPercentuale, ra);
    m_rpPercentuale = comeInput(m_rpPercentuale, rp);
    emit percentualiChanged();
}

void DettaglioFattAttiva::modificaPercentuale(const QString& nome, const QString& valore)
{
    QString* campo = nome == kInpsPercentuale ? &m_inpsPercentuale
        : nome == kCassaPercentuale           ? &m_cassaPercentuale
        : nome == kRaPercentuale              ? &m_raPercentuale
        : nome == kRpPercentuale              ? &m_rpPercentuale
                                              : nullptr;
    if (!campo || *campo == valore)
        return;
    *campo = valore;
    emit percentualiChanged();
    aggiornaImporti();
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
    for (qsizetype i = pagamenti.size() - 1; i >= 0; --i) {
        const QVariantMap voce = pagamenti.at(i).toMap();
        if (voce.value(campo).toString() == valore) {
            impostaPagamento(
                voce.value(QStringLiteral("data")).toString(), voce.value(QStringLiteral("label")).toString());
            return;
        }
    }
}

QVariantMap DettaglioFattAttiva::modulo() const
{
    return {
        { QStringLiteral("tipodoc"), m_tipodoc },
        { QStringLiteral("idCliente"), m_idCliente },
        { kNumero, m_numero },
        { kData, m_dataFattura },
        { kDataScadenza, m_dataScadenza },
        { kOggetto, m_oggetto },
        { kNota, m_nota },
        { kLiquidato, m_liquidato },
        { kIdPagamento, m_idPagamento },
        { kItem, m_tabella->haTabella() ? m_tabella->item() : QString() },
        { kInpsPercentuale, cifra(m_inpsPercentuale) },
        { kCassaPercentuale, cifra(m_cassaPercentuale) },
        { kRaPercentuale, cifra(m_raPercentuale) },
        { kRpPercentuale, cifra(m_rpPercentuale) },
    };
}

void DettaglioFattAttiva::caricaDati()
{
    // A table emptied of its lines clears `item`, so the rows of an earlier send cannot travel again.
    if (m_tabella->haTabella())
        m_xml.set(kItem, m_tabella->item());
    m_xml.set(kInpsPercentuale, m_inpsPercentuale);
    m_xml.set(kCassaPercentuale, m_cassaPercentuale);
    m_xml.set(kRpPercentuale, m_rpPercentuale);
    m_xml.set(kRaPercentuale, m_raPercentuale);
    m_xml.set(kIdDestinatario, m_idCliente);
}

void DettaglioFattAttiva::aggiornaImporti()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    m_xml.setAction(Config::ACTION_FAP_CONTEGGI);
    caricaDati();
    // Only the latest recalculation describes the document as it stands now.
    inviaSu(
        m_conteggi, m_xml, c->session()->DOCUMENTI_URL,
        [this](const Risposta& risposta) { leggiTotali(risposta.root()); },
        [this](const Guasto& guasto) {
            mostraGuasto(guasto, kInfo, guasto.tipo() == Guasto::Tipo::Rifiuto ? kConteggiFalliti : Config::MSG_000);
        },
        { .tipo = QStringLiteral("conteggi"), .ultimaVince = true });
}

void DettaglioFattAttiva::gestioneRitornoVoceDettaglio(const QVariant& ritorno)
{
    const QVariantMap oggetto = comeMappa(ritorno);
    if (oggetto.value(kTipologiaDati).toString() == kRubricaClienti) {
        // The next recalculation or save sends the new client; choosing one computes nothing.
        m_idCliente = oggetto.value(kId).toString();
        m_ragSociale = oggetto.value(QStringLiteral("ragSociale")).toString();
        m_emailCliente = oggetto.value(QStringLiteral("email")).toString();
        emit clienteChanged();
        return;
    }
    // A line replaces the one being edited or is appended, and the totals are recalculated.
    m_tabella->gestioneRitorno(oggetto);
}

void DettaglioFattAttiva::scegliCliente()
{
    apri(QStringLiteral("RubricaClientiLista"), { { QStringLiteral("isSelectedEvent"), true } });
}

void DettaglioFattAttiva::salva()
{
    setAzioniAperte(false);
    if (!contesto())
        return;
    if (m_numero.isEmpty()) {
        mostra(kInfo, QStringLiteral("Il 'Numero fattura' è obbligatorio"));
        return;
    }
    if (m_idCliente == QLatin1String("-1")) {
        mostra(kInfo, QStringLiteral("Il 'Cliente' è obbligatorio"));
        return;
    }
    if (!m_tabella->haTabella() || m_tabella->count() == 0) {
        mostra(kInfo, QStringLiteral("E' necessario aggiungere almeno un prodotto/servizio"));
        return;
    }
    m_oldNumDoc = m_numero;
    emit identitaChanged();
    m_xml.set(kIdPagamento, m_idPagamento);
    m_xml.set(kDestinatarioIdRubrica, m_idCliente);
    // An empty identifier clears the parameter: a new document travels without one.
    m_xml.set(kIdDocumento, m_idDocumento);
    m_xml.set(kNumero, m_numero);
    m_xml.set(kData, m_dataFattura);
    m_xml.set(kDataScadenza, m_dataScadenza);
    m_xml.set(kOggetto, m_oggetto);
    m_xml.set(kLiquidato, m_liquidato ? QStringLiteral("1") : QStringLiteral("0"));
    m_xml.set(kNota, m_nota);
    caricaDati();
    inviaDocumento(Config::ACTION_FA_SAVE_GEN, [this, inviato = modulo()](const Risposta& risposta) {
        // What was sent is stored; the number the service gave it counts as stored too.
        fissaModulo(inviato);
        dalServizio([&] { leggiSalvataggio(risposta.elemento("fattura")); });
        mostraSalvato();
    });
}

void DettaglioFattAttiva::cancella()
{
    setAzioniAperte(false);
    // Only a document the service holds can be deleted.
    ContestoApp* c = contesto();
    if (!c || m_idDocumento.isEmpty())
        return;
    MessageBox* box = MessageBox::show(
        c->messageBoxes(), MessageBox::MB_YESNO, kAttenzione, QStringLiteral("Vuoi procedere con la cancellazione?"));
    connect(box, &MessageBox::messageBoxEvent, this, [this](const MessageBoxEvent& e) {
        if (e.type() != MessageBoxEvent::MESSAGEBOX_YES || !contesto())
            return;
        m_xml.set(kIdDocumento, m_idDocumento);
        inviaDocumento(Config::ACTION_FA_CANCEL, [this](const Risposta&) { tornaAllaLista(); });
    });
}

void DettaglioFattAttiva::proformaToFattura()
{
    setAzioniAperte(false);
    if (!contesto() || m_tipodoc != TIPO_PROFORMA)
        return;
    setTipodoc(TIPO_FATTURA);
    // The next save creates a new document. The proforma's PDF and attachments are not the
    // invoice's: preview, print and e-mail wait for the invoice's own PDF.
    setIdentita(QString(), QString(), QString());
    m_xml.clear(kIdDocumento);
    m_allegati.clear();
    preparaNuovaFattura();
    m_tabella->azzeraId();
    datiModificabili().insert(kIsProforma, QStringLiteral("false"));
    emit datiChanged();
}

QString DettaglioFattAttiva::indirizzoAnteprima() const
{
    const ContestoApp* c = contesto();
    if (!c || m_idPDF.isEmpty())
        return {};
    return c->session()->indirizzoFile(c->token(), c->idUtenteInLavorazione(), QStringLiteral("0"), m_idPDF);
}

QString DettaglioFattAttiva::indirizzoStampa() const
{
    const ContestoApp* c = contesto();
    if (!c || m_idPDF.isEmpty())
        return {};
    return c->session()->indirizzoStampa(c->token(), c->idUtenteInLavorazione(), m_idPDF);
}

void DettaglioFattAttiva::visualizzaAnteprima()
{
    setAzioniAperte(false);
    const QString indirizzo = indirizzoAnteprima();
    if (!indirizzo.isEmpty())
        apri(QStringLiteral("PreviewDocumento"), { { QStringLiteral("baseUrl"), indirizzo } });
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
    if (m_idPDF.isEmpty())
        return;
    apri(QStringLiteral("EmailDettaglio"),
        { { QStringLiteral("idPDF"), m_idPDF }, { QStringLiteral("idContatto"), m_idCliente },
            { QStringLiteral("nomePDF"), m_nomePDF }, { QStringLiteral("emailContatto"), m_emailCliente } });
}

void DettaglioFattAttiva::visualizzaAllegati()
{
    setAzioniAperte(false);
    if (m_idDocumento.isEmpty())
        return;
    apri(QStringLiteral("AllegatiLista"),
        { { QStringLiteral("lista"), m_allegati }, { QStringLiteral("idDocumento"), m_idDocumento },
            { QStringLiteral("idPDF"), m_idPDF } });
}

void DettaglioFattAttiva::apri(const QString& vista, const QVariantMap& dati)
{
    // A view the content stack does not know (yet) opens nothing, and the editor stays as it is.
    if (ContestoApp* c = contesto())
        c->navigatore()->push(vista, dati);
}

void DettaglioFattAttiva::setIdentita(const QString& idDocumento, const QString& idPDF, const QString& nomePDF)
{
    if (idDocumento == m_idDocumento && idPDF == m_idPDF && nomePDF == m_nomePDF)
        return;
    m_idDocumento = idDocumento;
    m_idPDF = idPDF;
    m_nomePDF = nomePDF;
    emit identitaChanged();
}
