/*
 * Lists the files of one document, opens a tapped one and takes a new photo or PDF from the
 * device. init keeps the ids the later steps rely on and requests the list; the answer stamps each
 * record with how it opens, and a tap goes by that stamp. A new file runs from avviaSorgente,
 * which listens to the camera or the library, to fileConsegnato, which refuses it, hands a PDF
 * straight to the viewer or has a photo decoded on another thread first. STATO_ATTESA marks these
 * waits and STATO_LISTA their end.
 */
#include "AllegatiLista.h"

#include "ContestoApp.h"
#include "ElaborazioneFoto.h"
#include "Elemento.h"
#include "FotoNuova.h"
#include "MessageBox.h"
#include "Navigatore.h"
#include "Risposta.h"
#include "SorgenteFoto.h"

#include <QFutureWatcher>
#include <QImage>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const QString kAttenzione = QStringLiteral("Attenzione");

// How a file of the list opens: the document's own PDF in the preview, a photo named .jpg in the
// viewer, an attached PDF outside the app (there is no PDF reader in the app); nothing else.
QString apertura(const QVariantMap& file, const QString& idPDF)
{
    const QString id = file.value(QStringLiteral("id")).toString();
    // Comes before the name and type tests, which would send the document's own PDF outside the
    // app. An empty idPDF is not compared, or a record without an id would match it.
    if ((!idPDF.isEmpty() && id == idPDF) || file.value(QStringLiteral("documento")).toString() == u"1")
        return AllegatiLista::APRI_ANTEPRIMA;
    // Lower case first, so "FOTO.JPG" goes to the viewer just as "foto.jpg" does.
    const QString nome = file.value(QStringLiteral("file_name")).toString().toLower();
    if (nome.endsWith(u"jpg"))
        return AllegatiLista::APRI_VISORE;
    if (file.value(QStringLiteral("tipo")).toString() == u"application/pdf")
        return AllegatiLista::APRI_FUORI;
    return AllegatiLista::APRI_NESSUNA;
}
} // namespace

AllegatiLista::AllegatiLista(QObject* parent)
    : Schermata(parent)
{
}

void AllegatiLista::setSelezionato(int indice)
{
    if (indice == m_selezionato)
        return;
    m_selezionato = indice;
    emit selezionatoChanged();
}

void AllegatiLista::init()
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    m_idDocumento = dati().value(QStringLiteral("idDocumento")).toString();
    m_idPDF = dati().value(QStringLiteral("idPDF")).toString();
    setState(STATO_ATTESA);
    m_xml.setAction(Config::ACTION_AL_LIST);
    m_xml.set(QStringLiteral("idDocumento"), m_idDocumento);
    // The screen's own state shows the wait, so the request asks for no waiter; a failure has to
    // set the state back or the list would stay waiting.
    invia(
        m_xml, c->session()->ALLEGATI_URL, [this](const Risposta& r) { listaRicevuta(r); },
        [this](const Guasto& guasto) {
            setState(STATO_LISTA);
            mostraGuasto(guasto);
        },
        { .attesa = false });
}

void AllegatiLista::listaRicevuta(const Risposta& risposta)
{
    setState(STATO_LISTA);
    if (risposta.returnCod() != Config::ACTION_AL_LIST) {
        mostraGuasto(Guasto());
        return;
    }
    m_lista.clear();
    for (const Elemento& file : risposta.elemento("allegati").figli("file")) {
        QVariantMap record = file.toVariantMap();
        const QString come = apertura(record, m_idPDF);
        // Written after the service's fields, so these two win over any of the same name. An
        // attached "a.png" of type image/png gets an empty apertura, hence previewEnabled false.
        record.insert(QStringLiteral("apertura"), come);
        record.insert(QStringLiteral("previewEnabled"), !come.isEmpty());
        m_lista.append(record);
    }
    emit listaChanged();
}

void AllegatiLista::apriDocumento(int indice)
{
    if (indice < 0 || indice >= m_lista.size())
        return;
    const QVariantMap file = m_lista.at(indice).toMap();
    if (!file.value(QStringLiteral("previewEnabled")).toBool()) {
        setSelezionato(-1);
        mostra(kAttenzione, MSG_NON_APRIBILE);
        return;
    }
    visualizzaAnteprima(file);
}

