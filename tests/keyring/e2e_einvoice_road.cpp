#include "CondivisioneFile.h"
#include "DettaglioFattAttiva.h"
#include "Home.h"
#include "ListaDocumenti.h"
#include "Menu.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "RigheModel.h"
#include "RubricaClientiLista.h"
#include "RubricaDettaglio.h"
#include "ServiceProcess.h"
#include "Strada.h"
#include "Trova.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

using strada::kAttesa;
using strada::logicaInCima;
using strada::messaggi;

namespace {
// The text of the first element of that name in an XML text, or empty.
QString elemento(const QString& xml, const QString& nome)
{
    const QRegularExpression e(QStringLiteral("<%1>([^<]*)</%1>").arg(nome));
    return e.match(xml).captured(1);
}
} // namespace

// A sales invoice issued as an e-invoice, end to end: the app in its shell against the real service
// with the demo account; a new invoice for a new client without a recipient code, whose export is
// refused with what is missing; the code typed into the contact editor; the export again through
// the editor's drawn menu entry, the file kept in the downloads and its place told; the file valid
// for xmllint against the published schema, and its figures the invoice's.
class TestEInvoiceRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    ServiceProcess service;
    QtKeychainKeystore keystore;
    QTemporaryDir cartella;
    QTemporaryDir scaricati;
    QString utente;
    QString password;

    // The editor's drawn menu entry of the e-invoice, pressed as the user presses it.
    static void premiFatturaElettronica(QQuickItem* vista, DettaglioFattAttiva* e)
    {
        e->setAzioniAperte(true);
        QQuickItem* voce = nullptr;
        // The drop-down is a popup: its entries live under its content, drawn above the page.
        auto* popup = vista->findChild<QObject*>(QStringLiteral("azioni"));
        QVERIFY(popup);
        QTRY_VERIFY_WITH_TIMEOUT(popup->property("opened").toBool(), kAttesa);
        voce = trova(popup->property("contentItem").value<QQuickItem*>(), DettaglioFattAttiva::B_FATTURA_ELETTRONICA);
        QVERIFY(voce && voce->isVisible());
        QVERIFY(voce->isEnabled());
        QCOMPARE(voce->property("text").toString(), QStringLiteral("Fattura elettronica"));
        QVERIFY(QMetaObject::invokeMethod(voce, "clicked"));
    }

