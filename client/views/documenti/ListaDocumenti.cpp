#include "ListaDocumenti.h"

#include "AnnoContabile.h"
#include "Avviso.h"
#include "Config.h"
#include "ContestoApp.h"
#include "Home.h"
#include "MessageBox.h"
#include "Navigatore.h"
#include "Registro.h"
#include "RigheModel.h"
#include "Servizio.h"

#include <QFile>

namespace {
const QString kOggetto = QStringLiteral("oggetto");
const QString kDestinatario = QStringLiteral("destinatario");
const QString kMittente = QStringLiteral("mittente");
const QString kNumFattura = QStringLiteral("numFattura");
const QString kAnnoContabile = QStringLiteral("annoContabile");
const QString kTipodoc = QStringLiteral("tipodoc");
const QString kIsProforma = QStringLiteral("isProforma");
} // namespace

// What sets one kind of document list apart from the others.
struct ListaDocumenti::Tipo {
    QString tipoDoc;
    QString titolo;
    QString action;
    QString controparte; // the search parameter of the counterparty
    QString altraControparte; // the other kinds' one, never sent by this kind
    QString rowElement;
    QString editor;
    QString isProforma;
    bool cicloAttivo;
    QString tipodoc; // what tells invoices from proforma in the shared list action; empty for the others
    bool immediata; // the editor opens with the instant transition
    QString nomeNuovo;
    bool importabile = false; // received e-invoices can be imported into the list
};

ListaDocumenti::ListaDocumenti(QObject* parent)
    : ListaPaginata(parent)
{
    // Rows of a new query are other documents: a selection would point at a stranger.
    connect(lista(), &QAbstractItemModel::modelReset, this, [this] { setSelectedIndex(-1); });
}

ListaDocumenti::ListaDocumenti(QObject* app, const QString& tipoDoc, QObject* parent)
    : ListaDocumenti(parent)
{
    setApp(app);
    setTipoDoc(tipoDoc);
}

const ListaDocumenti::Tipo* ListaDocumenti::tipoDi(const QString& tipoDoc)
{
    static const Tipo tipi[] = {
        { FATTURA_ATTIVA, QStringLiteral("Fatture attive"), Config::ACTION_FA_LIST, kDestinatario, kMittente,
            QStringLiteral("fattura"), QStringLiteral("DettaglioFattAttiva"), QStringLiteral("false"), true,
            QStringLiteral("1"), true, QStringLiteral("Nuova fattura attiva") },
        { PROFORMA, QStringLiteral("Proforma"), Config::ACTION_FA_LIST, kDestinatario, kMittente,
            QStringLiteral("fattura"), QStringLiteral("DettaglioFattAttiva"), QStringLiteral("true"), true,
            QStringLiteral("5"), true, QStringLiteral("Nuova proforma") },
        { FATTURA_PASSIVA, QStringLiteral("Fatture passive"), Config::ACTION_FP_LIST, kMittente, kDestinatario,
            QStringLiteral("fattura"), QStringLiteral("DettaglioFattPassiva"), QStringLiteral("false"), false,
            QString(), false, QStringLiteral("Nuova fattura passiva"), true },
        { PREVENTIVI, QStringLiteral("Preventivi"), Config::ACTION_PR_LIST, kDestinatario, kMittente,
            QStringLiteral("preventivo"), QStringLiteral("DettaglioPreventivo"), QStringLiteral("false"), true,
            QString(), true, QStringLiteral("Nuovo preventivo") },
    };
    for (const Tipo& t : tipi) {
        if (t.tipoDoc == tipoDoc)
            return &t;
    }
    return nullptr;
}

void ListaDocumenti::setTipoDoc(const QString& tipoDoc)
{
    if (tipoDoc == m_tipoDoc)
        return;
    m_tipoDoc = tipoDoc;
    m_tipo = tipoDi(tipoDoc);
    emit tipoDocChanged();
}

QString ListaDocumenti::customTitle() const
{
    return m_tipo ? m_tipo->titolo : QString();
}

bool ListaDocumenti::cicloAttivo() const
{
    return !m_tipo || m_tipo->cicloAttivo;
}

QString ListaDocumenti::nomeNuovo() const
{
    return m_tipo ? m_tipo->nomeNuovo : QString();
}

bool ListaDocumenti::apribile() const
{
    return m_tipo && Registro::trova(m_tipo->editor);
}

bool ListaDocumenti::importabile() const
{
    return m_tipo && m_tipo->importabile;
}

void ListaDocumenti::setSelectedIndex(int riga)
{
    if (riga < 0 || riga >= lista()->count())
        riga = -1;
    if (riga == m_selectedIndex)
        return;
    m_selectedIndex = riga;
    emit selectedIndexChanged();
}

QString ListaDocumenti::conversione(const QVariantMap& record)
{
    // Only the quote list's rows carry `convertito`; a kind the row does not name tells nothing.
    if (record.value(QStringLiteral("convertito")).toString() != QLatin1String("1"))
        return {};
    const QString tipo = record.value(QStringLiteral("convertitoTipoDocumento")).toString();
    QString testo;
    if (tipo == QLatin1String("1"))
        testo = QStringLiteral("Convertito in fattura");
    else if (tipo == QLatin1String("5"))
        testo = QStringLiteral("Convertito in proforma");
    else
        return {};
    const QString numero = record.value(QStringLiteral("convertitoNumero")).toString();
    const QString data = record.value(QStringLiteral("convertitoData")).toString();
    if (!numero.isEmpty())
        testo += QStringLiteral(" n. ") + numero;
    if (!data.isEmpty())
        testo += QStringLiteral(" del ") + data;
    return testo;
}

