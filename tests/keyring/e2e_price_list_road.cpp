// The price list end to end: the app in its shell against the real service with the demo
// account. The catalogue from the menu with the demo's entries and a search, a new entry made in
// the drawn editor, then a new invoice whose line is picked from the catalogue through the line
// entry's "Scegli": the line's description, price and VAT rate come from the entry, and the saved
// invoice prints them.

#include "DettaglioFattAttiva.h"
#include "Home.h"
#include "ItemDetail.h"
#include "ListaDocumenti.h"
#include "ListinoDettaglio.h"
#include "ListinoLista.h"
#include "Menu.h"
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

#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

using strada::kAttesa;
using strada::logicaInCima;
using strada::messaggi;

namespace {
// Presses a drawn control as a tap does.
void premi(QQuickItem* vista, const QString& nome)
{
    auto* controllo = vista ? vista->findChild<QQuickItem*>(nome) : nullptr;
    QVERIFY2(controllo, qPrintable(nome));
    QVERIFY2(controllo->isVisible(), qPrintable(nome));
    QVERIFY(QMetaObject::invokeMethod(controllo, "clicked"));
}

// The drawn row (a delegate of the list, among the visual children) whose title is `titolo`.
QQuickItem* rigaDisegnata(QQuickItem* radice, const QString& titolo)
{
    if (!radice)
        return nullptr;
    if (radice->objectName() == u"voce"
        && radice->property("record").toMap().value(QStringLiteral("descrizione")).toString() == titolo)
        return radice;
    for (QQuickItem* figlio : radice->childItems()) {
        if (QQuickItem* trovata = rigaDisegnata(figlio, titolo))
            return trovata;
    }
    return nullptr;
}

// The drawn row of the list on top whose title is `titolo`, tapped.
void tocca(Navigatore* nav, const QString& titolo)
{
    auto* vista = qobject_cast<QQuickItem*>(nav->currentItem());
    QVERIFY(vista);
    QQuickItem* trovata = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((trovata = rigaDisegnata(vista, titolo)) != nullptr, kAttesa);
    QVERIFY(QMetaObject::invokeMethod(trovata, "clicked"));
}

// A search of the list on top, as Enter in its search box starts it, answered.
void cerca(ListaPaginata* lista, const QString& testo)
{
    lista->setTestoRicerca(testo);
    lista->avviaRicerca();
    QTRY_VERIFY_WITH_TIMEOUT(!lista->busy(), kAttesa);
}
} // namespace

class TestPriceListRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    ServiceProcess service;
    QtKeychainKeystore keystore;
    QTemporaryDir cartella;
    QString utente;
    QString password;

