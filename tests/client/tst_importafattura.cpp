/*
 * Drives the purchase invoice list against a recorded network: a test queues the service's
 * answers, calls importaFattura on the list, then checks what was sent and what the user was told.
 * Answers must be queued before the step that triggers the request. Each test after initTestCase
 * builds its own BancoEditori and signs in first, so requests and messages are counted from a
 * fresh start. The temporary folder alone is shared between tests, and they write differently
 * named files there or overwrite them.
 */
#include "Avviso.h"
#include "BancoEditori.h"
#include "Config.h"
#include "DettaglioFattPassiva.h"
#include "FixtureServer.h"
#include "ListaDocumenti.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "Trova.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// A statically linked QML plugin has to be imported by name, or the linker may drop it and the
// views it registers are not found.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
// Page one of one with no rows. The drawn test also queues it for the sales and quotes lists.
const QByteArray kPagina = FixtureServer::envelope(Config::ACTION_FP_LIST, {}, "<pagina>1</pagina><pagine>1</pagine>");
} // namespace

// Importing a supplier's e-invoice from the purchase invoice list: the file picked on the device
// goes to the service as an upload; what the service answers decides what the user sees.
class TestImportaFattura : public QObject {
    Q_OBJECT

    QTemporaryDir cartella;

    // A file of the device with those bytes.
    QUrl file(const QString& nome, const QByteArray& contenuto) const
    {
        // QFile buffers writes; the bytes reach the disk when f is destroyed on return, before the
        // caller can use the URL. An empty array still makes a valid file, since writing it
        // returns 0, its own size. A failed open or a short write gives an empty URL, which
        // isValid() reports as false.
        QFile f(cartella.filePath(nome));
        if (!f.open(QIODevice::WriteOnly) || f.write(contenuto) != contenuto.size())
            return {};
        return QUrl::fromLocalFile(f.fileName());
    }

    // Opens the list with its first page already queued and waits until the bench is quiet.
    // QVERIFY cannot be used in a function that returns a value, so failure comes back as null and
    // the caller checks it.
    static ListaDocumenti* listaPassive(BancoEditori& b)
    {
        b.rete.accoda(kPagina);
        if (!b.nav->push(QStringLiteral("ListaDocumenti"), { { "tipoDoc", "fatturaPassiva" } }))
            return nullptr;
        auto* lista = qobject_cast<ListaDocumenti*>(b.nav->currentItem());
        return lista && b.inQuiete() ? lista : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(cartella.isValid());
        // The style must be chosen before any QML that uses Qt Quick Controls is loaded; later
        // calls have no effect.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void uploadAndItsAnswer_data()
    {
        // Each row fills either avviso or messaggio and leaves the other empty. An empty avviso
        // also tells the test that no editor should open.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<QString>("avviso"); // the brief notice; empty: none
        QTest::addColumn<QString>("messaggio"); // the box; empty: none
        // The service sends the name with &amp; escaped, and the notice must show a plain &.
        QTest::newRow("imported, opened")
            << "IT01234567890_00042.xml" << QByteArray("application/xml")
            << FixtureServer::envelope(Config::ACTION_FP_IMPORT, {},
                   "<idFattura>612</idFattura><numFattura>42/A</numFattura><dataFattura>01/03/2024</dataFattura>"
                   "<ragSociale>Studio Bianchi &amp; C.</ragSociale><totale>1220.00</totale>")
            << "Fattura 42/A di Studio Bianchi & C. importata" << QString();
        // The last extension decides the type: .xml.p7m goes as PKCS #7, not as XML.
        QTest::newRow("signed envelope refused with the reason")
            << "IT01234567890_00042.xml.p7m" << QByteArray("application/pkcs7-mime")
            << FixtureServer::envelope(
                   "-1", "Il file non è una fattura elettronica valida: elemento 'DatiGeneraliDocumento'")
            << QString()
            << "Attenzione: Il file non è una fattura elettronica valida: elemento 'DatiGeneraliDocumento'";
    }
    void uploadAndItsAnswer()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, tipo);
        QFETCH(QByteArray, risposta);
        QFETCH(QString, avviso);
        QFETCH(QString, messaggio);
        BancoEditori b;
        QVERIFY(b.accesso());
        ListaDocumenti* lista = listaPassive(b);
        QVERIFY(lista);
        QVERIFY(lista->importabile());
        // The explicit length keeps the embedded zero byte, where a plain C string would stop. The
        // tag is 39 bytes, CR LF makes 41, the bytes 0 and 1 make 43, and the 44th is the
        // literal's own terminator. Text after it proves that the upload is not cut at a zero.
        const QByteArray contenuto = QByteArray("<p:FatturaElettronica versione=\"FPR12\">\r\n\0\x01", 44) + "</fine>";
        const QUrl indirizzo = file(nome, contenuto);
        QVERIFY(indirizzo.isValid());

