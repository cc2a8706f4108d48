/*
 * Runs the quote editor against a scripted service and checks both the requests it sends and what
 * it then shows. A test builds its own BancoEditori, logs in with accesso() and opens an editor on
 * it, so no state passes from one test to the next. An answer is queued, or handed to the call
 * that opens the editor, before the request it replies to. After that attendi() waits for a total
 * of requests of one action, and documenti() gives those requests back in the order sent. A quote
 * is followed through opening, loading, saving, conversion to proforma or invoice and deletion,
 * and last as a drawn view.
 */
#include "BancoEditori.h"
#include "Config.h"
#include "DettaglioPreventivo.h"
#include "FixtureServer.h"
#include "MessageBox.h"
#include "Navigatore.h"
#include "Trova.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// A statically linked QML plugin is registered only if something refers to it. This macro makes
// that reference, so the linker keeps the plugin and the engine can find its types.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
using B = BancoEditori;

// The answer to a number request of the quote's family: the number in `preventivo`.
QByteArray numeroPreventivo(const QString& numero)
{
    // The note is the same in each answer: newQuoteAsksTheQuoteNumber expects this very text in
    // nota(), so the two must change together.
    return FixtureServer::envelope(Config::ACTION_PR_NUMERO, {},
        QStringLiteral("<preventivo><numero>%1</numero><nota>Validità 30 giorni</nota></preventivo>").arg(numero));
}

// Builds the answer to a successful save. The element's name is a parameter because a quote's
// answer comes in `preventivo` and that of a proforma or invoice in `fattura`, and the editor must
// look in the right one.
QByteArray salvato(const QString& azione, const QString& elemento, const QString& id, const QString& numero)
{
    // The PDF's id is the document's with a 9 in front: id 88 gives 988 and the name Doc_88. The 9
    // has to stand before the marker, since %29 would be read as marker 29.
    return FixtureServer::envelope(azione, {},
        QStringLiteral("<%1><id>%2</id><pdf><id>9%2</id><value>Doc_%2</value></pdf><numero>%3</numero></%1>")
            .arg(elemento, id, numero));
}
} // namespace

// Qt Test runs the private slots as tests. Where a slot has a twin ending in _data, the twin fills
// a table first and the test runs once for each row. A failed check leaves the current row only,
// so the remaining rows still run.
class TestDettaglioPreventivo : public QObject {
    Q_OBJECT

