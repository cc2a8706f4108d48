/*
 * Checks the app's mail and template choices by what comes out at the far end: the message the
 * SMTP sink receives and the PDF bytes the service serves. The set-up starts the service with the
 * sink's port, and the one test then walks a single shell through both halves. Its steps share
 * state, since the first invoice's PDF is downloaded before anything else and compared twice, once
 * with the attachment and once after the default template has changed. Buttons are pressed by a
 * helper that falls back on a search of the drawn items.
 */
#include "../service/Eml.h"
#include "../service/SmtpSink.h"
#include "Config.h"
#include "DettaglioFattAttiva.h"
#include "EmailDettaglio.h"
#include "Home.h"
#include "ListaDocumenti.h"
#include "Menu.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "RubricaClientiLista.h"
#include "ServiceProcess.h"
#include "Servizio.h"
#include "Strada.h"
#include "TemplateDettaglio.h"
#include "TemplateLista.h"

#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// The plugin is linked statically, so it has to be named here for its QML types to be registered.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

using quillora::service::test::Eml;
using quillora::service::test::SmtpSink;
using strada::kAttesa;
using strada::logicaInCima;
using strada::messaggi;

// E-mail and templates end to end: the app in its shell against the real service, which sends
// through an SMTP server on a loopback port. From an invoice's actions "Invia per email" reaches
// the server with the invoice's PDF attached; the modern invoice template chosen from the menu
// is the look of the next invoice's PDF.
class TestMailTemplatesRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    // Declared before the service, so it is destroyed after it: the service never outlives the
    // SMTP server it was pointed at.
    SmtpSink sink;
    ServiceProcess service;
    QtKeychainKeystore keystore;
    QTemporaryDir cartella;
    // Filled by strada::avvia during set-up and read only if the app opens on the login form.
    QString utente;
    QString password;

    // The drawn item of that name under `radice`, by the items' tree (a Repeater's rows have no
    // QObject parent).
    static QQuickItem* disegnato(QQuickItem* radice, const QString& nome)
    {
        // A popup without a content item hands in null here, which then counts as not found.
        if (!radice)
            return nullptr;
        if (radice->objectName() == nome)
            return radice;
        // Depth first, the root before its children, so the first match in drawing-tree order wins
        // when a name occurs twice.
        for (QQuickItem* figlio : radice->childItems()) {
            if (QQuickItem* trovato = disegnato(figlio, nome))
                return trovato;
        }
        return nullptr;
    }

    // Presses a drawn button of the view, or of its actions' drop-down (drawn once it is open).
    static void premi(QObject* vista, const char* pulsante)
    {
        // findChild follows QObject parents, which reaches the page's own buttons but may miss the
        // drop-down's entries; those are looked for below through the popup's contentItem.
        QQuickItem* bottone = vista->findChild<QQuickItem*>(QString::fromLatin1(pulsante));
        if (!bottone) {
            if (auto* azioni = vista->findChild<QObject*>(QStringLiteral("azioni"))) {
                auto* contenuto = azioni->property("contentItem").value<QQuickItem*>();
                // The entries may not exist yet, so the search is repeated until one turns up. The
                // macro yields no value, hence the second search for the pointer.
                QTRY_VERIFY_WITH_TIMEOUT(disegnato(contenuto, QString::fromLatin1(pulsante)), kAttesa);
                bottone = disegnato(contenuto, QString::fromLatin1(pulsante));
            }
        }
        // A failed check returns from this helper alone, so callers must look at
        // currentTestFailed() before going on.
        QVERIFY2(bottone, pulsante);
        QTRY_VERIFY_WITH_TIMEOUT(bottone->isVisible() && bottone->isEnabled(), kAttesa);
        // The signal is emitted directly, with no mouse event, and would fire on a hidden or
        // disabled button too; the wait above is what makes the press one a user could do.
        QVERIFY(QMetaObject::invokeMethod(bottone, "clicked"));
    }