        b.rete.accoda(risposta);
        if (!avviso.isEmpty()) // the new invoice's editor loads it
            b.rete.accoda(FixtureServer::envelope(Config::ACTION_FP_LOAD, {}, "<fattura><id>612</id></fattura>"));
        lista->importaFattura(indirizzo);
        // Checked before attendi, while the answer is still outstanding.
        QVERIFY(b.waiter()); // the upload shows the shared waiter
        QVERIFY(b.attendi(Config::ACTION_FP_IMPORT, 1));

        const ReteRegistrata::Inviata inviata = b.rete.inviate(Config::ACTION_FP_IMPORT).constLast();
        QCOMPARE(inviata.endpoint, QStringLiteral("/GestioneDocumenti.do"));
        // Only the start is compared, because the boundary text is not fixed by the test.
        QVERIFY(inviata.tipoCorpo.startsWith("multipart/form-data; boundary="));
        QCOMPARE(inviata.valore(QStringLiteral("token")), QStringLiteral("tok-7"));
        QCOMPARE(inviata.valore(QStringLiteral("idUtenteInLavorazione")), QStringLiteral("u7"));
        QCOMPARE(inviata.file.size(), 1);
        QCOMPARE(inviata.file[0].campo, QStringLiteral("file"));
        QCOMPARE(inviata.file[0].nomeFile, nome);
        QCOMPARE(inviata.file[0].tipo, tipo);
        QCOMPARE(inviata.file[0].contenuto, contenuto);