private slots:
    void initTestCase() { strada::avvia(service, keystore, &utente, &password); }

    void anEntryMadeAndPickedIntoAnInvoiceLine()
    {
        strada::App app(service.baseUrl(), keystore, cartella.path(), rete);
        QQuickView view;
        strada::apriShell(view, app.get());
        if (QTest::currentTestFailed())
            return;
        if (app->state() == QLatin1String("login"))
            strada::accedi(app.get(), utente, password);
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        Navigatore* nav = app->nav()->rightNav();

        // The catalogue from the menu: the demo's first page, and a search in description or text.
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.configurazione.listino.ListinoLista"));
        QCOMPARE(nav->currentName(), QStringLiteral("ListinoLista"));
        auto* lista = logicaInCima<ListinoLista>(nav);
        QVERIFY(lista);
        QVERIFY(!lista->isSelectedEvent());
        QTRY_VERIFY_WITH_TIMEOUT(!lista->busy(), kAttesa);
        QCOMPARE(lista->lista()->count(), 20);
        QCOMPARE(lista->pagine(), 2);
        cerca(lista, QStringLiteral("SITO"));
        QVERIFY(lista->lista()->count() >= 3);
        for (int i = 0; i < lista->lista()->count(); ++i) {
            const QString riga = lista->lista()->testo(i, QStringLiteral("descrizione")) + u' '
                + lista->lista()->testo(i, QStringLiteral("testo"));
            QVERIFY2(riga.contains(QStringLiteral("sito"), Qt::CaseInsensitive), qPrintable(riga));
        }

        // A new entry through the drawn add button and editor: 10 % VAT, a price with cents.
        premi(qobject_cast<QQuickItem*>(nav->currentItem()), QStringLiteral("bNuovo"));
        QCOMPARE(nav->currentName(), QStringLiteral("ListinoDettaglio"));
        auto* vistaVoce = qobject_cast<QQuickItem*>(nav->currentItem());
        auto* voce = logicaInCima<ListinoDettaglio>(nav);
        QVERIFY(voce);
        QCOMPARE(voce->property("importo").toString(), QStringLiteral("0"));
        const QString descrizione = QStringLiteral("Revisione accessibilità sito");
        const QString testo = QStringLiteral("Verifica dell'accessibilità del sito con rapporto e correzioni.");
        QVERIFY(vistaVoce->findChild<QQuickItem*>(QStringLiteral("descrizione"))->setProperty("text", descrizione));
        QVERIFY(vistaVoce->findChild<QQuickItem*>(QStringLiteral("testo"))->setProperty("text", testo));
        auto* prezzo = vistaVoce->findChild<QQuickItem*>(QStringLiteral("importo"));
        QVERIFY(prezzo);
        QVERIFY(prezzo->setProperty("text", QStringLiteral("320.50")));
        QVERIFY(QMetaObject::invokeMethod(prezzo, "textEdited"));
        QCOMPARE(voce->property("descrizione").toString(), descrizione);
        QCOMPARE(voce->property("testo").toString(), testo);
        QCOMPARE(voce->property("importo").toString(), QStringLiteral("320.50"));
        QString idIva10;
        QString iva10;
        for (const QVariant& v : voce->ivaXCombo()) {
            const QVariantMap m = v.toMap();
            if (m.value(QStringLiteral("label")).toString().startsWith(QLatin1String("10")))
                std::tie(idIva10, iva10) = std::pair { m.value("data").toString(), m.value("label").toString() };
        }
        QVERIFY(!idIva10.isEmpty());
        voce->scegliIva(idIva10, iva10);
        // Saved from the drawn actions drop-down.
        premi(vistaVoce, QStringLiteral("myCB"));
        QTRY_VERIFY(vistaVoce->findChild<QQuickItem*>(QStringLiteral("bSalva"))
            && vistaVoce->findChild<QQuickItem*>(QStringLiteral("bSalva"))->isVisible());
        premi(vistaVoce, QStringLiteral("bSalva"));
        if (QTest::currentTestFailed())
            return;
        // Back to a list built anew, with an empty box; the new entry found by its text.
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("ListinoLista"), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        lista = logicaInCima<ListinoLista>(nav);
        QVERIFY(lista);
        QCOMPARE(lista->testoRicerca(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!lista->busy(), kAttesa);
        cerca(lista, QStringLiteral("ACCESSIBILITÀ DEL"));
        QCOMPARE(lista->lista()->count(), 1);
        QCOMPARE(lista->lista()->testo(0, QStringLiteral("descrizione")), descrizione);
        QCOMPARE(lista->lista()->testo(0, QStringLiteral("importo")), QStringLiteral("320.50"));
        QCOMPARE(lista->lista()->testo(0, QStringLiteral("idIva")), idIva10);
        const QString idListino = lista->lista()->testo(0, QStringLiteral("idListino"));

        // A new invoice: a client, then a line through the line entry's price-list picker.
        app->nav()->menu()->visualizzaPagina(QStringLiteral("views.fatturaAttiva.ListaFattureAttive"));
        auto* fatture = logicaInCima<ListaDocumenti>(nav);
        QVERIFY(fatture);
        QTRY_VERIFY_WITH_TIMEOUT(!fatture->busy(), kAttesa);
        fatture->nuovoDocumento();
        auto* e = logicaInCima<DettaglioFattAttiva>(nav);
        QVERIFY(e);
        QTRY_VERIFY_WITH_TIMEOUT(!e->numero().isEmpty() && !app->msgWait(), kAttesa);
        e->scegliCliente();
        auto* clienti = logicaInCima<RubricaClientiLista>(nav);
        QVERIFY(clienti);
        QTRY_VERIFY_WITH_TIMEOUT(!clienti->busy() && clienti->lista()->count() > 0, kAttesa);
        clienti->listChangeHandler(0);
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("DettaglioFattAttiva"), kAttesa);

        e->tabella()->aggiungiRiga();
        QCOMPARE(nav->currentName(), QStringLiteral("ItemDetail"));
        auto* vistaRiga = qobject_cast<QQuickItem*>(nav->currentItem());
        auto* riga = logicaInCima<ItemDetail>(nav);
        QVERIFY(riga);
        for (const auto& [nome, valore] : { std::pair { "quantita", "3" }, { "sconto", "10" } }) {
            auto* campo = vistaRiga->findChild<QQuickItem*>(QString::fromLatin1(nome));
            QVERIFY(campo && campo->setProperty("text", QString::fromLatin1(valore)));
            QVERIFY(QMetaObject::invokeMethod(campo, "textEdited"));
        }
        // The inputs hand over plain figures in their own format ("3.00").
        QCOMPARE(riga->quantita().toDouble(), 3.0);
        QCOMPARE(riga->sconto().toDouble(), 10.0);
        const QString quantita = riga->quantita();
        premi(vistaRiga, QStringLiteral("bListino"));
        QCOMPARE(nav->currentName(), QStringLiteral("ListinoLista"));
        auto* picker = logicaInCima<ListinoLista>(nav);
        QVERIFY(picker);
        QVERIFY(picker->isSelectedEvent());
        QTRY_VERIFY_WITH_TIMEOUT(!picker->busy(), kAttesa);
        cerca(picker, QStringLiteral("revisione"));
        tocca(nav, descrizione);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("ItemDetail"), kAttesa);
        QCOMPARE(logicaInCima<ItemDetail>(nav), riga);
        QCOMPARE(riga->testo(), testo);
        QCOMPARE(riga->idListino(), idListino);
        QCOMPARE(riga->desListino(), descrizione);
        QCOMPARE(riga->importoUnitario(), QStringLiteral("320.50"));
        QCOMPARE(riga->sconto(), QStringLiteral("0"));
        QCOMPARE(riga->quantita(), quantita);
        QCOMPARE(riga->idIva(), idIva10);
        QCOMPARE(riga->desIva(), iva10);
        QCOMPARE(riga->importo(), QStringLiteral("961.50"));
        premi(vistaRiga, QStringLiteral("bConferma"));
        QTRY_COMPARE_WITH_TIMEOUT(nav->currentName(), QStringLiteral("DettaglioFattAttiva"), kAttesa);
        QCOMPARE(e->tabella()->count(), 1);
        const QVariantMap linea = e->tabella()->get(0);
        QCOMPARE(linea.value(QStringLiteral("nota")).toString(), testo);
        QCOMPARE(linea.value(QStringLiteral("importoUnitario")).toString(), QStringLiteral("320.50"));
        QCOMPARE(linea.value(QStringLiteral("idIva")).toString(), idIva10);
        QCOMPARE(linea.value(QStringLiteral("idListino")).toString(), idListino);

        // Saved, and printed with the entry's text and price.
        QSignalSpy salvataggi(e->service(), &Servizio::result);
        e->salva();
        QVERIFY(salvataggi.wait(kAttesa));
        QTRY_VERIFY_WITH_TIMEOUT(!app->msgWait(), kAttesa);
        QCOMPARE(messaggi(app.get()), QStringList());
        QVERIFY(!e->idPDF().isEmpty());
        const QString scritto = strada::testoPdf(strada::scarica(rete, e->indirizzoStampa(), "application/pdf"));
        QVERIFY2(scritto.contains(QStringLiteral("Verifica dell")), qPrintable(scritto));
        QVERIFY2(scritto.contains(QStringLiteral("320,50")), qPrintable(scritto));
    }
};

QTEST_MAIN(TestPriceListRoad)
#include "e2e_price_list_road.moc"
