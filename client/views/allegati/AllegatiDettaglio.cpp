/*
 * Shows one attachment and saves or deletes it, moving between the wait state and the image state.
 * datiImpostati takes in a new photo, then init either publishes the remote address and waits for
 * onComplete, or shows the local photo or PDF at once. Turns, crops and JPEG encoding run on
 * worker threads, and their results come back through watchers owned by the screen. The image
 * state is the gate: turning, cropping and saving are refused outside it, so one picture step has
 * to finish before the next begins. m_uploadInCorso bars a second save until fineUpload clears it.
 */
#include "AllegatiDettaglio.h"

#include "ContestoApp.h"
#include "ElaborazioneFoto.h"
#include "FotoNuova.h"
#include "MessageBox.h"
#include "MessageBoxEvent.h"
#include "MessageBoxLayer.h"
#include "Risposta.h"

#include <QFutureWatcher>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {
const QString kAttenzione = QStringLiteral("Attenzione");
const QString kInfo = QStringLiteral("Info");
} // namespace

AllegatiDettaglio::AllegatiDettaglio(QObject* parent)
    : Schermata(parent)
{
}

void AllegatiDettaglio::datiImpostati()
{
    // The photo as the list hands it (a FotoNuova, taken over), or as a picture.
    const QVariant foto = dati().value(QStringLiteral("bitmapData"));
    // The photo object's parent doubles as the mark that it was already taken over: the first
    // handing makes this screen its owner, so a second handing of the same object is recognised.
    if (auto* nuova = qobject_cast<FotoNuova*>(foto.value<QObject*>())) {
        // Handed again (the same record): the photo as turned and cropped since stays.
        if (nuova->parent() == this)
            return;
        m_foto = nuova->foto;
        nuova->setParent(this);
    } else {
        // Without a picture under this key the value converts to a null image, which the rest of
        // the code reads as "no local photo".
        m_foto = foto.value<QImage>();
    }
    m_fotoCambiata = false;
    emit fotoChanged();
}

// A local photo's bitmap is itself turned, so its own size holds. The remote size is stored
// unturned and swapped on odd quarter turns: 400 x 300 with m_rotazione 1 gives width 300, with 2
// gives 400 again.
int AllegatiDettaglio::larghezzaFoto() const
{
    if (!m_foto.isNull())
        return m_foto.width();
    return m_rotazione % 2 ? m_altezzaRemota : m_larghezzaRemota;
}

int AllegatiDettaglio::altezzaFoto() const
{
    if (!m_foto.isNull())
        return m_foto.height();
    return m_rotazione % 2 ? m_larghezzaRemota : m_altezzaRemota;
}

bool AllegatiDettaglio::pdf() const
{
    return dati().contains(QStringLiteral("datiPdf"));
}

QString AllegatiDettaglio::nomeFile() const
{
    return dati().value(QStringLiteral("nomeFile")).toString();
}

QString AllegatiDettaglio::descrizionePdf() const
{
    const qint64 byte = dati().value(QStringLiteral("datiPdf")).toByteArray().size();
    return QStringLiteral("Documento PDF, %1").arg(QLocale(QLocale::Italian).formattedDataSize(byte));
}

bool AllegatiDettaglio::abilitaSalvataggio() const
{
    return dati().value(QStringLiteral("abilitaSalvataggio")).toBool();
}

// Turns false while an upload runs, and true again once fineUpload clears the flag, so a failed
// save still counts as unsaved.
bool AllegatiDettaglio::modificheNonSalvate() const
{
    // A new photo or PDF not saved yet would be lost by leaving.
    return abilitaSalvataggio() && !m_uploadInCorso;
}

// For a remote file the state is left alone here; onComplete switches it once the size is known.
// The same address announces nothing, so the turn and zoom already applied stay.
void AllegatiDettaglio::init()
{
    const QString indirizzo = dati().value(QStringLiteral("baseUrl")).toString();
    if (!indirizzo.isEmpty()) {
        if (indirizzo != m_sorgente) {
            m_sorgente = indirizzo;
            emit sorgenteChanged();
        }
        return;
    }
    if (pdf() || !m_foto.isNull()) {
        setState(STATO_IMMAGINE);
        if (!m_foto.isNull())
            fitOn(m_foto.width());
    }
}

