// A document's attachments on the recording network: the list ("86") and how each file opens,
// the camera and the photo library (present or not, cancelled, delivering a photo that is then
// made upright and bounded off the user-interface thread), and the viewer: an existing file with
// its deletion ("82"), a new photo turned and uploaded ("81") as the service receives it, done
// only on the service's success.

#include "../common/JpegExif.h"
#include "AllegatiDettaglio.h"
#include "AllegatiLista.h"
#include "BancoSchermi.h"
#include "Config.h"
#include "FixtureServer.h"
#include "FotocameraQt.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "PreviewDocumento.h"
#include "QuilloraSmartphone.h"
#include "SorgenteDiProva.h"

#include <QImage>
#include <QQuickStyle>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {

const QString kPath = QStringLiteral("/GestioneAllegati.do");

struct File {
    QString id;
    QString nome;
    QString tipo = QStringLiteral("image/jpeg");
    QString documento = QStringLiteral("0");
};

QByteArray lista(const QList<File>& files)
{
    QString xml = QStringLiteral("<allegati>");
    for (const File& f : files)
        xml += QStringLiteral("<file><id>%1</id><file_name>%2</file_name><tipo>%3</tipo><dimensione>2048</dimensione>"
                              "<data>15/03/2024</data><documento>%4</documento></file>")
                   .arg(f.id, f.nome, f.tipo, f.documento);
    return FixtureServer::envelope(Config::ACTION_AL_LIST, {}, xml + QStringLiteral("</allegati>"));
}

const File kPdf { "40", "Fattura_1_2024.pdf", "application/pdf", "1" };

} // namespace

class TestAllegati : public QObject {
    Q_OBJECT

    struct Banco : BancoSchermi {
        explicit Banco(SorgenteFoto* fotocamera = nullptr, SorgenteFoto* archivio = nullptr)
            : BancoSchermi(profilo(fotocamera, archivio))
        {
            if (accesso())
                conSchermi();
        }
        static Profilo profilo(SorgenteFoto* fotocamera, SorgenteFoto* archivio)
        {
            Profilo p;
            p.adesso = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
            p.fotocamera = fotocamera;
            p.archivioFoto = archivio;
            return p;
        }
        [[nodiscard]] QList<ReteRegistrata::Inviata> inviate() const { return BancoSchermi::inviate(kPath); }
        template <class T> [[nodiscard]] T* cima() const { return qobject_cast<T*>(nav->currentItem()); }
        // The list of the document "12" (whose PDF is "40") pushed and answered with `files`.
        AllegatiLista* apriLista(const QList<File>& files, const QString& idPDF = QStringLiteral("40"))
        {
            rete.accoda(lista(files));
            QVariantMap dati { { "idDocumento", "12" } };
            if (!idPDF.isEmpty())
                dati.insert("idPDF", idPDF);
            if (!nav->push(QStringLiteral("AllegatiLista"), dati, true))
                return nullptr;
            auto* l = cima<AllegatiLista>();
            if (!l || !QTest::qWaitFor([&] { return l->state() == AllegatiLista::STATO_LISTA; }, 5000))
                return nullptr;
            return l;
        }
        // The viewer of a new photo, as the list hands it over.
        AllegatiDettaglio* apriFoto(const QImage& foto)
        {
            if (!nav->push(QStringLiteral("AllegatiDettaglio"),
                    { { "bitmapData", foto }, { "idDocumento", "12" }, { "abilitaSalvataggio", true } }, true))
                return nullptr;
            return cima<AllegatiDettaglio>();
        }
    };

private slots:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // The list asks for the document's files and marks which can be opened here: the document's
    // PDF, a photo named .jpg in any case, an attached PDF (outside the app); nothing else.
    void listed()
    {
        Banco b;
        QVERIFY(b.accesso());
        AllegatiLista* l = b.apriLista({ kPdf, { "41", "scontrino.JPG" }, { "42", "foto.jpeg" },
            { "43", "contratto.pdf", "application/pdf" }, { "44", "fattura.xml", "application/xml" } });
        QVERIFY(l);
        const ReteRegistrata::Inviata q = b.inviate().constLast();
        QCOMPARE(q.azione(), Config::ACTION_AL_LIST);
        QCOMPARE(q.valore("idDocumento"), QStringLiteral("12"));
        QCOMPARE(q.valore("token"), QStringLiteral("tok-7"));
        QStringList aperture;
        for (const QVariant& v : l->lista())
            aperture.append(
                v.toMap().value("apertura").toString() + u'/' + v.toMap().value("previewEnabled").toString());
        QCOMPARE(aperture, QStringList({ "anteprima/true", "visore/true", "/false", "esterno/true", "/false" }));
        QCOMPARE(b.messaggi(), QStringList());
    }

