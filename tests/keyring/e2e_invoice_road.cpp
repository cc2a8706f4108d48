#include "Config.h"
#include "DettaglioFattAttiva.h"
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
#include "Strada.h"

#include <QDate>
#include <QImage>
#include <QMap>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Outside any namespace because the macro declares the plugin's symbols at global scope; it pulls
// the statically linked QML module into this executable.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

using strada::kAttesa;
using strada::logicaInCima;
using strada::messaggi;

namespace {
// Compared character for character with what the app shows, so the accent in this spelling is part
// of the expected text.
const QString kNumeroModificato = QStringLiteral("Il numero documento è stato modificato perchè già utilizzato");

// A plain decimal ("1234.5") as the printed page writes money: "1.234,50 €".
QString comeEuro(const QString& semplice)
{
    // The sign is set aside before grouping: "-123" is four characters long, so counting it would
    // put a dot straight after the minus.
    const bool negativo = semplice.startsWith(u'-');
    const QString cifre = negativo ? semplice.mid(1) : semplice;
    QString intera = cifre.section(u'.', 0, 0);
    // Padding comes before cutting, so "1234.5" gives "50" and a value without a point gives "00".
    // A third decimal is dropped, not rounded.
    QString decimali = cifre.section(u'.', 1, 1).leftJustified(2, u'0').left(2);
    // Dots go in from the right, because an insertion leaves the positions to its left unchanged:
    // "1234567" becomes "1234.567" at 4 and "1.234.567" at 1. Three digits or fewer never enter
    // the loop.
    for (qsizetype i = intera.size() - 3; i > 0; i -= 3)
        intera.insert(i, u'.');
    return (negativo ? QStringLiteral("-") : QString()) + intera + u',' + decimali + QStringLiteral(" €");
}

// Lets a plain amount be compared with a drawn one whatever the separators or currency sign:
// "2162.50" and "2.162,50 €" both give "216250". The argument is taken by value because remove()
// edits the string in place.
QString soloCifre(QString testo)
{
    return testo.remove(QRegularExpression(QStringLiteral("[^0-9]")));
}
} // namespace

// One sales invoice end to end: the app in its shell against the real service with the demo
// account, from the list's add button through the client picker, the line entry, the totals, the
// saves, the page picture and the printed PDF, to a number that another invoice already holds.
class TestInvoiceRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    // Both tests talk to this one service, so what the first saves can still be in the lists that
    // the second reads.
    ServiceProcess service;
    // The app receives this by address. As a member it outlives the app, which is local to each
    // test.
    QtKeychainKeystore keystore;
    QTemporaryDir cartella;
    // Filled in by initTestCase through pointers, and needed afterwards by the sign-in form.
    QString utente;
    QString password;

    // The shell drawn in that view for the app, signed in through the form when it asks.
    void apriShell(QQuickView& view, QuilloraSmartphone* app)
    {
        // A failed check leaves only the function it stands in, so each helper call is followed by
        // a look at currentTestFailed() before the test goes on.
        strada::apriShell(view, app);
        if (QTest::currentTestFailed())
            return;
        if (app->state() == QLatin1String("login"))
            strada::accedi(app, utente, password);
        // The app must be idle before the boxes are cleared, or one that came with a late answer
        // would stay open.
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        // Emptied from the top down, however many there are. The tests later compare the open
        // messages with an exact list, which a leftover prompt would spoil.
        while (app->messageBoxes()->top()) // the prompt for the billing profile
            app->messageBoxes()->remove(app->messageBoxes()->top());
    }

    // The rows of a menu page's document list, id to number, once its query has answered.
    static void righeDaMenu(QuilloraSmartphone* app, const QString& chiave, QMap<QString, QString>* righe)
    {
        // The rows go out through a pointer because QCOMPARE and QVERIFY leave with a bare return,
        // which only a void function allows. Callers must look for a failure before they use the
        // map.
        Navigatore* nav = app->nav()->rightNav();
        app->nav()->menu()->visualizzaPagina(chiave);
        QCOMPARE(nav->currentName(), QStringLiteral("ListaDocumenti"));
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        // The query has to count as busy by the time the page is open; otherwise this wait would
        // end at once on a list not yet filled.
        QTRY_VERIFY_WITH_TIMEOUT(!lista->busy(), kAttesa);
        // Callers pass the same map again after saving, so rows from the earlier reading must not
        // survive and pass for current ones.
        righe->clear();
        for (int i = 0; i < lista->lista()->count(); ++i)
            righe->insert(
                lista->lista()->testo(i, QStringLiteral("id")), lista->lista()->testo(i, QStringLiteral("numero")));
    }