private slots:
    void initTestCase() { strada::avvia(service, keystore, &utente, &password); }

    void exportsAnInvoiceAsAnEInvoice()
    {
        CondivisioneFile condivisione(scaricati.path());
        QuilloraSmartphone::Piattaforma piattaforma;
        piattaforma.condivisione = &condivisione;
        strada::App app(service.baseUrl(), keystore, cartella.path(), rete, piattaforma);

        QQuickView view;
        strada::apriShell(view, app.get());
        if (QTest::currentTestFailed())
            return;
        if (app->state() == QLatin1String("login"))
            strada::accedi(app.get(), utente, password);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        while (app->messageBoxes()->top())
            app->messageBoxes()->remove(app->messageBoxes()->top());

        // A new invoice for a new client, with its address and VAT number but no recipient code.
        Navigatore* nav = app->nav()->rightNav();
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.fatturaAttiva.ListaFattureAttive"));
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        QTRY_VERIFY_WITH_TIMEOUT(!lista->busy(), kAttesa);
        lista->nuovoDocumento();
        auto* vista = qobject_cast<QQuickItem*>(nav->currentItem());
        QVERIFY(vista);
        auto* e = vista->property("logica").value<DettaglioFattAttiva*>();
        QVERIFY(e);
        QTRY_VERIFY_WITH_TIMEOUT(!e->numero().isEmpty() && !app->msgWait(), kAttesa);
        // A name the list shows on its first page, ordered by name.
        const QString cliente = QStringLiteral("Aaron Quadri S.r.l.");
        e->scegliCliente();
        strada::scegliNuovoContatto(nav,
            { { QStringLiteral("ragSociale"), cliente }, { QStringLiteral("piva"), QStringLiteral("02983740586") },
                { QStringLiteral("indirizzo"), QStringLiteral("Viale Carducci 3") },
                { QStringLiteral("cap"), QStringLiteral("55100") },
                { QStringLiteral("citta"), QStringLiteral("Lucca (LU)") } });
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(e->ragSociale(), cliente, kAttesa);
        strada::aggiungiRiga(nav, e, QStringLiteral("Consulenza organizzativa"), QStringLiteral("85"),
            QStringLiteral("12"), QStringLiteral("0"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait() && !e->totale().isEmpty(), kAttesa);
        e->salva();
        QTRY_VERIFY_WITH_TIMEOUT(!e->idDocumento().isEmpty() && !app->msgWait(), kAttesa);
        while (app->messageBoxes()->top())
            app->messageBoxes()->remove(app->messageBoxes()->top());

        // Exported before the client has a recipient code: refused, saying what is missing.
        premiFatturaElettronica(vista, e);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(messaggi(app.get()),
            QStringList { QStringLiteral("Attenzione: Manca il codice destinatario o la PEC del cliente.") }, kAttesa);
        app->messageBoxes()->remove(app->messageBoxes()->top());
        QVERIFY(QDir(scaricati.path()).entryList(QDir::Files).isEmpty());

        // The client's recipient code typed into the contact editor, opened from the client list.
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.rubrica.RubricaClientiLista"));
        auto* clienti = logicaInCima<RubricaClientiLista>(nav);
        QVERIFY(clienti);
        QTRY_VERIFY_WITH_TIMEOUT(!clienti->busy() && clienti->lista()->count() > 0, kAttesa);
        int riga = -1;
        for (int i = 0; i < clienti->lista()->count(); ++i) {
            if (clienti->lista()->testo(i, QStringLiteral("ragSociale")) == cliente)
                riga = i;
        }
        QVERIFY(riga >= 0);
        clienti->listChangeHandler(riga);
        QCOMPARE(nav->currentName(), QStringLiteral("RubricaDettaglio"));
        auto* vistaContatto = qobject_cast<QQuickItem*>(nav->currentItem());
        auto* contatto = logicaInCima<RubricaDettaglio>(nav);
        QVERIFY(contatto && vistaContatto);
        QTRY_COMPARE_WITH_TIMEOUT(contatto->state(), RubricaDettaglio::STATO_FORM, kAttesa);
        auto* campo = trova(vistaContatto, QStringLiteral("codiceDestinatario"));
        QVERIFY(campo);
        QVERIFY(campo->setProperty("text", QStringLiteral("M5UXCR1")));
        // What is typed reaches the form as the save confirms the fields still being edited.
        QVERIFY(QMetaObject::invokeMethod(vistaContatto, "confermaCampi"));
        QCOMPARE(contatto->campo(QStringLiteral("codiceDestinatario")), QStringLiteral("M5UXCR1"));
        contatto->salva();
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("RubricaClientiLista"), kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        nav->popView();
        QTRY_COMPARE_WITH_TIMEOUT(logicaInCima<DettaglioFattAttiva>(nav), e, kAttesa);

        // Exported again: kept in the downloads, its place told.
        premiFatturaElettronica(vista, e);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(scaricati.path()).entryList(QDir::Files).isEmpty(), kAttesa);
        const QStringList files = QDir(scaricati.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^IT[0-9A-Z]{11,16}_00001\\.xml$")).match(files[0]).hasMatch(),
            qPrintable(files[0]));
        const QString percorso = QDir(scaricati.path()).filePath(files[0]);
        QTRY_COMPARE_WITH_TIMEOUT(messaggi(app.get()),
            QStringList { QStringLiteral("Fattura elettronica: La fattura elettronica %1 è stata salvata in:\n%2")
                              .arg(files[0], percorso) },
            kAttesa);

        // Valid for the published schema's validator, and the invoice's figures.
        QProcess lint;
        lint.start(QStringLiteral("xmllint"),
            { QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                QStringLiteral(QUILLORA_SOURCE_DIR "/service/einvoice/schema/Schema_VFPR12_v1.2.3.xsd"), percorso });
        QVERIFY(lint.waitForFinished(20000));
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
        QFile file(percorso);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString xml = QString::fromUtf8(file.readAll());
        QCOMPARE(elemento(xml, QStringLiteral("CodiceDestinatario")), QStringLiteral("M5UXCR1"));
        QCOMPARE(elemento(xml, QStringLiteral("Numero")), e->numero());
        QCOMPARE(elemento(xml, QStringLiteral("Denominazione")), QStringLiteral("Studio Moretti Consulenze"));
        QCOMPARE(elemento(xml, QStringLiteral("ImportoTotaleDocumento")), e->totale());
        QCOMPARE(elemento(xml, QStringLiteral("PrezzoTotale")), QStringLiteral("1020.00"));
        QCOMPARE(elemento(xml, QStringLiteral("ImponibileImporto")), e->imponibile());
        QCOMPARE(elemento(xml, QStringLiteral("Imposta")), e->iva());
    }
};

QTEST_MAIN(TestEInvoiceRoad)
#include "e2e_einvoice_road.moc"