    // A tap: the PDF in the preview, a photo in the viewer, an attached PDF outside the app, any
    // other file a message and no row selected.
    void opened_data()
    {
        QTest::addColumn<int>("riga");
        QTest::addColumn<QString>("idPDF");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("of");
        QTest::addColumn<QString>("messaggio");
        const QString nonApribile = "Attenzione: " + AllegatiLista::MSG_NON_APRIBILE;
        QTest::newRow("the document's PDF") << 0 << "40"
                                            << "PreviewDocumento"
                                            << "0"
                                            << "";
        QTest::newRow("a purchase invoice's PDF, no idPDF handed") << 0 << ""
                                                                   << "PreviewDocumento"
                                                                   << "0"
                                                                   << "";
        QTest::newRow("a photo") << 1 << "40"
                                 << "AllegatiDettaglio"
                                 << "1"
                                 << "";
        QTest::newRow("a name ending in jpeg") << 2 << "40"
                                               << "AllegatiLista"
                                               << "" << nonApribile;
        QTest::newRow("an attached PDF") << 3 << "40"
                                         << "AllegatiLista"
                                         << "1"
                                         << "";
        QTest::newRow("an XML file") << 4 << "40"
                                     << "AllegatiLista"
                                     << "" << nonApribile;
    }

    void opened()
    {
        QFETCH(int, riga);
        QFETCH(QString, idPDF);
        QFETCH(QString, vista);
        QFETCH(QString, of);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.accesso());
        AllegatiLista* l = b.apriLista(
            { kPdf, { "41", "scontrino.jpg" }, { "42", "foto.jpeg" }, { "43", "contratto.pdf", "application/pdf" },
                { "44", "fattura.xml", "application/xml" } },
            idPDF);
        QVERIFY(l);
        l->setSelezionato(riga);
        l->apriDocumento(riga);
        QCOMPARE(b.nav->currentName(), vista);
        QCOMPARE(b.messaggi(), messaggio.isEmpty() ? QStringList() : QStringList { messaggio });
        const QString id = l->lista().at(riga).toMap().value("id").toString();
        const QString indirizzo = "http://servizio.test/GestioneAllegati.do?action=83&token=tok-7&of=" + of
            + "&idUtenteInLavorazione=u7&idFile=" + id;
        if (!messaggio.isEmpty()) {
            QCOMPARE(l->selezionato(), -1);
        } else if (vista == u"AllegatiLista") {
            QCOMPARE(b.aperti, QList<QUrl> { QUrl(indirizzo) });
        } else {
            auto* s = qobject_cast<Schermata*>(b.nav->currentItem());
            QVERIFY(s);
            QCOMPARE(s->dati().value("baseUrl").toString(), indirizzo);
            QCOMPARE(s->dati().value("idDocumento").toString(), id);
        }
    }

    void emptyAndFailed()
    {
        Banco b;
        QVERIFY(b.accesso());
        AllegatiLista* l = b.apriLista({});
        QVERIFY(l);
        QCOMPARE(l->lista().size(), 0);
        b.rete.accoda(ReteRegistrata::http(500));
        l->init();
        QTRY_COMPARE(l->state(), AllegatiLista::STATO_LISTA);
        QCOMPARE(b.messaggi(), QStringList { "Attenzione: " + Config::MSG_000 });
    }

    // Without a camera or a library the device says so; a cancelled or failed capture returns to
    // the list without a word.
    void devices_data()
    {
        QTest::addColumn<bool>("fotocamera");
        QTest::addColumn<bool>("presente");
        QTest::addColumn<int>("esito");
        QTest::addColumn<QString>("messaggio");
        const int annulla = int(SorgenteDiProva::Esito::Annulla);
        const int errore = int(SorgenteDiProva::Esito::Errore);
        QTest::newRow("no camera") << true << false << annulla << "Attenzione: " + AllegatiLista::MSG_SENZA_FOTOCAMERA;
        QTest::newRow("no library") << false << false << annulla << "Attenzione: " + AllegatiLista::MSG_SENZA_ARCHIVIO;
        QTest::newRow("camera cancelled") << true << true << annulla << "";
        QTest::newRow("library failed") << false << true << errore << "";
    }

    void devices()
    {
        QFETCH(bool, fotocamera);
        QFETCH(bool, presente);
        QFETCH(int, esito);
        QFETCH(QString, messaggio);
        SorgenteDiProva sorgente(presente);
        sorgente.esito = SorgenteDiProva::Esito(esito);
        Banco b(fotocamera ? &sorgente : nullptr, fotocamera ? nullptr : &sorgente);
        QVERIFY(b.accesso());
        AllegatiLista* l = b.apriLista({ kPdf });
        QVERIFY(l);
        if (fotocamera)
            l->initCamera();
        else
            l->initLibreria();
        QCOMPARE(sorgente.avvii, presente ? 1 : 0);
        QTRY_COMPARE(l->state(), AllegatiLista::STATO_LISTA);
        QCOMPARE(b.messaggi(), messaggio.isEmpty() ? QStringList() : QStringList { messaggio });
        QCOMPARE(b.nav->currentName(), QStringLiteral("AllegatiLista"));
    }

    // The camera through Qt Multimedia on this machine, which has no video input: the message.
    void realCameraWithoutDevice()
    {
        FotocameraQt fotocamera;
        if (fotocamera.disponibile())
            QSKIP("this machine has a camera");
        Banco b(&fotocamera);
        QVERIFY(b.accesso());
        AllegatiLista* l = b.apriLista({ kPdf });
        QVERIFY(l);
        l->initCamera();
        QCOMPARE(l->state(), AllegatiLista::STATO_LISTA);
        QCOMPARE(b.messaggi(), QStringList { "Attenzione: " + AllegatiLista::MSG_SENZA_FOTOCAMERA });
    }

    // A phone's photo from the library, stored sideways with its EXIF orientation, reaches the
    // viewer upright and bounded; the list waits meanwhile. A file that is no picture is refused.
    void photoDelivered()
    {
        SorgenteDiProva archivio;
        archivio.dati = quillora::test::withExif(quillora::test::jpegPlain({ 2600, 2000 }), 6, "GPS");
        archivio.nome = "IMG_0042.jpg";
        Banco b(nullptr, &archivio);
        QVERIFY(b.accesso());
        AllegatiLista* l = b.apriLista({ kPdf });
        QVERIFY(l);
        l->initLibreria();
        QCOMPARE(l->state(), Schermata::STATO_ATTESA);
        QTRY_COMPARE(b.nav->currentName(), QStringLiteral("AllegatiDettaglio"));
        auto* d = b.cima<AllegatiDettaglio>();
        QVERIFY(d);
        QCOMPARE(d->foto().size(), QSize(1300, 1690));
        QVERIFY(d->abilitaSalvataggio());
        QVERIFY(!d->abilitaCancellazione());

        // Back on a fresh list, a file that is no picture.
        b.rete.accoda(lista({ kPdf }));
        b.nav->popView();
        QTRY_COMPARE(b.nav->currentName(), QStringLiteral("AllegatiLista"));
        l = b.cima<AllegatiLista>();
        QTRY_COMPARE(l->state(), AllegatiLista::STATO_LISTA);
        archivio.dati = "testo qualsiasi";
        l->initLibreria();
        QTRY_COMPARE(b.messaggi(), QStringList { "Attenzione: " + AllegatiLista::MSG_FOTO_ILLEGGIBILE });
        QCOMPARE(l->state(), AllegatiLista::STATO_LISTA);
        QCOMPARE(b.nav->currentName(), QStringLiteral("AllegatiLista"));
    }

    // A PDF from the device: shown by its name and size, saved as it is; a file past 10 MB is
    // refused on the device, before anything is sent.
    void pdfPickedAndSaved()
    {
        SorgenteDiProva archivio;
        archivio.dati = QByteArrayLiteral("%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n");
        archivio.nome = "contratto.pdf";
        Banco b(nullptr, &archivio);
        QVERIFY(b.accesso());
        AllegatiLista* l = b.apriLista({ kPdf });
        QVERIFY(l);
        l->initLibreria();
        QTRY_COMPARE(b.nav->currentName(), QStringLiteral("AllegatiDettaglio"));
        auto* d = b.cima<AllegatiDettaglio>();
        QVERIFY(d);
        d->init();
        QVERIFY(d->pdf());
        QCOMPARE(d->state(), AllegatiDettaglio::STATO_IMMAGINE);
        QCOMPARE(d->nomeFile(), QStringLiteral("contratto.pdf"));
        QVERIFY(d->descrizionePdf().startsWith(QStringLiteral("Documento PDF, ")));
        b.rete.accoda(FixtureServer::envelope(
            Config::ACTION_AL_SAVE, {}, "<file><id>46</id><file_name>contratto.pdf</file_name></file>"));
        d->salva();
        QTRY_VERIFY(b.nav->currentName() != QStringLiteral("AllegatiDettaglio"));
        // The list below lists the files again after it: the upload is the send before.
        QList<ReteRegistrata::Inviata> caricamenti;
        for (const ReteRegistrata::Inviata& i : b.inviate()) {
            if (i.azione() == Config::ACTION_AL_SAVE)
                caricamenti.append(i);
        }
        QCOMPARE(caricamenti.size(), 1);
        const ReteRegistrata::Inviata& q = caricamenti.constFirst();
        QCOMPARE(q.file.size(), 1);
        QCOMPARE(q.file[0].nomeFile, QStringLiteral("contratto.pdf"));
        QCOMPARE(q.file[0].tipo, QByteArray("application/pdf"));
        QCOMPARE(q.file[0].contenuto, archivio.dati);
    }

    void tooLargeOnTheDevice()
    {
        SorgenteDiProva archivio;
        archivio.dati = QByteArray(AllegatiLista::MAX_BYTE + 1, 'x');
        Banco b(nullptr, &archivio);
        QVERIFY(b.accesso());
        AllegatiLista* l = b.apriLista({ kPdf });
        QVERIFY(l);
        const qsizetype prima = b.inviate().size();
        l->initLibreria();
        QTRY_COMPARE(b.messaggi(), QStringList { "Attenzione: " + AllegatiLista::MSG_TROPPO_GRANDE });
        QCOMPARE(l->state(), AllegatiLista::STATO_LISTA);
        QCOMPARE(b.nav->currentName(), QStringLiteral("AllegatiLista"));
        QCOMPARE(b.inviate().size(), prima);
    }

    // An existing file: save disabled, delete behind its question; only a success pops.
    void existingDeleted()
    {
        Banco b;
        QVERIFY(b.accesso());
        QVERIFY(b.nav->push(QStringLiteral("AllegatiDettaglio"),
            { { "idDocumento", "41" }, { "nomeFile", "scontrino.jpg" }, { "baseUrl", "http://servizio.test/x" } },
            true));
        auto* d = b.cima<AllegatiDettaglio>();
        QVERIFY(d);
        d->init();
        QCOMPARE(d->sorgente(), QStringLiteral("http://servizio.test/x"));
        QVERIFY(!d->abilitaSalvataggio());
        QVERIFY(d->abilitaCancellazione());
        d->onComplete(800, 1200);
        QCOMPARE(d->state(), AllegatiDettaglio::STATO_IMMAGINE);
        // Turning an existing file turns only what is shown.
        d->giraD();
        QCOMPARE(QSize(d->larghezzaFoto(), d->altezzaFoto()), QSize(1200, 800));

        d->cancella();
        QCOMPARE(b.messaggi(), QStringList { "Attenzione: Vuoi procedere con la cancellazione?" });
        const qsizetype prima = b.inviate().size();
        b.box()->press(QStringLiteral("noBtn"));
        QVERIFY(b.inQuiete());
        QCOMPARE(b.inviate().size(), prima);

        b.rete.accoda(FixtureServer::envelope("-1", "Allegato non trovato: potrebbe essere già stato eliminato."));
        d->cancella();
        b.box()->press(QStringLiteral("yesBtn"));
        QTRY_COMPARE(b.messaggi(), QStringList { "Info: Allegato non trovato: potrebbe essere già stato eliminato." });
        QCOMPARE(b.inviate().constLast().azione(), Config::ACTION_AL_CANCEL);
        QCOMPARE(b.inviate().constLast().valore("idFile"), QStringLiteral("41"));
        QCOMPARE(b.nav->currentName(), QStringLiteral("AllegatiDettaglio"));
        b.box()->press(QStringLiteral("okayBtn"));
        QCOMPARE(b.messaggi(), QStringList());

        b.rete.accoda(FixtureServer::envelope(Config::ACTION_AL_CANCEL, {}));
        d->cancella();
        b.box()->press(QStringLiteral("yesBtn"));
        QTRY_VERIFY(b.nav->currentName() != QStringLiteral("AllegatiDettaglio"));
    }

    // A new photo turned right and saved: the body the service receives holds the parameters and
    // the JPEG as shown, named after the user and the time; a refusal keeps the photo with its
    // message and save can be used again; the service's success pops.
    void newPhotoUploaded()
    {
        Banco b;
        QVERIFY(b.accesso());
        b.app->setLarghezzaFinestra(360);
        const double disponibile = b.app->getWith() - 60;
        QVERIFY(disponibile > 0);
        AllegatiDettaglio* d = b.apriFoto(QImage(QSize(600, 900), QImage::Format_RGB32));
        QVERIFY(d);
        d->init();
        QCOMPARE(d->state(), AllegatiDettaglio::STATO_IMMAGINE);
        QCOMPARE(d->myScaleX(), disponibile / 600);
        d->giraD();
        QCOMPARE(d->state(), Schermata::STATO_ATTESA);
        QTRY_COMPARE(d->state(), AllegatiDettaglio::STATO_IMMAGINE);
        QCOMPARE(d->foto().size(), QSize(900, 600));
        // Turned, and fitted again to the screen's width less 60.
        QCOMPARE(d->myScaleX(), disponibile / 900);
        QCOMPARE(d->myScaleY(), disponibile / 900);
        QVERIFY(d->modificheNonSalvate());

        b.rete.accoda(FixtureServer::envelope("-1", "Il file è troppo grande: al massimo 10 MB."));
        d->salva();
        const auto attesa = [&] {
            QStringList out;
            for (const MessageBox* m : b.app->messageBoxes()->boxes()) {
                if (m->type() == MessageBox::MB_WAIT)
                    out.append(m->title() + QStringLiteral(": ") + m->message());
            }
            return out;
        };
        QCOMPARE(attesa(), QStringList { "Attenzione: " + AllegatiDettaglio::MSG_SALVATAGGIO });
        QTRY_COMPARE(b.messaggi(), QStringList { "Attenzione: Il file è troppo grande: al massimo 10 MB." });
        const ReteRegistrata::Inviata q = b.inviate().constLast();
        QVERIFY(q.tipoCorpo.startsWith("multipart/form-data"));
        QCOMPARE(q.azione(), Config::ACTION_AL_SAVE);
        QCOMPARE(q.valore("type"), QStringLiteral("1"));
        QCOMPARE(q.valore("idDocumento"), QStringLiteral("12"));
        QCOMPARE(q.valore("idUtenteInLavorazione"), QStringLiteral("u7"));
        QCOMPARE(q.file.size(), 1);
        QCOMPARE(q.file[0].campo, QStringLiteral("Filedata"));
        QCOMPARE(q.file[0].nomeFile, QStringLiteral("IMG-u7-202435973.jpg"));
        QCOMPARE(q.file[0].tipo, QByteArray("image/jpeg"));
        QCOMPARE(QImage::fromData(q.file[0].contenuto, "JPEG").size(), QSize(900, 600));
        // Still there, the photo as it was, ready to try again.
        b.box()->press(QStringLiteral("okayBtn"));
        QCOMPARE(b.nav->currentName(), QStringLiteral("AllegatiDettaglio"));
        QCOMPARE(d->foto().size(), QSize(900, 600));
        QVERIFY(!d->uploadInCorso());
        QCOMPARE(attesa(), QStringList());

        b.rete.accoda(FixtureServer::envelope(
            Config::ACTION_AL_SAVE, {}, "<file><id>45</id><file_name>IMG-u7-202435973.jpg</file_name></file>"));
        d->salva();
        QTRY_VERIFY(b.nav->currentName() != QStringLiteral("AllegatiDettaglio"));
        QCOMPARE(b.messaggi(), QStringList());
    }
};

QTEST_MAIN(TestAllegati)
#include "tst_allegati.moc"