void AllegatiLista::visualizzaAnteprima(const QVariantMap& file)
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    const QString come = file.value(QStringLiteral("apertura")).toString();
    const QString id = file.value(QStringLiteral("id")).toString();
    const QString indirizzo = c->session()->indirizzoFile(
        c->token(), c->idUtenteInLavorazione(), come == APRI_ANTEPRIMA ? QStringLiteral("0") : QStringLiteral("1"), id);
    if (come == APRI_FUORI) {
        c->apriIndirizzo(QUrl(indirizzo));
        return;
    }
    // Here idDocumento is the id of the tapped file; for a new photo or PDF it is that of the
    // listed document.
    const QVariantMap handed { { QStringLiteral("idDocumento"), id },
        { QStringLiteral("nomeFile"), file.value(QStringLiteral("file_name")) },
        { QStringLiteral("baseUrl"), indirizzo } };
    c->navigatore()->push(
        come == APRI_ANTEPRIMA ? QStringLiteral("PreviewDocumento") : QStringLiteral("AllegatiDettaglio"), handed);
}

void AllegatiLista::initCamera()
{
    ContestoApp* c = contesto();
    avviaSorgente(c ? c->fotocamera() : nullptr, MSG_SENZA_FOTOCAMERA);
}

void AllegatiLista::initLibreria()
{
    ContestoApp* c = contesto();
    avviaSorgente(c ? c->archivioFoto() : nullptr, MSG_SENZA_ARCHIVIO);
}

void AllegatiLista::avviaSorgente(SorgenteFoto* sorgente, const QString& senza)
{
    setState(STATO_ATTESA);
    if (!sorgente || !sorgente->disponibile()) {
        setState(STATO_LISTA);
        mostra(kAttenzione, senza);
        return;
    }
    // One answer of the device per start, to this list only.
    smettiDiAscoltare();
    // Connected before avvia, so an answer given during that call is not lost.
    m_ascolto.append(connect(sorgente, &SorgenteFoto::consegnata, this, [this](const QByteArray& d, const QString& n) {
        smettiDiAscoltare();
        fileConsegnato(d, n);
    }));
    const auto finita = [this] {
        smettiDiAscoltare();
        setState(STATO_LISTA);
    };
    m_ascolto.append(connect(sorgente, &SorgenteFoto::annullata, this, finita));
    m_ascolto.append(connect(sorgente, &SorgenteFoto::errore, this, finita));
    sorgente->avvia();
}

// Goes by the stored connections, so it need not know which source was listened to; with none
// stored it does nothing.
void AllegatiLista::smettiDiAscoltare()
{
    for (const QMetaObject::Connection& c : std::as_const(m_ascolto))
        disconnect(c);
    m_ascolto.clear();
}

void AllegatiLista::fileConsegnato(const QByteArray& dati, const QString& nome)
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    // Checked before the content, so the limit holds for PDFs and photos alike: 10,485,760 bytes
    // still pass, one more is refused.
    if (dati.size() > MAX_BYTE) {
        setState(STATO_LISTA);
        mostra(kAttenzione, MSG_TROPPO_GRANDE);
        return;
    }
    // Told by its first bytes, whatever the name says; a PDF needs no decoding here.
    if (dati.startsWith("%PDF-")) {
        setState(STATO_LISTA);
        c->navigatore()->push(QStringLiteral("AllegatiDettaglio"),
            { { QStringLiteral("datiPdf"), dati }, { QStringLiteral("nomeFile"), nome },
                { QStringLiteral("idDocumento"), m_idDocumento }, { QStringLiteral("abilitaSalvataggio"), true } });
        return;
    }
    // Decoding a phone's photo takes long: off the user-interface thread, the list waiting.
    setState(STATO_ATTESA);
    auto* lavoro = new QFutureWatcher<QImage>(this);
    connect(lavoro, &QFutureWatcher<QImage>::finished, this, [this, lavoro] {
        // Deferred, because this runs inside the watcher's own signal and the result is still read
        // from it.
        lavoro->deleteLater();
        const QImage foto = lavoro->result();
        setState(STATO_LISTA);
        ContestoApp* c = contesto();
        if (!c)
            return;
        if (foto.isNull()) {
            mostra(kAttenzione, MSG_FOTO_ILLEGGIBILE);
            return;
        }
        // The navigator owns the photo until the viewer takes it over; when push fails nobody
        // does, so it is deleted here.
        auto* nuova = new FotoNuova(foto, c->navigatore());
        if (!c->navigatore()->push(QStringLiteral("AllegatiDettaglio"),
                { { QStringLiteral("bitmapData"), QVariant::fromValue<QObject*>(nuova) },
                    { QStringLiteral("idDocumento"), m_idDocumento }, { QStringLiteral("abilitaSalvataggio"), true } }))
            delete nuova;
    });
    // Started after finished is connected, so a quick decode is not missed. run keeps its own copy
    // of the bytes for the other thread.
    lavoro->setFuture(QtConcurrent::run(&ElaborazioneFoto::prepara, dati));
}