void AllegatiDettaglio::onComplete(int larghezza, int altezza)
{
    m_larghezzaRemota = larghezza;
    m_altezzaRemota = altezza;
    emit fotoChanged();
    setState(STATO_IMMAGINE);
    // The width is taken through larghezzaFoto() because m_rotazione may be odd, and then the
    // stored height is the width shown.
    fitOn(larghezzaFoto());
}

// With an application width of 360 and a picture 1200 wide, the scale is 300 / 1200 = 0.25 on both
// axes.
void AllegatiDettaglio::fitOn(int larghezza)
{
    const ContestoApp* c = contesto();
    const int disponibile = c ? c->getWith() - 60 : 0;
    // Off screen there is no width to fit to; a negative scale would mirror the picture.
    if (disponibile <= 0 || larghezza <= 0)
        return;
    const double scala = double(disponibile) / larghezza;
    setScala(scala, scala);
}

// The arguments are factors on the current scale, not absolute scales: 0.25 zoomed by 2 becomes
// 0.5. Zero, negative, infinite and NaN factors are dropped, since one of them would spoil every
// later product.
void AllegatiDettaglio::onZoom(double scaleX, double scaleY)
{
    if (!std::isfinite(scaleX) || !std::isfinite(scaleY) || scaleX <= 0 || scaleY <= 0)
        return;
    setScala(m_scaleX * scaleX, m_scaleY * scaleY);
}

void AllegatiDettaglio::setScala(double x, double y)
{
    if (x == m_scaleX && y == m_scaleY)
        return;
    m_scaleX = x;
    m_scaleY = y;
    emit scalaChanged();
}

void AllegatiDettaglio::giraD()
{
    if (state() != STATO_IMMAGINE || pdf())
        return;
    if (m_foto.isNull()) {
        // An existing file: only what is shown turns, since it cannot be saved.
        m_rotazione = (m_rotazione + 1) % 4;
        // Announced before fitting, as the turn has swapped the width and height that the layout
        // reads.
        emit fotoChanged();
        fitOn(larghezzaFoto());
        return;
    }
    elabora(&ElaborazioneFoto::giraDestra);
}

void AllegatiDettaglio::ritaglia(int x, int y, int larghezza, int altezza)
{
    if (state() != STATO_IMMAGINE || m_foto.isNull())
        return;
    const QRect riquadro(x, y, larghezza, altezza);
    elabora([riquadro](const QImage& foto) { return ElaborazioneFoto::ritaglia(foto, riquadro); });
}

// The wait state set here makes giraD, ritaglia and salva return early until mostraFoto restores
// the image state, so two steps never start from the same bitmap.
void AllegatiDettaglio::elabora(std::function<QImage(const QImage&)> passo)
{
    setState(STATO_ATTESA);
    auto* lavoro = new QFutureWatcher<QImage>(this);
    connect(lavoro, &QFutureWatcher<QImage>::finished, this, [this, lavoro] {
        lavoro->deleteLater();
        m_fotoCambiata = true;
        mostraFoto(lavoro->result());
    });
    // The future is set after the connection, so that a step that ends quickly cannot finish
    // unheard. The worker gets its own QImage copy, which shares the pixels until one side writes.
    lavoro->setFuture(QtConcurrent::run(std::move(passo), m_foto));
}

// A null result keeps the previous photo, but the wait state is left all the same, so the user can
// go on.
void AllegatiDettaglio::mostraFoto(const QImage& foto)
{
    if (!foto.isNull()) {
        m_foto = foto;
        emit fotoChanged();
    }
    setState(STATO_IMMAGINE);
    fitOn(m_foto.width());
}

// User 7 on 5 March 2024 at 09:04:02 gives IMG-7-202435942.jpg.
QString AllegatiDettaglio::nomeNuovaFoto() const
{
    const ContestoApp* c = contesto();
    const QDateTime t = c ? c->adesso() : QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime o = t.time();
    return QStringLiteral("IMG-%1-%2%3%4%5%6%7.jpg")
        .arg(c ? c->idUtenteInLavorazione() : QString())
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(o.hour())
        .arg(o.minute())
        .arg(o.second());
}