private slots:
    void initTestCase()
    {
        // The sink must be listening before the service starts, because its port goes into the
        // service's arguments.
        QVERIFY(sink.port() != 0);
        strada::avvia(service, keystore, &utente, &password,
            { QStringLiteral("--smtp-url"), QStringLiteral("smtp://127.0.0.1:%1").arg(sink.port()),
                QStringLiteral("--mail-from"), QStringLiteral("Quillora <fatture@quillora.example>") });
    }

    // The order matters: the invoice is mailed under the old default template, the default is
    // changed, and then a second invoice is issued to show that the change touches new documents
    // and not the first.
    void emailsAnInvoiceAndPrintsInTheChosenTemplate()
    {
        strada::App app(service.baseUrl(), keystore, cartella.path(), rete);
        QQuickView view;
        strada::apriShell(view, app.get());
        // The window's width as the main window hands it to the application (the road draws the shell alone).
        app->setLarghezzaFinestra(390);
        if (QTest::currentTestFailed())
            return;
        if (app->state() == QLatin1String("login"))
            strada::accedi(app.get(), utente, password);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        // Start-up messages are cleared because later checks compare the whole list of messages,
        // and a leftover one would fail them.
        while (app->messageBoxes()->top())
            app->messageBoxes()->remove(app->messageBoxes()->top());

        // An invoice of the list, opened in its editor.
        Navigatore* nav = app->nav()->rightNav();
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.fatturaAttiva.ListaFattureAttive"));
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        // Row 0 is opened next, so an idle but empty list is not enough.
        QTRY_VERIFY_WITH_TIMEOUT(!lista->busy() && lista->lista()->count() > 0, kAttesa);
        lista->apriDocumento(0);
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("DettaglioFattAttiva"), kAttesa);
        auto* e = logicaInCima<DettaglioFattAttiva>(nav);
        QVERIFY(e);
        // The PDF's id arrives with the loaded document, and the download below depends on it.
        QTRY_VERIFY_WITH_TIMEOUT(e->state() == DettaglioFattAttiva::STATO_FATTURA && !e->idPDF().isEmpty(), kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        const QByteArray stampato = strada::scarica(rete, e->indirizzoStampa(), QStringLiteral("application/pdf"));
        // Rules out an empty or error answer, which could otherwise match a second failed download
        // in the last check.
        QVERIFY(stampato.startsWith("%PDF-"));

        // Its actions' "Invia per email": the e-mail view, prefilled, sent with its button.
        e->setAzioniAperte(true);
        premi(nav->currentItem(), "bEmail");
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("EmailDettaglio"), kAttesa);
        auto* email = logicaInCima<EmailDettaglio>(nav);
        QVERIFY(email);
        QCOMPARE(email->oggetto(), e->nomePDF());
        QVERIFY(!email->mittente().isEmpty());
        email->setDestinatario(QStringLiteral("cliente.strada@example.com"));
        premi(nav->currentItem(), "bInvia");
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(messaggi(app.get()), QStringList({ "Info: L'email è stata inviata" }), kAttesa);
        QCOMPARE(nav->currentName(), QStringLiteral("EmailDettaglio"));
        // The sink is polled separately from the app's message, for up to 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(sink.received().size(), 1, 20000);
        const SmtpSink::Received& mail = sink.received().constFirst();
        QCOMPARE(mail.rcptTo, QList<QByteArray>({ "<cliente.strada@example.com>" }));
        // The size is checked before indexing: part 1 is the attachment, whose decoded bytes must
        // equal the PDF downloaded earlier.
        const QList<Eml> parti = Eml::parse(mail.data).parts();
        QCOMPARE(parti.size(), 2);
        QCOMPARE(parti[1].decoded(), stampato);
        // Removed so that the later check for no messages holds. The editor underneath must stay
        // alive, as the last check asks it for its print address again.
        app->messageBoxes()->remove(app->messageBoxes()->top());
        email->annulla();
        QCOMPARE(nav->currentName(), QStringLiteral("DettaglioFattAttiva"));

        // The invoice templates from the menu: the modern one's sample page, made the default.
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.configurazione.template.TemplateFattura"));
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("TemplateLista"), kAttesa);
        auto* modelli = logicaInCima<TemplateLista>(nav);
        QVERIFY(modelli);
        QCOMPARE(modelli->customTitle(), QStringLiteral("Modelli fattura"));
        QTRY_COMPARE_WITH_TIMEOUT(modelli->state(), TemplateLista::STATO_LISTA, kAttesa);
        // Found by name, so the position in the list is free; -1 means it is absent. The same
        // index is used again after the choice, which counts on the reloaded list keeping its
        // order.
        int moderno = -1;
        for (int i = 0; i < modelli->lista().size(); ++i) {
            if (modelli->lista().at(i).toMap().value("nome").toString() == u"Moderno")
                moderno = i;
        }
        QVERIFY(moderno >= 0);
        modelli->listChangeHandler(moderno);
        QCOMPARE(nav->currentName(), QStringLiteral("TemplateDettaglio"));
        auto* dettaglio = logicaInCima<TemplateDettaglio>(nav);
        QVERIFY(dettaglio);
        // The sample page loads from the service and is fitted to the 390-unit window.
        QTRY_COMPARE_WITH_TIMEOUT(dettaglio->state(), PreviewDocumento::STATO_MOSTRATO, kAttesa);
        // The .0 keeps the division in floating point: about 0.2756, where the integers 350 / 1270
        // would give 0.
        QCOMPARE(dettaglio->myScaleX(), 350.0 / 1270);
        premi(nav->currentItem(), "bConferma");
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("TemplateLista"), kAttesa);
        // Fetched again from the top view, so the checks read the list now shown and not an
        // earlier pointer.
        modelli = logicaInCima<TemplateLista>(nav);
        QVERIFY(modelli);
        QTRY_COMPARE_WITH_TIMEOUT(modelli->state(), TemplateLista::STATO_LISTA, kAttesa);
        QCOMPARE(modelli->lista().at(moderno).toMap().value("predefinito").toString(), QStringLiteral("1"));
        QCOMPARE(messaggi(app.get()), QStringList());

        // The next invoice prints in it; the one e-mailed before keeps its PDF as issued.
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.fatturaAttiva.ListaFattureAttive"));
        lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        QTRY_VERIFY_WITH_TIMEOUT(!lista->busy(), kAttesa);
        lista->nuovoDocumento();
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("DettaglioFattAttiva"), kAttesa);
        auto* nuova = logicaInCima<DettaglioFattAttiva>(nav);
        QVERIFY(nuova);
        // The number is filled in asynchronously; it is also looked for in the printed text below.
        QTRY_VERIFY_WITH_TIMEOUT(!nuova->numero().isEmpty() && !app->msgWait(), kAttesa);
        nuova->scegliCliente();
        auto* clienti = logicaInCima<RubricaClientiLista>(nav);
        QVERIFY(clienti);
        QTRY_VERIFY_WITH_TIMEOUT(!clienti->busy() && clienti->lista()->count() > 0, kAttesa);
        clienti->listChangeHandler(0);
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("DettaglioFattAttiva"), kAttesa);
        strada::aggiungiRiga(nav, nuova, QStringLiteral("Revisione del modello"), QStringLiteral("300"),
            QStringLiteral("1"), QStringLiteral("0"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        // Created before the save so its answer cannot be missed, and after the line's own
        // requests have settled.
        QSignalSpy salvataggi(nuova->service(), &Servizio::result);
        nuova->salva();
        QVERIFY(salvataggi.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait() && !nuova->idPDF().isEmpty(), kAttesa);
        const QString testo
            = strada::testoPdf(strada::scarica(rete, nuova->indirizzoStampa(), QStringLiteral("application/pdf")));
        QVERIFY2(testo.contains(QStringLiteral("FATTURA n. ") + nuova->numero()), qPrintable(testo));
        // This wording serves as the mark of the modern template in the PDF's text; on failure the
        // whole text is printed.
        QVERIFY2(testo.contains(QStringLiteral("Fatturato a")), qPrintable(testo));
        // Downloaded afresh and compared byte for byte, so even a re-rendering that looks the same
        // would fail if its bytes differed.
        QCOMPARE(strada::scarica(rete, e->indirizzoStampa(), QStringLiteral("application/pdf")), stampato);
    }
};

// Supplies main() and runs the private slots, initTestCase first. The .moc include is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestMailTemplatesRoad)
#include "e2e_mail_templates_road.moc"
