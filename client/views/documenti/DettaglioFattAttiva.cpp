#include "DettaglioFattAttiva.h"

#include "Config.h"
#include "Elemento.h"
#include "FormatoData.h"
#include "FormatoNumerico.h"
#include "Home.h"
#include "MessageBox.h"
#include "MessageBoxEvent.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "Servizio.h"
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
    : QObject(parent)
    , m_tabella(new RigheDocumentoModel(this))
{
    // Every change of the lines by the user is the service's to recalculate.
    connect(m_tabella, &RigheDocumentoModel::righeModificate, this, &DettaglioFattAttiva::aggiornaImporti);
}

DettaglioFattAttiva::DettaglioFattAttiva(QuilloraSmartphone* app, const QVariantMap& dati, QObject* parent)
    : DettaglioFattAttiva(parent)
{
    setDati(dati);
    setApp(app);
}

void DettaglioFattAttiva::setApp(QuilloraSmartphone* app)
{
    if (m_app || !app)
        return;
    m_app = app;
    m_service = app->creaServizio(this);
    m_conteggi = app->creaServizio(this);
    m_nuovoNumero = app->creaServizio(this);
    for (Servizio* s : { m_service, m_conteggi, m_nuovoNumero })
        s->setUrl(app->session()->DOCUMENTI_URL);
    connect(m_service, &Servizio::result, this, &DettaglioFattAttiva::httpResult);
    connect(m_service, &Servizio::fault, this, &DettaglioFattAttiva::httpFault);
    connect(m_conteggi, &Servizio::result, this, &DettaglioFattAttiva::conteggiResult);
    // A failure of a recalculation or a number request that a later one has replaced no longer matters.
    connect(m_conteggi, &Servizio::fault, this, [this](const QString&, quint64 sequenza) {
        if (sequenza == m_ultimoConteggio)
            fallito();
    });
    connect(m_nuovoNumero, &Servizio::result, this, &DettaglioFattAttiva::numeroResult);
    connect(m_nuovoNumero, &Servizio::fault, this, [this](const QString&, quint64 sequenza) {
        if (sequenza == m_ultimoNumero)
            fallito();
    });
    m_tabella->setApp(app);
    emit appChanged();
}

void DettaglioFattAttiva::setDati(const QVariantMap& dati)
{
    if (dati == m_dati)
        return;
    m_dati = dati;
    // The kind shows in the title from the start; once prepared, only a conversion changes it.
    if (!m_preparato)
        setTipodoc(dati.value(kIsProforma).toString() == QLatin1String("true") ? TIPO_PROFORMA : TIPO_FATTURA);
    emit datiChanged();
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
    if (!m_app || m_preparato)
        return;
    m_preparato = true;
    // The kind goes into both request objects, where it stays for every later send.
    setTipodoc(m_dati.value(kIsProforma).toString() == QLatin1String("true") ? TIPO_PROFORMA : TIPO_FATTURA);
    const QString id = m_dati.value(kId).toString();
    if (!id.isEmpty()) {
        m_app->showWaiter(true);
        setIdentita(id, m_idPDF, m_nomePDF);
        m_xml.set(kIdDocumento, id);
        invia(Config::ACTION_FA_LOAD);
        return;
    }
    setState(STATO_FATTURA);
    preparaNuovaFattura();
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
    if (const Utente* u = m_app->utente()) {
        impostaPercentuali(
            u->getInpsPercentuale(), u->getCassaPercentuale(), u->getRaPercentuale(), u->getRpPercentuale());
    }
    getNuovoNumFattura();
}

void DettaglioFattAttiva::getNuovoNumFattura()
{
    m_app->showWaiter(true);
    m_xmlNumFattura.setAction(Config::ACTION_FA_NUMERO);
    // The number follows the year of the date the document will carry: today, as the phone sees it.
    m_xmlNumFattura.set(kData, FormatoData::formatta(m_app->adesso().date()));
    m_app->impostaSessione(m_xmlNumFattura);
    m_ultimoNumero = m_nuovoNumero->send(m_xmlNumFattura);
}

void DettaglioFattAttiva::numeroResult(const Risposta& risposta)
{
    if (!m_app || risposta.sequenza() != m_ultimoNumero)
        return;
    if (risposta.isErrore()) {
        fallito();
        return;
    }
    if (risposta.returnCod() == Config::ACTION_FA_NUMERO) {
        const Elemento fattura = risposta.elemento("fattura");
        m_dataFattura = FormatoData::formatta(m_app->adesso().date());
        m_numero = fattura.testo("numero");
        if (m_nota.isEmpty())
            m_nota = fattura.testo("nota");
        emit campiChanged();
        impostaPagamentoDa(QStringLiteral("isDefault"), QStringLiteral("true"));
    }
    m_app->showWaiter(false);
}

void DettaglioFattAttiva::invia(const QString& azione)
{
    m_xml.setAction(azione);
    m_app->impostaSessione(m_xml);
    m_inviate.insert(m_service->send(m_xml), azione);
}

