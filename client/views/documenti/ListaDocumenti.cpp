#include "ListaDocumenti.h"

#include "Config.h"
#include "Home.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "Registro.h"
#include "RigheModel.h"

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
};

ListaDocumenti::ListaDocumenti(QObject* parent)
    : ListaPaginata(parent)
{
    // Rows of a new query are other documents: a selection would point at a stranger.
    connect(lista(), &QAbstractItemModel::modelReset, this, [this] { setSelectedIndex(-1); });
}

ListaDocumenti::ListaDocumenti(QuilloraSmartphone* app, const QString& tipoDoc, QObject* parent)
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
            QString(), false, QStringLiteral("Nuova fattura passiva") },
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

void ListaDocumenti::setSelectedIndex(int riga)
{
    if (riga < 0 || riga >= lista()->count())
        riga = -1;
    if (riga == m_selectedIndex)
        return;
    m_selectedIndex = riga;
    emit selectedIndexChanged();
}

void ListaDocumenti::init()
{
    if (!m_tipo || !app())
        return;
    avviaRicerca();
    app()->annoSelector()->iscrivi(this, "avviaRicerca");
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
    if (!m_tipo || !app())
        return;
    record.insert(kIsProforma, m_tipo->isProforma);
    app()->nav()->rightNav()->push(m_tipo->editor, record, m_tipo->immediata);
}

QString ListaDocumenti::endpoint() const
{
    return app() ? app()->session()->DOCUMENTI_URL : QString();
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
    xml.set(kAnnoContabile, QString::number(app()->annoContabile()));
    if (m_tipo->tipodoc.isEmpty())
        xml.clear(kTipodoc);
    else
        xml.set(kTipodoc, m_tipo->tipodoc);
}
