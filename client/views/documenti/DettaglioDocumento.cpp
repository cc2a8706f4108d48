#include "DettaglioDocumento.h"

#include "Config.h"
#include "ContestoApp.h"
#include "Elemento.h"
#include "FormatoNumerico.h"
#include "MessageBox.h"
#include "MessageBoxEvent.h"
#include "Navigatore.h"

#include <QJSValue>

namespace {
const QString kAttenzione = QStringLiteral("Attenzione");
const QString kInfo = QStringLiteral("Info");
const QString kTipologiaDati = QStringLiteral("tipologiaDati");
const QString kId = QStringLiteral("id");

// Parameters of the document's requests.
const QString kTipodoc = QStringLiteral("tipodoc");
const QString kIdDocumento = QStringLiteral("idDocumento");
const QString kItem = QStringLiteral("item");
const QString kNumero = QStringLiteral("numero");
const QString kData = QStringLiteral("data");
const QString kDataScadenza = QStringLiteral("mittenteDataScadenza");
const QString kOggetto = QStringLiteral("oggetto");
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

DettaglioDocumento::DettaglioDocumento(QObject* parent)
    : Schermata(parent)
    , m_tabella(new RigheDocumentoModel(this))
{
    // Every change of the lines by the user is the service's to recalculate.
    connect(m_tabella, &RigheDocumentoModel::righeModificate, this, &DettaglioDocumento::aggiornaImporti);
}

void DettaglioDocumento::appImpostata()
{
    m_conteggi = contesto()->creaServizio(this);
    m_tabella->setApp(app());
}

void DettaglioDocumento::datiImpostati()
{
    // The kind shows in the title from the start; once prepared, only a conversion changes it.
    if (!m_preparato)
        setTipodoc(tipoIniziale());
}

QString DettaglioDocumento::elementoDocumento(const QString&) const
{
    return QStringLiteral("fattura");
}

QString DettaglioDocumento::campoLiquidato() const
{
    return QStringLiteral("mittenteLiquidato");
}

void DettaglioDocumento::setAzioniAperte(bool aperte)
{
    if (aperte == m_azioniAperte)
        return;
    m_azioniAperte = aperte;
    emit azioniAperteChanged();
}

void DettaglioDocumento::init()
{
    if (!contesto() || m_preparato)
        return;
    m_preparato = true;
    // The kind goes into the request object, where it stays for every later send.
    setTipodoc(tipoIniziale());
    const QString id = dati().value(kId).toString();
    if (!id.isEmpty()) {
        setIdentita(id, m_idPDF, m_nomePDF);
        m_xml.set(kIdDocumento, id);
        const QString azione = azioni().carica;
        inviaDocumento(azione, [this, azione](const Risposta& risposta) {
            const Elemento documento = risposta.elemento(elementoDocumento(azione).toLatin1().constData());
            // A load answer without its document would show an empty form under the document's
            // id, which the next save would store over it; the editor stays waiting instead.
            if (documento.isNull()) {
                mostra(kAttenzione, kOperazioneFallita);
                return;
            }
            leggiDocumento(documento);
            fissaModulo();
            setState(STATO_FATTURA);
        });
        return;
    }
    setState(STATO_FATTURA);
    preparaNuovo();
    fissaModulo();
}

void DettaglioDocumento::setTipodoc(const QString& tipodoc)
{
    if (m_preparato)
        m_xml.set(kTipodoc, tipodoc);
    if (tipodoc == m_tipodoc)
        return;
    m_tipodoc = tipodoc;
    emit tipoChanged();
}

void DettaglioDocumento::esegui(const QString& voce)
{
    if (voce == B_ANTEPRIMA)
        visualizzaAnteprima();
    else if (voce == B_CANCELLA)
        cancella();
    else if (voce == B_SALVA)
        salva();
    else if (voce == B_ALLEGATI)
        visualizzaAllegati();
    else
        setAzioniAperte(false);
}

void DettaglioDocumento::inviaDocumento(const QString& azione, Servizio::SuRisultato suRisultato)
{
    m_xml.setAction(azione);
    invia(m_xml, contesto()->session()->DOCUMENTI_URL, std::move(suRisultato),
        [this](const Guasto& guasto) { guastoDocumento(guasto, kOperazioneFallita); });
}

void DettaglioDocumento::guastoDocumento(const Guasto& guasto, const QString& rifiuto)
{
    // Every negative code is a refusal: none may pass for a load, a save or a deletion.
    if (guasto.tipo() == Guasto::Tipo::Rifiuto)
        mostraGuasto(guasto, kAttenzione, rifiuto);
    else
        mostraGuasto(guasto, kInfo);
}

void DettaglioDocumento::leggiDocumento(const Elemento& documento)
{
    const Elemento pdf = documento.figlio("pdf");
    const bool conPdf = pdf.contiene("id");
    const QString id = documento.testo("id");
    setIdentita(
        id.isEmpty() ? m_idDocumento : id, conPdf ? pdf.testo("id") : m_idPDF, conPdf ? pdf.testo("value") : m_nomePDF);
    // A document whose contact has left the address book has no counterparty to save it with.
    const Controparte& c = controparte();
    const QString idControparte = documento.testo(c.elementoId);
    m_idControparte = idControparte.isEmpty() ? QStringLiteral("-1") : idControparte;
    m_ragSociale = documento.testo(c.elementoNome);
    emit controparteChanged();
    m_tabella->carica(documento.figlio("items").figli("item"));
    leggiTotali(documento);
    impostaPercentuali(documento.testo(kInpsPercentuale), documento.testo(kCassaPercentuale),
        documento.testo(kRaPercentuale), documento.testo(kRpPercentuale));
    m_nota = documento.testo(kNota);
    m_numero = documento.testo(kNumero);
    m_dataFattura = documento.testo(kData);
    m_dataScadenza = documento.testo(kDataScadenza);
    m_oggetto = documento.testo(kOggetto);
    m_liquidato = documento.testo(campoLiquidato()) == QLatin1String("1");
    emit campiChanged();
    m_allegati.clear();
    for (const Elemento& file : documento.figlio("allegati").figli("file"))
        m_allegati.append(file.toVariantMap());
}

void DettaglioDocumento::leggiSalvataggio(const Elemento& documento)
{
    const Elemento pdf = documento.figlio("pdf");
    const QString id = documento.testo("id");
    // A save answer that lacks an element leaves what the editor had: an emptied id would make the
    // next save store a second document.
    setIdentita(id.isEmpty() ? m_idDocumento : id, pdf.contiene("id") ? pdf.testo("id") : m_idPDF,
        pdf.contiene("value") ? pdf.testo("value") : m_nomePDF);
    m_xml.set(kIdDocumento, m_idDocumento);
    if (numeroDalServizio() && documento.contiene("numero")) {
        m_numero = documento.testo(kNumero);
        emit campiChanged();
        if (m_numero != m_oldNumDoc)
            mostra(kAttenzione, kNumeroModificato);
    }
}

void DettaglioDocumento::leggiTotali(const Elemento& origine)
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

void DettaglioDocumento::impostaPercentuali(
    const QString& inps, const QString& cassa, const QString& ra, const QString& rp)
{
    m_inpsPercentuale = comeInput(m_inpsPercentuale, inps);
    m_cassaPercentuale = comeInput(m_cassaPercentuale, cassa);
    m_raPercentuale = comeInput(m_raPercentuale, ra);
    m_rpPercentuale = comeInput(m_rpPercentuale, rp);
    emit percentualiChanged();
}

void DettaglioDocumento::modificaPercentuale(const QString& nome, const QString& valore)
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

QVariantMap DettaglioDocumento::modulo() const
{
    QVariantMap m {
        { kTipodoc, m_tipodoc },
        { QStringLiteral("idControparte"), m_idControparte },
        { kNumero, m_numero },
        { kData, m_dataFattura },
        { kDataScadenza, m_dataScadenza },
        { kOggetto, m_oggetto },
        { kNota, m_nota },
        { campoLiquidato(), m_liquidato },
        { kItem, m_tabella->haTabella() ? m_tabella->item(ordineRighe()) : QString() },
        { kInpsPercentuale, cifra(m_inpsPercentuale) },
        { kCassaPercentuale, cifra(m_cassaPercentuale) },
        { kRaPercentuale, cifra(m_raPercentuale) },
        { kRpPercentuale, cifra(m_rpPercentuale) },
    };
    m.insert(campiPropri());
    return m;
}

void DettaglioDocumento::caricaDati()
{
    // A table emptied of its lines clears `item`, so the rows of an earlier send cannot travel again.
    if (m_tabella->haTabella())
        m_xml.set(kItem, m_tabella->item(ordineRighe()));
    m_xml.set(kInpsPercentuale, m_inpsPercentuale);
    m_xml.set(kCassaPercentuale, m_cassaPercentuale);
    m_xml.set(kRpPercentuale, m_rpPercentuale);
    m_xml.set(kRaPercentuale, m_raPercentuale);
    m_xml.set(controparte().parametroConteggi, m_idControparte);
}

void DettaglioDocumento::aggiornaImporti()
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

void DettaglioDocumento::gestioneRitornoVoceDettaglio(const QVariant& ritorno)
{
    const QVariantMap oggetto = comeMappa(ritorno);
    if (oggetto.value(kTipologiaDati).toString() == controparte().tipologia) {
        // The next recalculation or save sends the new counterparty; choosing one computes nothing.
        controparteScelta(oggetto);
        return;
    }
    // A line replaces the one being edited or is appended, and the totals are recalculated.
    m_tabella->gestioneRitorno(oggetto);
}

void DettaglioDocumento::controparteScelta(const QVariantMap& contatto)
{
    m_idControparte = contatto.value(kId).toString();
    m_ragSociale = contatto.value(QStringLiteral("ragSociale")).toString();
    emit controparteChanged();
}

void DettaglioDocumento::scegliControparte()
{
    apri(controparte().vista, { { QStringLiteral("isSelectedEvent"), true } });
}

void DettaglioDocumento::salva()
{
    setAzioniAperte(false);
    if (!contesto())
        return;
    if (m_numero.isEmpty()) {
        mostra(kInfo, QStringLiteral("Il 'Numero fattura' è obbligatorio"));
        return;
    }
    if (m_idControparte == QLatin1String("-1")) {
        mostra(kInfo, controparte().obbligatoria);
        return;
    }
    if (!m_tabella->haTabella() || m_tabella->count() == 0) {
        mostra(kInfo, QStringLiteral("E' necessario aggiungere almeno un prodotto/servizio"));
        return;
    }
    m_oldNumDoc = m_numero;
    emit identitaChanged();
    m_xml.set(controparte().elementoId, m_idControparte);
    // An empty identifier clears the parameter: a new document travels without one.
    m_xml.set(kIdDocumento, m_idDocumento);
    m_xml.set(kNumero, m_numero);
    m_xml.set(kData, m_dataFattura);
    m_xml.set(kDataScadenza, m_dataScadenza);
    m_xml.set(kOggetto, m_oggetto);
    m_xml.set(campoLiquidato(), m_liquidato ? QStringLiteral("1") : QStringLiteral("0"));
    m_xml.set(kNota, m_nota);
    QVariantMap propri = campiPropri();
    propri.insert(parametriSalvataggio());
    for (auto it = propri.cbegin(); it != propri.cend(); ++it)
        m_xml.set(it.key(), it.value().toString());
    caricaDati();
    const QString azione = azioni().salva;
    inviaDocumento(azione, [this, azione, inviato = modulo()](const Risposta& risposta) {
        // What was sent is stored; the number the service gave it counts as stored too.
        fissaModulo(inviato);
        dalServizio([&] { leggiSalvataggio(risposta.elemento(elementoDocumento(azione).toLatin1().constData())); });
        mostraSalvato();
    });
}

void DettaglioDocumento::cancella()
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
        // A refusal takes the failure path and keeps the editor; any other answer is the deletion's.
        inviaDocumento(azioni().cancella, [this](const Risposta&) { tornaAllaLista(); });
    });
}