        // The whole list is compared, so an unexpected box fails the row as well.
        QCOMPARE(b.messaggi(), messaggio.isEmpty() ? QStringList() : QStringList { messaggio });
        QCOMPARE(b.app->avviso()->testo(), avviso);
        if (avviso.isEmpty()) {
            QCOMPARE(b.nav->currentItem(), lista);
            return;
        }
        auto* e = qobject_cast<DettaglioFattPassiva*>(b.nav->currentItem());
        QVERIFY(e);
        // The id 612 comes from the import's answer and must be the one the editor asks to load.
        QCOMPARE(BancoEditori::valore(b.documenti(Config::ACTION_FP_LOAD).constLast(), "idDocumento"), "612");
        // Back from the editor, the list is built again and asks again: the new invoice shows.
        b.rete.accoda(kPagina);
        b.nav->popView();
        // The count is cumulative: the first request came from listaPassive, the second follows
        // the pop.
        QVERIFY(b.attendi(Config::ACTION_FP_LIST, 2));
    }

    // Refused on the phone, before anything is sent: a file larger than 5 MB, an empty one, one
    // that cannot be read.
    void refusedBeforeSending_data()
    {
        // Qt Test needs the exact column type, hence the qint64 casts in the rows below.
        QTest::addColumn<qint64>("dimensione"); // -1: no such file
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("one byte over 5 MB")
            << ListaDocumenti::MAX_IMPORTAZIONE + 1 << "Il file supera la dimensione massima di 5 MB.";
        QTest::newRow("empty") << qint64(0) << "Il file scelto è vuoto.";
        QTest::newRow("gone") << qint64(-1) << "Impossibile leggere il file scelto.";
    }
    void refusedBeforeSending()
    {
        QFETCH(qint64, dimensione);
        QFETCH(QString, messaggio);
        BancoEditori b;
        QVERIFY(b.accesso());
        ListaDocumenti* lista = listaPassive(b);
        QVERIFY(lista);
        const QUrl indirizzo = dimensione < 0 ? QUrl::fromLocalFile(cartella.filePath(QStringLiteral("assente.xml")))
                                              : file(QStringLiteral("grande.xml"), QByteArray(dimensione, 'x'));
        // Signing in and opening the list have already sent requests, so the test compares with
        // this count instead of zero.
        const qsizetype invii = b.inviate().size();
        lista->importaFattura(indirizzo);
        QCOMPARE(b.messaggi(), QStringList { QStringLiteral("Attenzione: ") + messaggio });
        // Runs the event loop briefly so that a request sent late would be counted too.
        QTest::qWait(50);
        QCOMPARE(b.inviate().size(), invii);
    }

    // Exactly 5 MB still goes.
    void theLimitItselfIsSent()
    {
        BancoEditori b;
        QVERIFY(b.accesso());
        ListaDocumenti* lista = listaPassive(b);
        QVERIFY(lista);
        // A refusal is enough here: it opens no editor, so no second answer has to be queued.
        b.rete.accoda(FixtureServer::envelope("-1", "Fattura già registrata"));
        lista->importaFattura(file(QStringLiteral("limite.xml"), QByteArray(ListaDocumenti::MAX_IMPORTAZIONE, 'x')));
        QVERIFY(b.attendi(Config::ACTION_FP_IMPORT, 1));
        // value(0) gives an empty entry if no file was attached, so the comparison fails instead
        // of reading out of range.
        QCOMPARE(b.rete.inviate(Config::ACTION_FP_IMPORT).constLast().file.value(0).contenuto.size(),
            ListaDocumenti::MAX_IMPORTAZIONE);
        QCOMPARE(b.messaggi(), QStringList { QStringLiteral("Attenzione: Fattura già registrata") });
    }

    // Drawn: the action shows on the purchase invoice list only, named for a screen reader, and
    // opens the device's file picker for e-invoices.
    void theActionOnThePurchaseListOnly_data()
    {
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<bool>("visibile");
        QTest::newRow("purchase invoices") << "fatturaPassiva" << true;
        QTest::newRow("sales invoices") << "fatturaAttiva" << false;
        QTest::newRow("quotes") << "preventivi" << false;
    }
    void theActionOnThePurchaseListOnly()
    {
        QFETCH(QString, tipoDoc);
        QFETCH(bool, visibile);
        BancoEditori b;
        QVERIFY(b.accesso());
        // From here on, any non-empty warning fails the test, including those from loading the
        // QML.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        QQuickView view;
        QVERIFY(b.disegna(view));
        b.rete.accoda(kPagina);
        QVERIFY(b.nav->push(QStringLiteral("ListaDocumenti"), { { "tipoDoc", tipoDoc } }));
        auto* vista = qobject_cast<QQuickItem*>(b.nav->currentItem());
        QVERIFY(vista);
        QVERIFY(b.inQuiete());
        QQuickItem* importa = trova(vista, QStringLiteral("bImporta"));
        // The button must exist on all three lists; only its visibility differs.
        QVERIFY(importa);
        QTRY_COMPARE(importa->isVisible(), visibile);
        if (!visibile)
            return;
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(importa);
        QVERIFY(i);
        QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Importa fattura elettronica"));
        // Reads the picker's filter without opening it.
        QObject* scelta = vista->findChild<QObject*>(QStringLiteral("sceltaFile"));
        QVERIFY(scelta);
        QCOMPARE(scelta->property("nameFilters").toStringList(), QStringList { "Fatture elettroniche (*.xml *.p7m)" });
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestImportaFattura)
#include "tst_importafattura.moc"