void AllegatiDettaglio::salva()
{
    ContestoApp* c = contesto();
    if (!c || !abilitaSalvataggio() || m_uploadInCorso || state() != STATO_IMMAGINE)
        return;
    // Set before any work starts, because the state stays at image during a save and only this
    // flag stops a second tap.
    m_uploadInCorso = true;
    emit uploadInCorsoChanged();
    m_attesa = MessageBox::show(c->messageBoxes(), MessageBox::MB_WAIT, kAttenzione, MSG_SALVATAGGIO);
    if (pdf()) {
        carica(dati().value(QStringLiteral("datiPdf")).toByteArray(), QByteArrayLiteral("application/pdf"),
            nomeFile().isEmpty() ? QStringLiteral("documento.pdf") : nomeFile());
        return;
    }
    // The JPEG encoding of a large photo takes a while: off the user-interface thread.
    auto* lavoro = new QFutureWatcher<QByteArray>(this);
    connect(lavoro, &QFutureWatcher<QByteArray>::finished, this, [this, lavoro] {
        lavoro->deleteLater();
        const QByteArray jpeg = lavoro->result();
        // An empty array means the encoding failed: nothing is sent, and the wait box is closed
        // before the failure box opens.
        if (jpeg.isEmpty()) {
            fineUpload();
            mostraGuasto(Guasto());
            return;
        }
        carica(jpeg, QByteArrayLiteral("image/jpeg"), nomeFile().isEmpty() ? nomeNuovaFoto() : nomeFile());
    });
    lavoro->setFuture(QtConcurrent::run(&ElaborazioneFoto::jpeg, m_foto));
}

void AllegatiDettaglio::carica(const QByteArray& contenuto, const QByteArray& tipo, const QString& nome)
{
    ContestoApp* c = contesto();
    if (!c)
        return;
    m_xml.setAction(Config::ACTION_AL_SAVE);
    m_xml.set(QStringLiteral("type"), QStringLiteral("1"));
    m_xml.set(QStringLiteral("idDocumento"), dati().value(QStringLiteral("idDocumento")).toString());
    const FileInvio file { QStringLiteral("Filedata"), nome, contenuto, tipo };
    invia(
        m_xml, file, c->session()->ALLEGATI_URL,
        [this](const Risposta& risposta) {
            // Comes first on both outcomes, so the wait box is gone before the screen is left or a
            // failure is shown.
            fineUpload();
            // Done only when the service says it stored the file.
            if (risposta.returnCod() != Config::ACTION_AL_SAVE || risposta.elemento("file").testo("id").isEmpty()) {
                mostraGuasto(Guasto());
                return;
            }
            tornaAllaLista();
        },
        [this](const Guasto& guasto) {
            fineUpload();
            mostraGuasto(guasto);
        },
        { .attesa = false });
}

// Ends a save whatever its outcome. m_attesa is a QPointer, so a box already destroyed reads as
// null and is not removed twice.
void AllegatiDettaglio::fineUpload()
{
    if (m_attesa) {
        if (ContestoApp* c = contesto())
            c->messageBoxes()->remove(m_attesa);
    }
    m_attesa = nullptr;
    m_uploadInCorso = false;
    emit uploadInCorsoChanged();
    setState(STATO_IMMAGINE);
}

void AllegatiDettaglio::cancella()
{
    ContestoApp* c = contesto();
    if (!c || !abilitaCancellazione())
        return;
    MessageBox* box = MessageBox::show(
        c->messageBoxes(), MessageBox::MB_YESNO, kAttenzione, QStringLiteral("Vuoi procedere con la cancellazione?"));
    connect(box, &MessageBox::messageBoxEvent, this, [this](const MessageBoxEvent& e) {
        // The context is fetched again because the answer comes later, when the application may
        // have gone.
        ContestoApp* c = contesto();
        if (e.type() != MessageBoxEvent::MESSAGEBOX_YES || !c)
            return;
        m_xml.setAction(Config::ACTION_AL_CANCEL);
        // The record's idDocumento travels as idFile here, while the upload sends the same field
        // as idDocumento.
        m_xml.set(QStringLiteral("idFile"), dati().value(QStringLiteral("idDocumento")).toString());
        invia(
            m_xml, c->session()->ALLEGATI_URL, [this](const Risposta&) { tornaAllaLista(); },
            [this](const Guasto& guasto) { mostraGuasto(guasto, kInfo); });
    });
}