void ListaDocumenti::init()
{
    if (!m_tipo || !contesto())
        return;
    avviaRicerca();
    contesto()->annoSelector()->iscrivi(this, "avviaRicerca");
}

void ListaDocumenti::apriDocumento(int riga)
{
    if (!apribile())
        return;
    setSelectedIndex(riga);
    if (m_selectedIndex < 0)
        return;
    apri(lista()->get(m_selectedIndex));
}

void ListaDocumenti::nuovoDocumento()
{
    if (!apribile())
        return;
    setSelectedIndex(-1);
    apri({});
}

void ListaDocumenti::apri(QVariantMap record)
{
    if (!m_tipo || !contesto())
        return;
    record.insert(kIsProforma, m_tipo->isProforma);
    contesto()->navigatore()->push(m_tipo->editor, record, m_tipo->immediata);
}

QString ListaDocumenti::endpoint() const
{
    return app() ? contesto()->session()->DOCUMENTI_URL : QString();
}

QString ListaDocumenti::action() const
{
    return m_tipo ? m_tipo->action : QString();
}

QString ListaDocumenti::rowElement() const
{
    return m_tipo ? m_tipo->rowElement : QString();
}

QStringList ListaDocumenti::parametriRicerca() const
{
    if (!m_tipo)
        return {};
    return { kOggetto, m_tipo->controparte, kNumFattura };
}

void ListaDocumenti::parametriAggiuntivi(Richiesta& xml) const
{
    if (!m_tipo)
        return;
    // The counterparty of the other side is never searched here, whatever the request held before.
    xml.clear(m_tipo->altraControparte);
    // The year selected at this moment: after a year change the menu, subscribed first, has set it.
    xml.set(kAnnoContabile, QString::number(contesto()->annoContabile()));
    if (m_tipo->tipodoc.isEmpty())
        xml.clear(kTipodoc);
    else
        xml.set(kTipodoc, m_tipo->tipodoc);
}

void ListaDocumenti::importaFattura(const QUrl& indirizzo)
{
    ContestoApp* c = contesto();
    if (!importabile() || !c || indirizzo.isEmpty())
        return;
    // A device's picker may hand a content address rather than a path; the file opens either way.
    QFile file(indirizzo.isLocalFile() ? indirizzo.toLocalFile() : indirizzo.toString());
    if (!file.open(QIODevice::ReadOnly)) {
        avvisa(QStringLiteral("Impossibile leggere il file scelto."));
        return;
    }
    // Read one byte past the limit: a file whose size the device does not tell is measured too.
    const QByteArray contenuto = file.read(MAX_IMPORTAZIONE + 1);
    if (contenuto.size() > MAX_IMPORTAZIONE) {
        avvisa(QStringLiteral("Il file supera la dimensione massima di 5 MB."));
        return;
    }
    if (contenuto.isEmpty()) {
        avvisa(QStringLiteral("Il file scelto è vuoto."));
        return;
    }
    const QString nome = indirizzo.fileName();
    const bool firmato = nome.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive);
    const FileInvio invio { QStringLiteral("file"), nome, contenuto,
        firmato ? QByteArrayLiteral("application/pkcs7-mime") : QByteArrayLiteral("application/xml") };
    if (!m_importazione)
        m_importazione = c->creaServizio(this);
    m_xmlImporta.setAction(Config::ACTION_FP_IMPORT);
    c->impostaSessione(m_xmlImporta);
    m_importazione->invia(
        m_xmlImporta, invio, c->session()->DOCUMENTI_URL, this, [this](const Risposta& r) { importata(r); },
        [this](const Guasto& guasto) { mostraGuasto(guasto); });
}

void ListaDocumenti::importata(const Risposta& risposta)
{
    const QString numero = risposta.testo("numFattura");
    const QString fornitore = risposta.testo("ragSociale");
    QString testo = QStringLiteral("Fattura");
    if (!numero.isEmpty())
        testo += u' ' + numero;
    if (!fornitore.isEmpty())
        testo += QStringLiteral(" di ") + fornitore;
    if (ContestoApp* c = contesto(); c && c->avviso())
        c->avviso()->mostra(testo + QStringLiteral(" importata"));
    // The new invoice opens in its editor; the list, built again when the user comes back,
    // queries again and shows it. Without an editor to open, the list queries at once.
    const QString id = risposta.testo("idFattura");
    if (!id.isEmpty() && apribile()) {
        setSelectedIndex(-1);
        apri({ { QStringLiteral("id"), id } });
    } else {
        avviaRicerca();
    }
}

void ListaDocumenti::avvisa(const QString& testo)
{
    if (ContestoApp* c = contesto())
        MessageBox::show(c->messageBoxes(), MessageBox::MB_OK, QStringLiteral("Attenzione"), testo);
}