void DettaglioDocumento::rendiNuovo()
{
    // The next save creates a new document. The old document's PDF and attachments are not the
    // new one's: preview, print and e-mail wait for its own PDF.
    setIdentita(QString(), QString(), QString());
    m_xml.clear(kIdDocumento);
    m_allegati.clear();
    m_tabella->azzeraId();
}

QString DettaglioDocumento::indirizzoAnteprima() const
{
    const ContestoApp* c = contesto();
    if (!c || m_idPDF.isEmpty())
        return {};
    return c->session()->indirizzoFile(c->token(), c->idUtenteInLavorazione(), QStringLiteral("0"), m_idPDF);
}

void DettaglioDocumento::visualizzaAnteprima()
{
    setAzioniAperte(false);
    const QString indirizzo = indirizzoAnteprima();
    if (!indirizzo.isEmpty())
        apri(QStringLiteral("PreviewDocumento"), { { QStringLiteral("baseUrl"), indirizzo } });
}

QVariantMap DettaglioDocumento::datiAllegati() const
{
    return { { QStringLiteral("lista"), m_allegati }, { QStringLiteral("idDocumento"), m_idDocumento } };
}

void DettaglioDocumento::visualizzaAllegati()
{
    setAzioniAperte(false);
    if (!m_idDocumento.isEmpty())
        apri(QStringLiteral("AllegatiLista"), datiAllegati());
}

void DettaglioDocumento::apri(const QString& vista, const QVariantMap& dati)
{
    // A view the content stack does not know (yet) opens nothing, and the editor stays as it is.
    if (ContestoApp* c = contesto())
        c->navigatore()->push(vista, dati);
}

void DettaglioDocumento::setIdentita(const QString& idDocumento, const QString& idPDF, const QString& nomePDF)
{
    if (idDocumento == m_idDocumento && idPDF == m_idPDF && nomePDF == m_nomePDF)
        return;
    m_idDocumento = idDocumento;
    m_idPDF = idPDF;
    m_nomePDF = nomePDF;
    emit identitaChanged();
}
