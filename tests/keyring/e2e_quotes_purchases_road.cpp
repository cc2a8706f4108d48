/*
 * Three tests take quotes, purchase invoices and an imported invoice file through the app's pages
 * and compare the lists and the dashboard before and after. Each signs in with a fresh app, reads
 * a starting state, makes its change in an editor or by import, waits for the service, and reopens
 * the pages to see the effect. The helpers return a value and signal trouble with null, an empty
 * map or no value, so it is the calling test that fails. All tests share one service, so
 * expectations are built on what was read first and not on fixed counts.
 */
#include "Avviso.h"
#include "CredenzialiPrecedenti.h"
#include "Dashboard.h"
#include "Decimale.h"
#include "DettaglioFattPassiva.h"
#include "DettaglioPreventivo.h"
#include "Home.h"
#include "ListaDocumenti.h"
#include "Menu.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "RigheDocumentoModel.h"
#include "RigheModel.h"
#include "RubricaClientiLista.h"
#include "ServiceProcess.h"
#include "Servizio.h"
#include "Settings.h"
#include "Strada.h"
#include "Trova.h"

#include <QDate>
#include <QMap>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

using strada::kAttesa;
using strada::logicaInCima;
using strada::messaggi;

// The quotes and the purchase invoices end to end: the app in its shell against the real service
// with the demo account: a quote made from its list and turned into an invoice of its own number
// while the quote stays, its row naming the invoice; a purchase invoice from a new supplier in the dashboard's costs of
// its month; a supplier's e-invoice file imported into the purchase list, once only.
class TestQuotesPurchasesRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    // Documents saved by one test can still be there for the next, whose checks therefore start
    // from lists read at that moment.
    ServiceProcess service;
    QtKeychainKeystore keystore;
    // Its path is given to the object for earlier credentials in each test. The directory is
    // deleted together with this test object.
    QTemporaryDir cartella;
    QString utente;
    QString password;

    // The demo account signed in through the form, in the shell drawn in that view.
    std::unique_ptr<QuilloraSmartphone> accedi(QQuickView& view, CredenzialiPrecedenti& precedenti)
    {
        Settings s;
        s.set(QStringLiteral("serviceUrl"), service.baseUrl());
        QuilloraSmartphone::Piattaforma piattaforma;
        // The app is given plain addresses: the keystore is a member, and the credentials object
        // belongs to the caller, which has to keep it alive as long as the returned app.
        piattaforma.keystore = &keystore;
        piattaforma.credenzialiPrecedenti = &precedenti;
        piattaforma.dispositivo = QStringLiteral("LINUX TEST");
        auto app = std::make_unique<QuilloraSmartphone>(s, &rete, piattaforma);
        strada::apriShell(view, app.get());
        if (QTest::currentTestFailed())
            return nullptr;
        // The form is skipped only when the app is already past login and the user is the expected
        // one. The user is not asked for in any other state.
        if (app->state() != QLatin1String("application") || app->utente()->getUser() != utente)
            strada::accedi(app.get(), utente, password);
        if (QTest::currentTestFailed())
            return nullptr;
        QuilloraSmartphone* a = app.get();
        // The QTRY macros need a void function, so the wait is done with qWaitFor and a timeout
        // becomes a null result, caught by the caller's QVERIFY(app).
        if (!QTest::qWaitFor([a] { return !a->msgWait(); }, kAttesa))
            return nullptr;
        return app;
    }

    // The rows of a menu page's document list, id to a row's field, once its query (and the search
    // for `ricerca`, when given) has answered.
    static QMap<QString, QString> righeDaMenu(QuilloraSmartphone* app, const QString& chiave,
        const QString& campo = QStringLiteral("numero"), const QString& ricerca = QString())
    {
        Navigatore* nav = app->nav()->rightNav();
        app->nav()->menu()->visualizzaPagina(chiave);
        // The list page stays on top afterwards, and the tests count on that when they fetch its
        // logic object right after this call.
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        QMap<QString, QString> righe;
        // A page that is not a document list, or a wait that runs out, also gives an empty map.
        // Tests that need rows therefore check for them.
        if (!lista || !QTest::qWaitFor([lista] { return !lista->busy(); }, kAttesa))
            return righe;
        if (!ricerca.isEmpty()) {
            // The search starts only after the page's own query has answered, so the second wait
            // concerns the search and the rows read are its result.
            lista->setTestoRicerca(ricerca);
            lista->avviaRicerca();
            if (!QTest::qWaitFor([lista] { return !lista->busy(); }, kAttesa))
                return righe;
        }
        // Each id keeps one entry, so rows can be looked up whatever order the list shows them in.
        for (int i = 0; i < lista->lista()->count(); ++i)
            righe.insert(lista->lista()->testo(i, QStringLiteral("id")), lista->lista()->testo(i, campo));
        return righe;
    }

    // What the dashboard on top shows once its figures have come: the year's costs as drawn in
    // its two labels, and this month's point of the costs' series.
    struct Costi {
        // The year's figure is kept as a decimal so that before and after can be compared exactly;
        // the month's comes from the chart's series as a floating-point number.
        Decimale anno;
        double mese = 0;
    };
    static std::optional<Costi> costiDelCruscotto(QuilloraSmartphone* app)
    {
        Navigatore* nav = app->nav()->rightNav();
        auto* cruscotto = logicaInCima<Dashboard>(nav);
        if (!cruscotto
            || !QTest::qWaitFor(
                [cruscotto, app] {
                    // All twelve points must be there, because the month is used as an index into
                    // the series below.
                    return cruscotto->state() == Dashboard::STATO_MOSTRATO && !app->msgWait()
                        && cruscotto->serieCosti().size() == 12;
                },
                kAttesa))
            return std::nullopt;
        QQuickItem* totale = trova(nav->currentItem(), QStringLiteral("totaleCosti"));
        // The amount is drawn in two parts, and each must equal the logic object's. The figure
        // returned is thus one the user really sees, not just one held in memory.
        if (!totale || totale->property("intero").toString() != cruscotto->costi()
            || totale->property("centesimi").toString() != cruscotto->costiCent())
            return std::nullopt;
        // The two parts are joined and read as an Italian amount; text that cannot be read as one
        // gives no result instead of a zero.
        const std::optional<Decimale> anno = Decimale::leggiItaliano(cruscotto->costi() + cruscotto->costiCent());
        if (!anno)
            return std::nullopt;
        // Months count from 1 and the series from 0, so March, month 3, is read at position 2.
        return Costi { *anno, cruscotto->serieCosti().at(QDate::currentDate().month() - 1).toDouble() };
    }