    // A new quote with a client and a line, ready to save.
    static DettaglioPreventivo* preventivoPronto(BancoEditori& b)
    {
        // Opening a new quote already uses one number request, answered here with 4. Callers that
        // later wait for a conversion's number must therefore wait for a total of 2.
        auto* e = qobject_cast<DettaglioPreventivo*>(b.nuovo(QStringLiteral("preventivi"), { numeroPreventivo("4") }));
        // Failure is reported as a null pointer, because QVERIFY returns without a value and
        // cannot be used in a function that returns one. Callers check the pointer with QVERIFY
        // before using it.
        if (!e || !b.scegliControparte(e, QStringLiteral("41"), QStringLiteral("Rossi S.r.l."))
            || !b.aggiungiRiga(
                e, QStringLiteral("Sito web"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("1000.00")))
            return nullptr;
        // The quote is still unsaved here: it has a number, a client and a line of 1000.00, but no
        // id from the service.
        return e;
    }

private slots:
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
    // initTestCase runs ahead of the tests, so it comes early enough for all of them.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    void newQuoteAsksTheQuoteNumber()
    {
        BancoEditori b;
        QVERIFY(b.accesso());
        auto* e = qobject_cast<DettaglioPreventivo*>(b.nuovo(QStringLiteral("preventivi"), { numeroPreventivo("4") }));
        QVERIFY(e);
        const QList<QUrlQuery> numeri = b.documenti(Config::ACTION_PR_NUMERO);
        // Exactly one request: a second one could use up another number for the same quote.
        QCOMPARE(numeri.size(), 1);
        // The number request spells this parameter tipoDoc, while the load and save requests spell
        // it tipodoc. Query names are case-sensitive, so the two spellings are not
        // interchangeable.
        QCOMPARE(B::valore(numeri[0], "tipoDoc"), QStringLiteral("6"));
        // The invoice's own number request must stay unused even though the editor can later turn
        // into an invoice.
        QVERIFY(b.documenti(Config::ACTION_FA_NUMERO).isEmpty());
        QCOMPARE(e->numero(), QStringLiteral("4"));
        QCOMPARE(e->nota(), QStringLiteral("Validità 30 giorni"));
        QCOMPARE(e->dataFattura(), B::OGGI);
        QCOMPARE(e->titolo(), QStringLiteral("Preventivo"));
        QCOMPARE(e->cassaPercentuale(), QStringLiteral("4"));
        QVERIFY(!e->pagamentoVisibile());
        // The list is compared with its order, so this fixes the sequence of the menu as well as
        // its entries. Both conversions are offered because the quote has not been converted.
        QCOMPARE(e->vociMenu(),
            QStringList({ "bCreaProforma", "bCreaFattura", "bAnteprima", "bCancella", "bSalva", "bEmail", "bStampa" }));
    }

    void loadShowsTheQuote()
    {
        BancoEditori b;
        QVERIFY(b.accesso());
        // The stored document is opened by its id, and the answer to the load is supplied with the
        // call. It holds a payment method on purpose, so that the check on idPagamento() below has
        // something to ignore.
        auto* e = qobject_cast<DettaglioPreventivo*>(
            b.esistente(QStringLiteral("DettaglioPreventivo"), { { "id", "77" }, { "isProforma", "false" } },
                FixtureServer::envelope(Config::ACTION_PR_LOAD, {},
                    "<preventivo><id>77</id><numero>12</numero><data>01/02/2024</data>"
                    "<mittenteDataScadenza>02/03/2024</mittenteDataScadenza><oggetto>Restyling</oggetto>"
                    "<mittenteLiquidato>1</mittenteLiquidato><destinatarioIdRubrica>41</destinatarioIdRubrica>"
                    "<destinatario>Rossi S.r.l.</destinatario><destinatarioEmail>a@rossi.it</destinatarioEmail>"
                    "<idPagamento>3</idPagamento><totale>1220.00</totale><pdf><id>990</id><value>P_12</value></pdf>"
                    "</preventivo>")));
        QVERIFY(e);
        const QUrlQuery q = b.documenti(Config::ACTION_PR_LOAD).constLast();
        QCOMPARE(B::valore(q, "idDocumento"), QStringLiteral("77"));
        QCOMPARE(B::valore(q, "tipodoc"), QStringLiteral("6"));
        // The editor is in the same state as for an invoice: being a quote is told by the type, 6,
        // and not by a state of its own.
        QCOMPARE(e->state(), DettaglioPreventivo::STATO_FATTURA);
        QCOMPARE(e->numero(), QStringLiteral("12"));
        QCOMPARE(e->dataFattura(), QStringLiteral("01/02/2024"));
        QCOMPARE(e->dataScadenza(), QStringLiteral("02/03/2024"));
        QCOMPARE(e->oggetto(), QStringLiteral("Restyling"));
        QVERIFY(e->liquidato());
        QCOMPARE(e->idCliente(), QStringLiteral("41"));
        QCOMPARE(e->emailCliente(), QStringLiteral("a@rossi.it"));
        QCOMPARE(e->totale(), QStringLiteral("1220.00"));
        // This is the id inside `pdf`, 990, and not the document's own id, 77, although both
        // elements are called `id`.
        QCOMPARE(e->idPDF(), QStringLiteral("990"));
        // A quote has no payment method: the answer's is not shown.
        QCOMPARE(e->idPagamento(), QStringLiteral("-1"));
        // A loaded quote keeps its number, 12. Asking for a new one here would renumber a stored
        // document.
        QVERIFY(b.documenti(Config::ACTION_PR_NUMERO).isEmpty());
        QVERIFY(b.messaggi().isEmpty());
    }

    // The operations follow the kind: a quote saves and deletes as a quote; converted, as the
    // proforma or invoice it has become, with a number of that kind asked of the quote's request.
    void operationsByKind_data()
    {
        // The rows pair each type number with the operations it leads to: 6 is the quote, 5 the
        // proforma and 1 the invoice. `salva` and `elemento` belong together, the request sent and
        // the element its answer is read from.
        QTest::addColumn<QString>("conversione"); // the menu entry; empty: none
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<QString>("salva");
        QTest::addColumn<QString>("elemento");
        QTest::addColumn<QString>("cancella");
        // With no menu entry the conversion block is skipped, and the checks after it run on the
        // plain quote. The literals fit QString columns because the test data converts a const
        // char* when it is inserted.
        QTest::newRow("quote") << ""
                               << "6"
                               << "Preventivo"
                               << "Accettato" << Config::ACTION_PR_SAVE_GEN << "preventivo" << Config::ACTION_PR_CANCEL;
        // Proforma and invoice share the same save and delete requests, so only tipodoc tells the
        // service which of the two it receives.
        QTest::newRow("to proforma") << "bCreaProforma"
                                     << "5"
                                     << "Proforma"
                                     << "Fatt. emessa" << Config::ACTION_FA_SAVE_GEN << "fattura"
                                     << Config::ACTION_FA_CANCEL;
        QTest::newRow("to invoice") << "bCreaFattura"
                                    << "1"
                                    << "Fattura"
                                    << "Saldata" << Config::ACTION_FA_SAVE_GEN << "fattura" << Config::ACTION_FA_CANCEL;
    }
    void operationsByKind()
    {
        // `titolo` and `etichetta` are not fetched here: QTEST further down reads them from the
        // row by column name.
        QFETCH(QString, conversione);
        QFETCH(QString, tipo);
        QFETCH(QString, salva);
        QFETCH(QString, elemento);
        QFETCH(QString, cancella);
        BancoEditori b;
        QVERIFY(b.accesso());
        DettaglioPreventivo* e = preventivoPronto(b);
        QVERIFY(e);
        // Sets a value that nothing else in the setup writes, so that finding it after the
        // conversion proves that the editor kept it.
        e->setProperty("oggetto", QStringLiteral("Sito vetrina"));
        if (!conversione.isEmpty()) {
            // The answer has to be in the queue before esegui(), which sends the number request.
            b.rete.accoda(numeroPreventivo(QStringLiteral("31")));
            // The menu is marked open first; otherwise the check that esegui() closes it would
            // pass without proving anything.
            e->setAzioniAperte(true);
            e->esegui(conversione);
            QVERIFY(!e->azioniAperte());
            // The total is 2: one request came from opening the quote, the other from the
            // conversion. Waiting for 1 would return at once, with the old number 4 still in
            // place.
            QVERIFY(b.attendi(Config::ACTION_PR_NUMERO, 2));
            const QUrlQuery numero = b.documenti(Config::ACTION_PR_NUMERO).constLast();
            QCOMPARE(B::valore(numero, "tipoDoc"), tipo);
            QCOMPARE(e->numero(), QStringLiteral("31"));
            QVERIFY(e->pagamentoVisibile());
            QCOMPARE(e->idPagamento(), QStringLiteral("2")); // the default method
            QCOMPARE(e->dati().value("isProforma").toString(), tipo == QLatin1String("5") ? "true" : "false");
            // What the conversion keeps.
            QCOMPARE(e->idCliente(), QStringLiteral("41"));
            QCOMPARE(e->oggetto(), QStringLiteral("Sito vetrina"));
            QCOMPARE(e->totale(), QStringLiteral("1000.00"));
        }
        // From here on, converted and unconverted quotes go through the same steps, with the
        // expected values taken from the row.
        QCOMPARE(e->tipodoc(), tipo);
        QTEST(e->titolo(), "titolo");
        QTEST(e->labelLiquidato(), "etichetta");
        QVERIFY(b.documenti(Config::ACTION_FA_NUMERO).isEmpty());

        // The answer repeats the number the editor holds, 4 for the quote and 31 after a
        // conversion, so the save does not change it.
        b.rete.accoda(salvato(salva, elemento, QStringLiteral("88"), e->numero()));
        e->salva();
        QVERIFY(b.attendi(salva, 1));
        const QUrlQuery q = b.documenti(salva).constLast();
        QCOMPARE(B::valore(q, "tipodoc"), tipo);
        // The document has no id yet, so the parameter must be missing altogether. That is what
        // makes this save a creation.
        QVERIFY(!q.hasQueryItem(QStringLiteral("idDocumento")));
        QCOMPARE(B::valore(q, "destinatarioIdRubrica"), QStringLiteral("41"));
        // The line was never stored either, and goes out with id 0.
        QCOMPARE(B::righe(B::valore(q, "item")).constFirst().value("id").toString(), QStringLiteral("0"));
        // The answer is read from the element of the operation: the document is stored now.
        QCOMPARE(e->idDocumento(), QStringLiteral("88"));
        QCOMPARE(e->idPDF(), QStringLiteral("988"));
        QVERIFY(b.messaggi().isEmpty());

        // The answer to the deletion is queued before the question is confirmed, since pressing
        // yesBtn lets the request go out.
        b.rete.accoda(FixtureServer::envelope(cancella));
        e->cancella();
        QVERIFY(b.box());
        b.box()->press(QStringLiteral("yesBtn"));
        QVERIFY(b.attendi(cancella, 1));
        QCOMPARE(B::valore(b.documenti(cancella).constLast(), "idDocumento"), QStringLiteral("88"));
        // Only the pointers are compared. The old editor may already be destroyed at this point,
        // so `e` must not be dereferenced any more.
        QVERIFY(b.editor() != e);
    }

    // The save that creates the proforma or invoice names the quote it is made from, as the
    // service holds it; no save of the quote itself and no later save of the new document does.
    void conversionNamesItsQuote_data()
    {
        // Two flags choose how the quote gets its id: 77 by loading, 50 by a first save, or none.
        // `preventivo` is then the id that the converted document has to send.
        QTest::addColumn<bool>("caricato"); // the quote opened from the list (id 77); else new
        QTest::addColumn<bool>("salvatoPrima"); // the quote saved (id 50) before its conversion
        QTest::addColumn<QString>("tipo"); // the new kind; empty: no conversion
        QTest::addColumn<QString>("preventivo"); // the first save's idPreventivo; empty: not sent
        QTest::newRow("loaded quote to proforma") << true << false << "5"
                                                  << "77";
        QTest::newRow("loaded quote to invoice") << true << false << "1"
                                                 << "77";
        QTest::newRow("new quote saved, then to invoice") << false << true << "1"
                                                          << "50";
        // The service has never seen this quote, so there is no id to name and the parameter is
        // left out.
        QTest::newRow("new quote never saved, to invoice") << false << false << "1"
                                                           << "";
        // Without a conversion the document is the quote itself, and it must not name itself as
        // its own source.
        QTest::newRow("loaded quote saved as a quote") << true << false << ""
                                                       << "";
    }
    void conversionNamesItsQuote()
    {
        QFETCH(bool, caricato);
        QFETCH(bool, salvatoPrima);
        QFETCH(QString, tipo);
        QFETCH(QString, preventivo);
        BancoEditori b;
        QVERIFY(b.accesso());
        DettaglioPreventivo* e = nullptr;
        // The loaded quote carries a client and a complete line, as preventivoPronto() gives to a
        // new one, so both can be saved without further input.
        if (caricato) {
            e = qobject_cast<DettaglioPreventivo*>(
                b.esistente(QStringLiteral("DettaglioPreventivo"), { { "id", "77" }, { "isProforma", "false" } },
                    FixtureServer::envelope(Config::ACTION_PR_LOAD, {},
                        "<preventivo><id>77</id><numero>12</numero><data>01/02/2024</data>"
                        "<destinatarioIdRubrica>41</destinatarioIdRubrica><destinatario>Rossi S.r.l.</destinatario>"
                        "<items><item><id>5</id><nota>Sito</nota><idIva>22</idIva><desIva>IVA 22%</desIva>"
                        "<imponibile>100.00</imponibile><nonImponibile>0</nonImponibile>"
                        "<tipoImporto>imponibile</tipoImporto><quantita>1</quantita><sconto>0</sconto>"
                        "<importoUnitario>100</importoUnitario><idListino>-1</idListino><desListino></desListino>"
                        "</item></items><totale>122.00</totale></preventivo>")));
        } else {
            e = preventivoPronto(b);
        }
        QVERIFY(e);
        if (salvatoPrima) {
            b.rete.accoda(
                salvato(Config::ACTION_PR_SAVE_GEN, QStringLiteral("preventivo"), QStringLiteral("50"), e->numero()));
            e->salva();
            QVERIFY(b.attendi(Config::ACTION_PR_SAVE_GEN, 1));
            // Saving the quote gives it id 50, but this request does not name it. The id matters
            // only once a conversion follows.
            QVERIFY(!b.documenti(Config::ACTION_PR_SAVE_GEN).constLast().hasQueryItem(QStringLiteral("idPreventivo")));
            QCOMPARE(e->idDocumento(), QStringLiteral("50"));
        }
        if (!tipo.isEmpty()) {
            // Counted now because the start differs: a loaded quote has asked for no number and a
            // new one has asked for one. The wait below is therefore for 1 or 2 requests in total.
            const int numeri = int(b.documenti(Config::ACTION_PR_NUMERO).size());
            b.rete.accoda(numeroPreventivo(QStringLiteral("31")));
            e->preventivoToProformaFattura(tipo);
            QVERIFY(b.attendi(Config::ACTION_PR_NUMERO, numeri + 1));
        }
        // The conversion changes the action that is counted. A quote saved earlier used the
        // quote's action, so its save does not enter the invoice count, which starts at 0.
        const QString azione = tipo.isEmpty() ? Config::ACTION_PR_SAVE_GEN : Config::ACTION_FA_SAVE_GEN;
        const QString elemento = tipo.isEmpty() ? QStringLiteral("preventivo") : QStringLiteral("fattura");
        const int salvataggi = int(b.documenti(azione).size());

        // A refused first save creates nothing: the next one still names the quote.
        b.rete.accoda(FixtureServer::envelope("-1", "Numero non valido"));
        // The service answers this save with an error, so the editor gets no id and must remember
        // the source quote for another attempt.
        e->salva();
        QVERIFY(b.attendi(azione, salvataggi + 1));
        b.rete.accoda(salvato(azione, elemento, QStringLiteral("88"), e->numero()));
        e->salva();
        QVERIFY(b.attendi(azione, salvataggi + 2));
        // Looks at both requests, the refused one and the accepted one: they must agree on the
        // source quote.
        for (int i : { salvataggi, salvataggi + 1 }) {
            const QUrlQuery q = b.documenti(azione).at(i);
            QCOMPARE(B::valore(q, "idPreventivo"), preventivo);
            // An empty value alone would not show whether the parameter was absent or sent empty,
            // so its presence is checked separately.
            QCOMPARE(q.hasQueryItem(QStringLiteral("idPreventivo")), !preventivo.isEmpty());
        }
        // In the row that stays a quote the id goes from 77 to 88, which shows that the editor
        // takes it from the answer.
        QCOMPARE(e->idDocumento(), QStringLiteral("88"));

        // The document exists now: its later saves leave the quote out.
        b.rete.accoda(salvato(azione, elemento, QStringLiteral("88"), e->numero()));
        e->salva();
        QVERIFY(b.attendi(azione, salvataggi + 3));
        const QUrlQuery poi = b.documenti(azione).constLast();
        QCOMPARE(B::valore(poi, "idDocumento"), QStringLiteral("88"));
        QVERIFY(!poi.hasQueryItem(QStringLiteral("idPreventivo")));
        // The last save was accepted and nothing was edited afterwards, so closing the editor
        // would lose nothing.
        QVERIFY(!e->modificheNonSalvate());
    }

    // A quote becomes a proforma or an invoice once: after that no conversion is left, by the menu
    // or otherwise, and the number of the first conversion stays.
    void kindChangesOnce_data()
    {
        // `prima` is the conversion that must work, `poi` the one that must be ignored. The third
        // row repeats the same kind, which must not ask for a second number either.
        QTest::addColumn<QString>("prima");
        QTest::addColumn<QString>("poi");
        QTest::newRow("proforma, then invoice") << "5"
                                                << "1";
        QTest::newRow("invoice, then proforma") << "1"
                                                << "5";
        QTest::newRow("proforma twice") << "5"
                                        << "5";
    }
    void kindChangesOnce()
    {
        QFETCH(QString, prima);
        QFETCH(QString, poi);
        BancoEditori b;
        QVERIFY(b.accesso());
        DettaglioPreventivo* e = preventivoPronto(b);
        QVERIFY(e);
        b.rete.accoda(numeroPreventivo(QStringLiteral("31")));
        e->preventivoToProformaFattura(prima);
        QVERIFY(b.attendi(Config::ACTION_PR_NUMERO, 2));
        QCOMPARE(e->vociMenu(), QStringList({ "bAnteprima", "bCancella", "bSalva", "bEmail", "bStampa" }));
        // Counts requests of all actions, so that a refused conversion cannot go unnoticed by
        // sending something other than a number request.
        const int invii = int(b.inviate().size());

        // Three ways in are tried one after the other: the direct call, the menu entry, which is
        // no longer listed, and the step from proforma to invoice. Hiding the entries alone would
        // not stop the direct calls.
        e->preventivoToProformaFattura(poi);
        e->esegui(
            poi == QLatin1String("5") ? DettaglioPreventivo::B_CREA_PROFORMA : DettaglioPreventivo::B_CREA_FATTURA);
        e->proformaToFattura();
        // Requests may leave only when the event loop runs. The short wait gives a wrong one the
        // chance to be counted before the comparison.
        QTest::qWait(100);
        QCOMPARE(b.inviate().size(), invii);
        QCOMPARE(e->tipodoc(), prima);
        QCOMPARE(e->numero(), QStringLiteral("31"));
    }

    // The quote's layout from the shell's registry: its conversion entries, the payment row shown
    // only once the quote is a proforma, every control named for a screen reader.
    void layoutThroughTheRegistry()
    {
        // The bench is declared before the view, so the view is destroyed first and never outlives
        // the objects it draws.
        BancoEditori b;
        QVERIFY(b.accesso());
        // From this point to the end of the test any warning with text fails it, so a broken
        // binding or a missing property in the QML is caught even if no check below looks at it.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        QQuickView view;
        QVERIFY(b.disegna(view));
        b.rete.accoda(numeroPreventivo(QStringLiteral("4")));
        // The page is pushed by name, with the number answer already queued, as creating it asks
        // for the quote's number at once.
        QVERIFY(b.nav->push(QStringLiteral("DettaglioPreventivo"), { { "isProforma", "false" } }, true));
        auto* vista = qobject_cast<QQuickItem*>(b.nav->currentItem());
        QVERIFY(vista);
        // The view exposes its editor through this property. The conversion gives null if the
        // property is missing or of another type, and the next line stops there.
        auto* e = vista->property("logica").value<DettaglioPreventivo*>();
        QVERIFY(e);
        QVERIFY(b.attendi(Config::ACTION_PR_NUMERO, 1));
        QTRY_VERIFY(vista->isVisible());
        QCOMPARE(vista->property("titolo").toString(), QStringLiteral("Preventivo"));
        // The number arrives with the answer and reaches the text through a binding, so the check
        // is repeated until it holds or times out.
        QTRY_COMPARE(trova(vista, QStringLiteral("numero"))->property("text").toString(), QStringLiteral("4"));
        QCOMPARE(
            trova(vista, QStringLiteral("bCliente"))->property("text").toString(), QStringLiteral("Scegli il cliente"));
        QQuickItem* pagamento = trova(vista, QStringLiteral("pannelloPagamenti"));
        QVERIFY(pagamento);
        // The payment row exists but is hidden. The same item is checked again after the
        // conversion, which proves that it is shown and not created anew.
        QVERIFY(!pagamento->isVisible());

        QObject* azioni = vista->findChild<QObject*>(QStringLiteral("azioni"));
        // The menu is handled as a plain QObject and opened by method name, so the test needs no
        // C++ type for it.
        QVERIFY(QMetaObject::invokeMethod(azioni, "open"));
        QTRY_VERIFY(azioni->property("opened").toBool());
        QQuickItem* crea = B::voce(azioni, QStringLiteral("bCreaProforma"));
        QVERIFY(crea && crea->isVisible());
        QCOMPARE(crea->property("text").toString(), QStringLiteral("Crea proforma"));
        QCOMPARE(B::voce(azioni, QStringLiteral("bCreaFattura"))->property("text").toString(),
            QStringLiteral("Crea fattura"));
        // voce() gives null for an entry that is not in the menu, so this asserts absence and not
        // mere invisibility.
        QVERIFY(!B::voce(azioni, QStringLiteral("bAllegati")));

        b.rete.accoda(numeroPreventivo(QStringLiteral("9")));
        // Emitting the button's signal runs its handler as a click would, without depending on
        // where the button is drawn.
        QMetaObject::invokeMethod(crea, "clicked");
        QTRY_VERIFY(!azioni->property("opened").toBool());
        QVERIFY(b.attendi(Config::ACTION_PR_NUMERO, 2));
        QCOMPARE(vista->property("titolo").toString(), QStringLiteral("Proforma"));
        QTRY_VERIFY(pagamento->isVisible());
        QCOMPARE(
            trova(vista, QStringLiteral("pagamenti"))->property("label").toString(), QStringLiteral("Bonifico 30 gg"));
        // The entries leave the menu once the kind has changed, possibly a few event loop turns
        // later, hence the retry. After this `crea` may point to a deleted item.
        QTRY_VERIFY(!B::voce(azioni, QStringLiteral("bCreaProforma")));
        QVERIFY(!B::voce(azioni, QStringLiteral("bCreaFattura")));
    }
};

// This main creates a GUI application, which the QQuickView in the layout test needs. The moc file
// is included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDettaglioPreventivo)
#include "tst_dettagliopreventivo.moc"
