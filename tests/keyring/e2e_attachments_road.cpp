#include "../common/JpegExif.h"
#include "AllegatiDettaglio.h"
#include "AllegatiLista.h"
#include "ArchivioFile.h"
#include "DettaglioFattAttiva.h"
#include "Home.h"
#include "ListaDocumenti.h"
#include "Menu.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "RigheModel.h"
#include "ServiceProcess.h"
#include "Strada.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

using strada::kAttesa;
using strada::logicaInCima;
using strada::messaggi;

namespace {
// The file dialog the photo library opened, once it is up.
QFileDialog* dialogoAperto()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}
} // namespace

// A photo attached to an invoice end to end: the app in its shell against the real service with
// the demo account and the photo library of a desktop (the system's file dialog). The user opens
// an invoice's attachments, picks a phone's photo (stored sideways, its EXIF saying so) from a
// file, sees it upright and bounded, crops and saves it, finds it in the list, opens and deletes it.
class TestAttachmentsRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    ServiceProcess service;
    QtKeychainKeystore keystore;
    QTemporaryDir cartella;
    QString utente;
    QString password;

private slots:
    void initTestCase() { strada::avvia(service, keystore, &utente, &password); }

    void attachesViewsAndDeletesAPhoto()
    {
        ArchivioFile archivio;
        QuilloraSmartphone::Piattaforma piattaforma;
        piattaforma.archivioFoto = &archivio;
        strada::App app(service.baseUrl(), keystore, cartella.path(), rete, piattaforma);

        QQuickView view;
        strada::apriShell(view, app.get());
        if (QTest::currentTestFailed())
            return;
        if (app->state() == QLatin1String("login"))
            strada::accedi(app.get(), utente, password);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        while (app->messageBoxes()->top()) // the prompt for the billing profile
            app->messageBoxes()->remove(app->messageBoxes()->top());

        // An invoice of the demo account, opened from the list.
        Navigatore* nav = app->nav()->rightNav();
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.fatturaAttiva.ListaFattureAttive"));
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        QTRY_VERIFY_WITH_TIMEOUT(!lista->busy(), kAttesa);
        QVERIFY(lista->lista()->count() > 0);
        lista->apriDocumento(0);
        QCOMPARE(nav->currentName(), QStringLiteral("DettaglioFattAttiva"));
        auto* editor = logicaInCima<DettaglioFattAttiva>(nav);
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(!editor->idPDF().isEmpty() && !app->msgWait(), kAttesa);

        // Its attachments from the editor's actions: the invoice's own PDF alone.
        editor->esegui(QStringLiteral("bAllegati"));
        QCOMPARE(nav->currentName(), QStringLiteral("AllegatiLista"));
        auto* allegati = logicaInCima<AllegatiLista>(nav);
        QVERIFY(allegati);
        QTRY_COMPARE_WITH_TIMEOUT(allegati->state(), AllegatiLista::STATO_LISTA, kAttesa);
        QCOMPARE(allegati->lista().size(), 1);
        QCOMPARE(allegati->lista().at(0).toMap().value("id").toString(), editor->idPDF());

        // A phone's 4000 x 3000 photo stored sideways (EXIF orientation 6), picked from a file.
        const QString percorso = cartella.filePath(QStringLiteral("IMG_2024.jpg"));
        {
            QFile file(percorso);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(quillora::test::withExif(quillora::test::jpegPlain({ 4000, 3000 }), 6, "GPS 45.46N 9.19E"));
        }
        allegati->initLibreria();
        QFileDialog* dialogo = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((dialogo = dialogoAperto()) != nullptr, kAttesa);
        dialogo->selectFile(percorso);
        QMetaObject::invokeMethod(dialogo, "accept");

        // Upright (the red half of the picture, its left as taken, on top) and 1300 wide.
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("AllegatiDettaglio"), kAttesa);
        auto* foto = logicaInCima<AllegatiDettaglio>(nav);
        QVERIFY(foto);
        QTRY_COMPARE_WITH_TIMEOUT(foto->state(), AllegatiDettaglio::STATO_IMMAGINE, kAttesa);
        QCOMPARE(foto->foto().size(), QSize(1300, 1733));
        QVERIFY(foto->foto().pixelColor(650, 400).red() > 200);
        QVERIFY(foto->foto().pixelColor(650, 1300).blue() > 200);
        QVERIFY(foto->abilitaSalvataggio());

        // Cropped to the receipt, then saved: the list again, with the new photo after the PDF.
        foto->ritaglia(100, 200, 1000, 1200);
        QTRY_COMPARE_WITH_TIMEOUT(foto->state(), AllegatiDettaglio::STATO_IMMAGINE, kAttesa);
        QCOMPARE(foto->foto().size(), QSize(1000, 1200));
        foto->salva();
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("AllegatiLista"), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        allegati = logicaInCima<AllegatiLista>(nav);
        QVERIFY(allegati);
        QTRY_COMPARE_WITH_TIMEOUT(allegati->lista().size(), 2, kAttesa);
        const QVariantMap nuova = allegati->lista().at(1).toMap();
        QVERIFY2(nuova.value("file_name").toString().startsWith("IMG-" + app->idUtenteInLavorazione() + "-"),
            qPrintable(nuova.value("file_name").toString()));
        QCOMPARE(nuova.value("previewEnabled").toBool(), true);
        // The service holds the picture as saved: 1000 x 1200, upright, without its EXIF block.
        const QString indirizzo = app->session()->indirizzoFile(
            app->token(), app->idUtenteInLavorazione(), QStringLiteral("1"), nuova.value("id").toString());
        const QByteArray salvata = strada::scarica(rete, indirizzo, QStringLiteral("image/jpeg"));
        QCOMPARE(QImage::fromData(salvata).size(), QSize(1000, 1200));
        QVERIFY(!salvata.contains("GPS"));

        // Opened from the list: the picture from the service, then deleted behind its question.
        allegati->apriDocumento(1);
        QCOMPARE(nav->currentName(), QStringLiteral("AllegatiDettaglio"));
        auto* vista = logicaInCima<AllegatiDettaglio>(nav);
        QVERIFY(vista);
        QTRY_COMPARE_WITH_TIMEOUT(vista->state(), AllegatiDettaglio::STATO_IMMAGINE, kAttesa);
        QCOMPARE(QSize(vista->larghezzaFoto(), vista->altezzaFoto()), QSize(1000, 1200));
        QVERIFY(vista->abilitaCancellazione());
        vista->cancella();
        QCOMPARE(messaggi(app.get()), QStringList { "Attenzione: Vuoi procedere con la cancellazione?" });
        app->messageBoxes()->top()->press(QStringLiteral("yesBtn"));
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("AllegatiLista"), kAttesa);
        allegati = logicaInCima<AllegatiLista>(nav);
        QVERIFY(allegati);
        QTRY_COMPARE_WITH_TIMEOUT(allegati->state(), AllegatiLista::STATO_LISTA, kAttesa);
        QCOMPARE(allegati->lista().size(), 1);
        QVERIFY(strada::scarica(rete, indirizzo, QStringLiteral("image/jpeg")).isEmpty());
    }
};

QTEST_MAIN(TestAttachmentsRoad)
#include "e2e_attachments_road.moc"