private slots:
    // Qt Test runs this slot before the tests, so the service address and the account are ready
    // when the first app is built.
    void initTestCase() { strada::avvia(service, keystore, &utente, &password); }

    void createsSavesShowsAndPrintsAnInvoice()
    {
        strada::App app(service.baseUrl(), keystore, cartella.path(), rete);

        QQuickView view;
        apriShell(view, app.get());
        if (QTest::currentTestFailed())
            return;

        // The sales invoices from the menu: this year's, one of whose numbers is taken.
        Navigatore* nav = app->nav()->rightNav();
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.fatturaAttiva.ListaFattureAttive"));
        QCOMPARE(nav->currentName(), QStringLiteral("ListaDocumenti"));
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        QTRY_VERIFY_WITH_TIMEOUT(!lista->busy(), kAttesa);
        QVERIFY(lista->lista()->count() > 0);
        QStringList numeriVisti;
        for (int i = 0; i < lista->lista()->count(); ++i)
            numeriVisti.append(lista->lista()->testo(i, QStringLiteral("numero")));
        const QString numeroPreso = numeriVisti.constFirst();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^[1-9][0-9]*$")).match(numeroPreso).hasMatch(), qPrintable(numeroPreso));

        // The add button: a new invoice with the next free number and today's date.
        lista->nuovoDocumento();
        QCOMPARE(nav->currentName(), QStringLiteral("DettaglioFattAttiva"));
        auto* vistaEditor = qobject_cast<QQuickItem*>(nav->currentItem());
        QVERIFY(vistaEditor);
        auto* e = vistaEditor->property("logica").value<DettaglioFattAttiva*>();
        QVERIFY(e);
        QTRY_COMPARE_WITH_TIMEOUT(e->state(), DettaglioFattAttiva::STATO_FATTURA, kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!e->numero().isEmpty() && !app->msgWait(), kAttesa);
        const QString primoNumero = e->numero();
        QVERIFY2(
            QRegularExpression(QStringLiteral("^[1-9][0-9]*$")).match(primoNumero).hasMatch(), qPrintable(primoNumero));
        QVERIFY2(!numeriVisti.contains(primoNumero), qPrintable(numeriVisti.join(u',')));
        QVERIFY(primoNumero.toLongLong() > numeroPreso.toLongLong());
        QCOMPARE(e->dataFattura(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(e->idDocumento().isEmpty());
        QCOMPARE(e->idCliente(), QStringLiteral("-1"));
        QCOMPARE(messaggi(app.get()), QStringList());
        auto* campoNumero = vistaEditor->findChild<QQuickItem*>(QStringLiteral("numero"));
        QVERIFY(campoNumero);
        QTRY_COMPARE_WITH_TIMEOUT(campoNumero->property("text").toString(), primoNumero, kAttesa);

        // The client from the client list as a picker.
        e->scegliCliente();
        QCOMPARE(nav->currentName(), QStringLiteral("RubricaClientiLista"));
        auto* clienti = logicaInCima<RubricaClientiLista>(nav);
        QVERIFY(clienti);
        QVERIFY(clienti->isSelectedEvent());
        QTRY_VERIFY_WITH_TIMEOUT(!clienti->busy() && clienti->lista()->count() > 0, kAttesa);
        const QString cliente = clienti->lista()->testo(0, QStringLiteral("ragSociale"));
        const QString idCliente = clienti->lista()->testo(0, QStringLiteral("id"));
        QVERIFY(!cliente.isEmpty());
        clienti->listChangeHandler(0);
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("DettaglioFattAttiva"), kAttesa);
        QCOMPARE(logicaInCima<DettaglioFattAttiva>(nav), e);
        QCOMPARE(e->ragSociale(), cliente);
        QCOMPARE(e->idCliente(), idCliente);
        QCOMPARE(e->numero(), primoNumero); // the input survived the picker

        // Two lines through the line entry; each one's totals come from the service and are drawn.
        strada::aggiungiRiga(nav, e, QStringLiteral("Analisi dei processi"), QStringLiteral("480"), QStringLiteral("2"),
            QStringLiteral("5"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QTRY_COMPARE_WITH_TIMEOUT(e->importoTotale(), QStringLiteral("912.00"), kAttesa);
        const QString primoTotale = e->totale();
        strada::aggiungiRiga(nav, e, QStringLiteral("Sviluppo modulo"), QStringLiteral("1250.50"), QStringLiteral("1"),
            QStringLiteral("0"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QTRY_COMPARE_WITH_TIMEOUT(e->importoTotale(), QStringLiteral("2162.50"), kAttesa);
        QVERIFY(e->totale() != primoTotale);
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]{2}$")).match(e->totale()).hasMatch(),
            qPrintable(e->totale()));
        QVERIFY(e->totale().toDouble() >= 2162.50);
        QVERIFY(e->nettoAPagare().toDouble() > 0);
        QVERIFY(!e->imponibile().isEmpty() && !e->iva().isEmpty());
        auto* totaleDisegnato = vistaEditor->findChild<QQuickItem*>(QStringLiteral("totale"));
        QVERIFY(totaleDisegnato);
        QTRY_COMPARE_WITH_TIMEOUT(
            soloCifre(totaleDisegnato->property("text").toString()), soloCifre(e->totale()), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());

        // Saved: a number, a document and its PDF; saved again: the same document.
        QSignalSpy salvataggi(e->service(), &Servizio::result);
        e->salva();
        QVERIFY(salvataggi.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        QVERIFY(!e->idDocumento().isEmpty());
        QVERIFY(!e->idPDF().isEmpty());
        QVERIFY2(e->nomePDF().endsWith(QLatin1String(".pdf")), qPrintable(e->nomePDF()));
        QCOMPARE(e->numero(), primoNumero);
        const QString idDocumento = e->idDocumento();
        e->salva();
        QVERIFY(salvataggi.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        QCOMPARE(e->idDocumento(), idDocumento);
        QCOMPARE(e->numero(), primoNumero);
        QVERIFY(!e->idPDF().isEmpty());

        // The page picture, at the editor's address, which is the file address of a PDF.
        const QString anteprima = e->indirizzoAnteprima();
        QCOMPARE(anteprima,
            app->session()->indirizzoFile(app->token(), app->idUtenteInLavorazione(), QStringLiteral("0"), e->idPDF()));
        const QByteArray figura = strada::scarica(rete, anteprima, QStringLiteral("image/jpeg"));
        QVERIFY(!figura.isEmpty());
        const QImage pagina = QImage::fromData(figura);
        QVERIFY(!pagina.isNull());
        QCOMPARE(pagina.width(), 1190);
        QVERIFY(pagina.height() > 0);

        // The printed PDF: the client's name and the total as money.
        const QString stampa = e->indirizzoStampa();
        QCOMPARE(stampa, app->session()->indirizzoStampa(app->token(), app->idUtenteInLavorazione(), e->idPDF()));
        const QString scritto = strada::testoPdf(strada::scarica(rete, stampa, QStringLiteral("application/pdf")));
        QVERIFY(!scritto.isEmpty());
        QVERIFY2(scritto.contains(cliente.simplified()), qPrintable(cliente));
        QVERIFY2(scritto.contains(comeEuro(e->totale())), qPrintable(comeEuro(e->totale()) + u'\n' + scritto));

        // A number another invoice of the year holds: the service gives the next free one, told once.
        e->setProperty("numero", numeroPreso);
        QTRY_COMPARE_WITH_TIMEOUT(campoNumero->property("text").toString(), numeroPreso, kAttesa);
        e->salva();
        QVERIFY(salvataggi.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        const QStringList cambiato { QStringLiteral("Attenzione: ") + kNumeroModificato };
        QCOMPARE(messaggi(app.get()), cambiato);
        const QString nuovoNumero = e->numero();
        QVERIFY(nuovoNumero != numeroPreso);
        QVERIFY2(
            QRegularExpression(QStringLiteral("^[1-9][0-9]*$")).match(nuovoNumero).hasMatch(), qPrintable(nuovoNumero));
        QCOMPARE(e->idDocumento(), idDocumento);
        QTRY_COMPARE_WITH_TIMEOUT(campoNumero->property("text").toString(), nuovoNumero, kAttesa);
        // Saved once more with the number it now holds: kept, and nothing further to tell.
        e->salva();
        QVERIFY(salvataggi.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), cambiato);
        QCOMPARE(e->numero(), nuovoNumero);
        QCOMPARE(e->oldNumDoc(), nuovoNumero);
        QCOMPARE(e->idDocumento(), idDocumento);
        rete.clearConnectionCache();
    }

    // A proforma from its list, saved, then turned into an invoice and saved: a new document with a
    // number of the invoices' sequence, while the proforma stays.
    void turnsAProformaIntoANewInvoice()
    {
        strada::App app(service.baseUrl(), keystore, cartella.path(), rete);
        QQuickView view;
        apriShell(view, app.get());
        if (QTest::currentTestFailed())
            return;
        Navigatore* nav = app->nav()->rightNav();

        // This year's invoices as they stand.
        QMap<QString, QString> fatture;
        righeDaMenu(app.get(), QStringLiteral("views.fatturaAttiva.ListaFattureAttive"), &fatture);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!fatture.isEmpty());
        long long ultimaFattura = 0;
        for (const QString& n : std::as_const(fatture))
            ultimaFattura = std::max(ultimaFattura, n.toLongLong());
        QVERIFY(ultimaFattura > 0);

        // A new proforma from the proforma list.
        QMap<QString, QString> proforma;
        righeDaMenu(app.get(), QStringLiteral("views.fatturaAttiva.ListaProforma"), &proforma);
        if (QTest::currentTestFailed())
            return;
        auto* lista = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(lista);
        QCOMPARE(lista->tipoDoc(), ListaDocumenti::PROFORMA);
        lista->nuovoDocumento();
        QCOMPARE(nav->currentName(), QStringLiteral("DettaglioFattAttiva"));
        auto* e = logicaInCima<DettaglioFattAttiva>(nav);
        QVERIFY(e);
        QCOMPARE(e->tipodoc(), DettaglioFattAttiva::TIPO_PROFORMA);
        QTRY_COMPARE_WITH_TIMEOUT(e->state(), DettaglioFattAttiva::STATO_FATTURA, kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(!e->numero().isEmpty() && !app->msgWait(), kAttesa);
        const QString numeroProforma = e->numero();
        QVERIFY2(QRegularExpression(QStringLiteral("^[1-9][0-9]*$")).match(numeroProforma).hasMatch(),
            qPrintable(numeroProforma));
        QVERIFY2(!proforma.values().contains(numeroProforma), qPrintable(proforma.values().join(u',')));
        QVERIFY(e->idDocumento().isEmpty());

        e->scegliCliente();
        QCOMPARE(nav->currentName(), QStringLiteral("RubricaClientiLista"));
        auto* clienti = logicaInCima<RubricaClientiLista>(nav);
        QVERIFY(clienti);
        QTRY_VERIFY_WITH_TIMEOUT(!clienti->busy() && clienti->lista()->count() > 0, kAttesa);
        const QString idCliente = clienti->lista()->testo(0, QStringLiteral("id"));
        clienti->listChangeHandler(0);
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("DettaglioFattAttiva"), kAttesa);
        QCOMPARE(logicaInCima<DettaglioFattAttiva>(nav), e);
        QCOMPARE(e->idCliente(), idCliente);

        strada::aggiungiRiga(
            nav, e, QStringLiteral("Consulenza"), QStringLiteral("300"), QStringLiteral("1"), QStringLiteral("0"));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QTRY_COMPARE_WITH_TIMEOUT(e->importoTotale(), QStringLiteral("300.00"), kAttesa);

        // Saved as a proforma: an id and its number.
        QSignalSpy salvataggi(e->service(), &Servizio::result);
        e->salva();
        QVERIFY(salvataggi.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        const QString idProforma = e->idDocumento();
        QVERIFY(!idProforma.isEmpty());
        QCOMPARE(e->numero(), numeroProforma);
        QCOMPARE(e->tipodoc(), DettaglioFattAttiva::TIPO_PROFORMA);

        // Turned into an invoice: the invoices' next number, and on saving a document of its own.
        e->proformaToFattura();
        QCOMPARE(e->tipodoc(), DettaglioFattAttiva::TIPO_FATTURA);
        QVERIFY(e->idDocumento().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QTRY_VERIFY_WITH_TIMEOUT(e->numero().toLongLong() > ultimaFattura, kAttesa);
        const QString numeroFattura = e->numero();
        QVERIFY2(!fatture.values().contains(numeroFattura), qPrintable(numeroFattura));
        QCOMPARE(e->tabella()->count(), 1);
        e->salva();
        QVERIFY(salvataggi.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        const QString idFattura = e->idDocumento();
        QVERIFY(!idFattura.isEmpty());
        QVERIFY(idFattura != idProforma);
        QCOMPARE(e->numero(), numeroFattura);
        QCOMPARE(e->tipodoc(), DettaglioFattAttiva::TIPO_FATTURA);
        QVERIFY(!e->idPDF().isEmpty());

        // The invoice list holds the new one under its number; the proforma list still the proforma.
        righeDaMenu(app.get(), QStringLiteral("views.fatturaAttiva.ListaFattureAttive"), &fatture);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(fatture.value(idFattura), numeroFattura);
        QVERIFY(!fatture.contains(idProforma));
        righeDaMenu(app.get(), QStringLiteral("views.fatturaAttiva.ListaProforma"), &proforma);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(proforma.value(idProforma), numeroProforma);
        QVERIFY(!proforma.contains(idFattura));
        rete.clearConnectionCache();
    }
};

// Supplies main() with the application object. The moc file is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestInvoiceRoad)
#include "e2e_invoice_road.moc"