private slots:
    void initTestCase() { strada::avvia(service, keystore, &utente, &password); }

    void quoteBecomesAnInvoiceAndStays()
    {
        // Declared before the app, so it is destroyed after the app that was given its address.
        CredenzialiPrecedenti precedenti(&keystore, cartella.path());
        QQuickView view;
        auto app = accedi(view, precedenti);
        QVERIFY(app);
        Navigatore* nav = app->nav()->rightNav();
        QMap<QString, QString> fatture
            = righeDaMenu(app.get(), QStringLiteral("views.fatturaAttiva.ListaFattureAttive"));
        QVERIFY(!fatture.isEmpty());
        // The highest invoice number before the conversion; the converted quote has to receive one
        // above it.
        long long ultimaFattura = 0;
        for (const QString& n : std::as_const(fatture))
            ultimaFattura = std::max(ultimaFattura, n.toLongLong());

        // The quote list's add button: a new quote with its number.
        QMap<QString, QString> preventivi
            = righeDaMenu(app.get(), QStringLiteral("views.fatturaAttiva.ListaPreventivi"));
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        // Shows that the menu key opened the quotes and not another kind of document list, as the
        // same page class serves them all.
        QCOMPARE(lista->tipoDoc(), ListaDocumenti::PREVENTIVI);
        lista->nuovoDocumento();
        QCOMPARE(nav->currentName(), QStringLiteral("DettaglioPreventivo"));
        auto* e = logicaInCima<DettaglioPreventivo>(nav);
        QVERIFY(e);
        QVERIFY(e->preventivo());
        QTRY_VERIFY_WITH_TIMEOUT(!e->numero().isEmpty() && !app->msgWait(), kAttesa);
        const QString numeroPreventivo = e->numero();
        // Compared with the other quotes only, since an invoice may well carry the same number.
        QVERIFY2(!preventivi.values().contains(numeroPreventivo), qPrintable(numeroPreventivo));

        e->scegliCliente();
        QCOMPARE(nav->currentName(), QStringLiteral("RubricaClientiLista"));
        auto* clienti = logicaInCima<RubricaClientiLista>(nav);
        QVERIFY(clienti);
        QTRY_VERIFY_WITH_TIMEOUT(!clienti->busy() && clienti->lista()->count() > 0, kAttesa);
        const QString cliente = clienti->lista()->testo(0, QStringLiteral("ragSociale"));
        clienti->listChangeHandler(0);
        // The editor has to be back on top before the line is added, because the line entry starts
        // from it.
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("DettaglioPreventivo"), kAttesa);
        QCOMPARE(e->ragSociale(), cliente);
        strada::aggiungiRiga(
            nav, e, QStringLiteral("Sito vetrina"), QStringLiteral("1500"), QStringLiteral("1"), QStringLiteral("10"));
        if (QTest::currentTestFailed())
            return;
        // 1500 less 10 percent (150) is 1350.00.
        QTRY_COMPARE_WITH_TIMEOUT(e->importoTotale(), QStringLiteral("1350.00"), kAttesa);

        // Saved as a quote.
        QSignalSpy salvataggi(e->service(), &Servizio::result);
        // The spy follows the editor's service from here on and serves both saves, each with its
        // own wait.
        e->salva();
        QVERIFY(salvataggi.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        // Remembered now, because the conversion empties the editor's id while the quote lives on
        // in its list.
        const QString idPreventivo = e->idDocumento();
        QVERIFY(!idPreventivo.isEmpty());
        QCOMPARE(e->numero(), numeroPreventivo);

        // Turned into an invoice: the invoices' next number, and on saving a document of its own.
        e->preventivoToProformaFattura(DettaglioFattAttiva::TIPO_FATTURA);
        // The conversion happens in place: the same editor object stops being a quote and takes
        // the invoice type at once, before any answer from the service.
        QCOMPARE(e->tipodoc(), DettaglioFattAttiva::TIPO_FATTURA);
        QVERIFY(!e->preventivo());
        QVERIFY(e->idDocumento().isEmpty());
        // The new number comes from the service, so the quote's old one may still be showing until
        // the wait ends.
        QTRY_VERIFY_WITH_TIMEOUT(e->numero().toLongLong() > ultimaFattura && !app->msgWait(), kAttesa);
        const QString numeroFattura = e->numero();
        QCOMPARE(e->tabella()->count(), 1);
        e->salva();
        QVERIFY(salvataggi.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        const QString idFattura = e->idDocumento();
        QVERIFY(!idFattura.isEmpty());
        QVERIFY(idFattura != idPreventivo);
        QCOMPARE(e->numero(), numeroFattura);
        // The discounted amount must survive the conversion, which would not be so if the line
        // were copied without its 10 percent.
        QCOMPARE(e->importoTotale(), QStringLiteral("1350.00"));
        QVERIFY(!e->idPDF().isEmpty());

        // Both in their lists, each under its own number.
        fatture = righeDaMenu(app.get(), QStringLiteral("views.fatturaAttiva.ListaFattureAttive"));
        // A missing id gives an empty string, so the comparison covers presence and number
        // together.
        QCOMPARE(fatture.value(idFattura), numeroFattura);
        QVERIFY(!fatture.contains(idPreventivo));
        preventivi = righeDaMenu(app.get(), QStringLiteral("views.fatturaAttiva.ListaPreventivi"));
        QCOMPARE(preventivi.value(idPreventivo), numeroPreventivo);
        QVERIFY(!preventivi.contains(idFattura));

        // The quote's row, as drawn, says which invoice it became.
        lista = logicaInCima<ListaDocumenti>(nav);
        // The menu has opened the page again since the pointer was first taken, so the logic
        // object is fetched anew.
        QVERIFY(lista);
        // Stays -1 when the quote is not listed, which the check after the loop turns into a
        // failure before the index is used.
        int riga = -1;
        for (int i = 0; i < lista->lista()->count(); ++i) {
            if (lista->lista()->testo(i, QStringLiteral("id")) == idPreventivo)
                riga = i;
        }
        QVERIFY(riga >= 0);
        // Both values go into one arg() call, so a percent sign inside the first could not be
        // taken for the second placeholder.
        const QString convertito = QStringLiteral("Convertito in fattura n. %1 del %2")
                                       .arg(numeroFattura, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(ListaDocumenti::conversione(lista->lista()->get(riga)), convertito);
        QQuickItem* elenco = trova(nav->currentItem(), QStringLiteral("listView"));
        QVERIFY(elenco);
        // A ListView creates items only for rows in or near its visible part, so the row is
        // scrolled into view before its item is asked for.
        QVERIFY(QMetaObject::invokeMethod(elenco, "positionViewAtIndex", Q_ARG(int, riga), Q_ARG(int, 0)));
        QQuickItem* disegnata = nullptr;
        // itemAtIndex gives null until the row has been created, so the call is repeated; the item
        // it returns is tested in the same condition.
        QTRY_VERIFY_WITH_TIMEOUT(
            QMetaObject::invokeMethod(elenco, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, disegnata), Q_ARG(int, riga))
                && disegnata,
            kAttesa);
        // Searched inside this row's item alone, since other rows are built from the same delegate
        // and can have a label of the same name.
        QQuickItem* etichetta = trova(disegnata, QStringLiteral("convertito"));
        QVERIFY(etichetta);
        QCOMPARE(etichetta->property("text").toString(), convertito);
        rete.clearConnectionCache();
    }

    void purchaseInvoiceCountsInTheMonthsCosts()
    {
        CredenzialiPrecedenti precedenti(&keystore, cartella.path());
        QQuickView view;
        auto app = accedi(view, precedenti);
        QVERIFY(app);
        Navigatore* nav = app->nav()->rightNav();
        QCOMPARE(nav->currentName(), QStringLiteral("Dashboard"));
        // Must be read before the purchase is saved, as it is the base for both sums at the end.
        const std::optional<Costi> prima = costiDelCruscotto(app.get());
        QVERIFY(prima);

        // A new purchase invoice from its list, from a supplier made in the picker.
        const QMap<QString, QString> acquisti
            = righeDaMenu(app.get(), QStringLiteral("views.fatturaPassiva.ListaFatturePassive"));
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        lista->nuovoDocumento();
        QCOMPARE(nav->currentName(), QStringLiteral("DettaglioFattPassiva"));
        auto* e = logicaInCima<DettaglioFattPassiva>(nav);
        QVERIFY(e);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        // A new purchase invoice starts with today as its protocol date, without any input.
        QCOMPARE(e->destinatarioDataProtocollo(), oggi);
        e->scegliControparte();
        QCOMPARE(nav->currentName(), QStringLiteral("RubricaFornitoriLista"));
        const QString fornitore = QStringLiteral("Cartoleria Moretti S.a.s.");
        strada::scegliNuovoContatto(nav,
            { { QStringLiteral("ragSociale"), fornitore },
                { QStringLiteral("piva"), QStringLiteral("IT12345678903") } });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(nav->currentName(), QStringLiteral("DettaglioFattPassiva"));
        QCOMPARE(e->ragSociale(), fornitore);
        const QString numero = QStringLiteral("A-118");
        // Set by hand, because a purchase invoice carries its supplier's number. It has letters
        // and a dash, so it could not come from a plain counter.
        e->setProperty("numero", numero);
        strada::aggiungiRiga(
            nav, e, QStringLiteral("Carta e toner"), QStringLiteral("250"), QStringLiteral("2"), QStringLiteral("0"));
        if (QTest::currentTestFailed())
            return;
        // Two units at 250 without discount make 500.00.
        QTRY_COMPARE_WITH_TIMEOUT(e->importoTotale(), QStringLiteral("500.00"), kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!e->imponibile().isEmpty() && !app->msgWait(), kAttesa);
        const std::optional<Decimale> imponibile = Decimale::leggi(e->imponibile());
        QVERIFY(imponibile);
        // Fixed at 500 here, so the growth in costs checked below is measured against a known
        // amount and not against whatever the editor computed.
        QCOMPARE(*imponibile, Decimale::leggi(QStringLiteral("500")).value());
        QSignalSpy salvata(e->service(), &Servizio::result);
        e->salva();
        QVERIFY(salvata.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        const QString id = e->idDocumento();
        QVERIFY(!id.isEmpty());
        // The id was in no row read before, so the save made a new document and did not overwrite
        // one.
        QVERIFY(!acquisti.contains(id));
        QCOMPARE(e->numero(), numero); // the supplier's number, as typed

        // In the list, found by its supplier's name.
        const QString fatturePassive = QStringLiteral("views.fatturaPassiva.ListaFatturePassive");
        const QMap<QString, QString> trovate
            = righeDaMenu(app.get(), fatturePassive, QStringLiteral("numero"), fornitore);
        // The whole map is compared: the search for this supplier must find the new invoice and
        // nothing else.
        QCOMPARE(trovate, (QMap<QString, QString> { { id, numero } }));
        QCOMPARE(righeDaMenu(app.get(), fatturePassive, QStringLiteral("ragSociale"), fornitore).value(id), fornitore);

        // The dashboard again: the year's and this month's costs grew by its taxable amount.
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.graph.Dashboard"));
        QCOMPARE(nav->currentName(), QStringLiteral("Dashboard"));
        // The page is opened again so that its figures are asked for after the save; the earlier
        // reading stays as it was.
        const std::optional<Costi> dopo = costiDelCruscotto(app.get());
        QVERIFY(dopo);
        // Decimal addition, so the year has to grow by exactly 500, to the cent.
        QCOMPARE(dopo->anno, prima->anno + *imponibile);
        // The costs' series runs below zero, so a higher cost lowers the point: from -200 it would
        // go to -700. The year's figure is positive and grows instead.
        QCOMPARE(dopo->mese, prima->mese - imponibile->toDouble());
        rete.clearConnectionCache();
    }

    // The consultant's invoice file, as the purchase list's import sends the file the user picked:
    // the new purchase invoice opens in its editor and is in the list; the same file again is
    // refused with the service's reason, and the list keeps one.
    void importedEInvoiceIsInThePurchaseList()
    {
        // Qt looks for the file relative to this source file among other places and gives an empty
        // string when it finds none.
        const QString fixture = QFINDTESTDATA("../service/data/einvoice/consulente.xml");
        QVERIFY(!fixture.isEmpty());
        CredenzialiPrecedenti precedenti(&keystore, cartella.path());
        QQuickView view;
        auto app = accedi(view, precedenti);
        QVERIFY(app);
        Navigatore* nav = app->nav()->rightNav();
        // The list searched by the supplier's name: none of the file's invoices yet.
        const QString fatturePassive = QStringLiteral("views.fatturaPassiva.ListaFatturePassive");
        const QString fornitore = QStringLiteral("Ferraresi");
        // The starting point for the import: with no match beforehand, whatever the later search
        // finds came from the file.
        QCOMPARE(
            righeDaMenu(app.get(), fatturePassive, QStringLiteral("numero"), fornitore), (QMap<QString, QString> {}));
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        // The import is offered by the list itself, so it must report that it accepts files before
        // one is sent.
        QVERIFY(lista->importabile());

        QStringList avvisi;
        // Connected before the import and collected in a list, because the notice's text can be
        // emptied again before the test looks. Changes to an empty text are not counted.
        connect(app->avviso(), &Avviso::cambiato, this, [&] {
            if (!app->avviso()->testo().isEmpty())
                avvisi.append(app->avviso()->testo());
        });
        lista->importaFattura(QUrl::fromLocalFile(fixture));
        // A successful import leaves the list for the editor, so the page change marks the end of
        // the upload.
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("DettaglioFattPassiva"), kAttesa);
        QCOMPARE(avvisi, QStringList { QStringLiteral("Fattura 17/2025 di Lucia Ferraresi importata") });
        auto* e = logicaInCima<DettaglioFattPassiva>(nav);
        QVERIFY(e);
        // The page can be on top before its document has loaded, so the id is waited for before
        // the fields are read.
        QTRY_VERIFY_WITH_TIMEOUT(!e->idDocumento().isEmpty() && !app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        const QString id = e->idDocumento();
        QCOMPARE(e->numero(), QStringLiteral("17/2025"));
        QCOMPARE(e->dataFattura(), QStringLiteral("10/03/2025"));
        QCOMPARE(e->ragSociale(), QStringLiteral("Lucia Ferraresi"));
        // Nothing was typed in this test, so the number, date, supplier and total all come from
        // the imported file.
        QCOMPARE(e->totale(), QStringLiteral("1903.20"));

        const QMap<QString, QString> dopo = righeDaMenu(app.get(), fatturePassive, QStringLiteral("numero"), fornitore);
        QCOMPARE(dopo, (QMap<QString, QString> { { id, QStringLiteral("17/2025") } }));

        // Reading the list has reopened its page, so the second import has to go through the
        // object now on top.
        lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        lista->importaFattura(QUrl::fromLocalFile(fixture));
        // This time the page does not change, so the wait is for a message to appear and for the
        // app to be idle.
        QTRY_VERIFY_WITH_TIMEOUT(!messaggi(app.get()).isEmpty() && !app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()),
            QStringList {
                QStringLiteral("Attenzione: Fattura già registrata: la fattura n. 17/2025 del 10/03/2025 di Lucia "
                               "Ferraresi è già tra le fatture di acquisto.") });
        QCOMPARE(nav->currentName(), QStringLiteral("ListaDocumenti"));
        // The box was just found in the message list, so top() is not null. It is closed before
        // the menu is used again.
        app->messageBoxes()->top()->press(QStringLiteral("okayBtn"));
        // Equal to the map read after the first import: same id, same number and no second row, so
        // the refusal left the list untouched.
        QCOMPARE(righeDaMenu(app.get(), fatturePassive, QStringLiteral("numero"), fornitore), dopo);
        rete.clearConnectionCache();
    }
};

// Generates main() for this class; the generated moc code follows here because the class has no
// header of its own.
QTEST_MAIN(TestQuotesPurchasesRoad)
#include "e2e_quotes_purchases_road.moc"