void DettaglioFattAttiva::httpResult(const Risposta& risposta)
{
    const QString inviata = m_inviate.take(risposta.sequenza());
    if (!m_app)
        return;
    const QString cod = risposta.returnCod().trimmed();
    const Elemento fattura = risposta.elemento("fattura");
    // Every negative code is a refusal: none may pass for a load, a save or a deletion. A load
    // answer without its document would show an empty form under the document's id, which the
    // next save would store over it; the editor stays waiting instead.
    if (risposta.isErrore() || (inviata == Config::ACTION_FA_LOAD && fattura.isNull())) {
        m_app->showWaiter(false);
        mostra(kAttenzione, kOperazioneFallita);
        return;
    }
    if (inviata == Config::ACTION_FA_LOAD) {
        leggiDocumento(fattura);
        setState(STATO_FATTURA);
    } else if (cod == Config::ACTION_FA_SAVE_GEN) {
        leggiSalvataggio(fattura);
    } else if (cod == Config::ACTION_FA_CANCEL) {
        tornaAllaLista();
    }
    m_app->showWaiter(false);
}

void DettaglioFattAttiva::httpFault(const QString& motivo, quint64 sequenza)
{
    Q_UNUSED(motivo);
    m_inviate.remove(sequenza);
    fallito();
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
    const QVariantList pagamenti = m_app->session()->pagamenti();
    for (qsizetype i = pagamenti.size() - 1; i >= 0; --i) {
        const QVariantMap voce = pagamenti.at(i).toMap();
        if (voce.value(campo).toString() == valore) {
            impostaPagamento(
                voce.value(QStringLiteral("data")).toString(), voce.value(QStringLiteral("label")).toString());
            return;
        }
    }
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
    if (!m_app)
        return;
    m_app->showWaiter(true);
    m_xml.setAction(Config::ACTION_FAP_CONTEGGI);
    caricaDati();
    m_app->impostaSessione(m_xml);
    m_ultimoConteggio = m_conteggi->send(m_xml);
}

void DettaglioFattAttiva::conteggiResult(const Risposta& risposta)
{
    // Only the latest recalculation describes the document as it stands now.
    if (!m_app || risposta.sequenza() != m_ultimoConteggio)
        return;
    m_app->showWaiter(false);
    if (risposta.isErrore())
        mostra(kInfo, kConteggiFalliti);
    else if (risposta.returnCod() == Config::ACTION_FAP_CONTEGGI)
        leggiTotali(risposta.root());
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
    if (!m_app)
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
    m_app->showWaiter(true);
    invia(Config::ACTION_FA_SAVE_GEN);
}

void DettaglioFattAttiva::cancella()
{
    setAzioniAperte(false);
    // Only a document the service holds can be deleted.
    if (!m_app || m_idDocumento.isEmpty())
        return;
    MessageBox* box = MessageBox::show(m_app->messageBoxes(), MessageBox::MB_YESNO, kAttenzione,
        QStringLiteral("Vuoi procedere con la cancellazione?"));
    connect(box, &MessageBox::messageBoxEvent, this, [this](const MessageBoxEvent& e) {
        if (e.type() != MessageBoxEvent::MESSAGEBOX_YES || !m_app)
            return;
        m_app->showWaiter(true);
        m_xml.set(kIdDocumento, m_idDocumento);
        invia(Config::ACTION_FA_CANCEL);
    });
}

void DettaglioFattAttiva::proformaToFattura()
{
    setAzioniAperte(false);
    if (!m_app || m_tipodoc != TIPO_PROFORMA)
        return;
    setTipodoc(TIPO_FATTURA);
    // The next save creates a new document. The proforma's PDF and attachments are not the
    // invoice's: preview, print and e-mail wait for the invoice's own PDF.
    setIdentita(QString(), QString(), QString());
    m_xml.clear(kIdDocumento);
    m_allegati.clear();
    preparaNuovaFattura();
    m_tabella->azzeraId();
    m_dati.insert(kIsProforma, QStringLiteral("false"));
    emit datiChanged();
}

QString DettaglioFattAttiva::indirizzoAnteprima() const
{
    if (!m_app || m_idPDF.isEmpty())
        return {};
    return m_app->session()->indirizzoFile(
        m_app->token(), m_app->idUtenteInLavorazione(), QStringLiteral("0"), m_idPDF);
}

QString DettaglioFattAttiva::indirizzoStampa() const
{
    if (!m_app || m_idPDF.isEmpty())
        return {};
    return m_app->session()->indirizzoStampa(m_app->token(), m_app->idUtenteInLavorazione(), m_idPDF);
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
    if (m_app)
        m_app->nav()->rightNav()->push(vista, dati);
}

void DettaglioFattAttiva::tornaAllaLista()
{
    Navigatore* nav = m_app->nav()->rightNav();
    // An answer that comes after the editor has left the top must not pop the view above it.
    if (nav && nav->inCima(this))
        nav->popView();
}

void DettaglioFattAttiva::setState(const QString& state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged();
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

void DettaglioFattAttiva::mostra(const QString& titolo, const QString& testo)
{
    MessageBox::show(m_app->messageBoxes(), MessageBox::MB_OK, titolo, testo);
}

void DettaglioFattAttiva::fallito()
{
    if (!m_app)
        return;
    m_app->showWaiter(false);
    mostra(kInfo, Config::MSG_000);
}
