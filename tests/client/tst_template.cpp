/*
 * Drives the template list and the template detail page against prepared replies and checks what
 * they send, which state they reach and which messages appear. Each test builds its own Banco,
 * queues replies on its network, pushes a screen through the navigator and reads the logic object
 * back from the top of the stack. Replies have to be queued before the call that sends the
 * request. A held reply lets a test look at the waiting state before releasing it, while the
 * others arrive as the event loop runs.
 */
#include "BancoSchermi.h"
#include "Config.h"
#include "FixtureServer.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "TemplateDettaglio.h"
#include "TemplateLista.h"

#include <QQuickStyle>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// A statically linked QML plugin has to be referenced from the executable, otherwise the linker
// may drop it and its types are never registered.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
const QString kPath = QStringLiteral("/Template.do");

// Builds one template row of the service's XML. The values are inserted without escaping, so a
// name containing & or < would break the document.
QString modello(const QString& elemento, const QString& id, const QString& tipo, const QString& nome,
    const QString& predefinito = QStringLiteral("0"))
{
    // The multi-argument arg() replaces all places in one pass, so a value that itself contains %1
    // or %2 is left as it is.
    return QStringLiteral("<%1><id>%2</id><idTipoDocumento>%3</idTipoDocumento><nome>%4</nome>"
                          "<descrizione>Descrizione di %4</descrizione><predefinito>%5</predefinito></%1>")
        .arg(elemento, id, tipo, nome, predefinito);
}

// Has to agree with the "Moderno" row the confirm test queues: the TP08 request is checked for id
// 2 and kind 1, which come from here.
const QVariantMap kModerno { { "id", "2" }, { "idTipoDocumento", "1" }, { "nome", "Moderno" },
    { "descrizione", "Descrizione di Moderno" }, { "predefinito", "0" } };
} // namespace

// The template list and the sample page with its confirm, on the recording network.
class TestTemplate : public QObject {
    Q_OBJECT

    struct Banco : BancoSchermi {
        Banco()
        {
            // A false result skips conSchermi() and nothing is reported here; each test calls
            // accesso() again under QVERIFY.
            if (accesso())
                conSchermi();
        }
        // Null when the top screen is of another class, so a check on the result also proves which
        // screen is open.
        template <class T> [[nodiscard]] T* cima() const { return qobject_cast<T*>(nav->currentItem()); }
    };

private slots:
    // The style must be chosen before any QML that imports Qt Quick Controls is loaded, hence
    // once, ahead of all tests.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // Each menu entry's kind: its title, the request, and the rows of its own element only; a
    // kind with a single template shows one row.
    void listByKind_data()
    {
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("nomi");
        // The third row belongs to another kind. "Altro" is missing from the expected names, so a
        // reader that takes every element fails here.
        const QString fatture = modello("modelloFattura", "1", "1", "Classico", "1")
            + modello("modelloFattura", "2", "1", "Moderno") + modello("modelloPreventivo", "11", "6", "Altro");
        QTest::newRow("invoices") << "1"
                                  << "Modelli fattura" << fatture << QStringList { "Classico", "Moderno" };
        QTest::newRow("one quote template")
            << "6"
            << "Modelli preventivo" << modello("modelloPreventivo", "13", "6", "Essenziale", "1")
            << QStringList { "Essenziale" };
        // An empty payload in a successful envelope is a valid answer: an empty list and no
        // message.
        QTest::newRow("none") << "6"
                              << "Modelli preventivo" << QString() << QStringList {};
    }
    void listByKind()
    {
        QFETCH(QString, tipoDoc);
        QFETCH(QString, titolo);
        QFETCH(QString, payload);
        QFETCH(QStringList, nomi);
        Banco b;
        QVERIFY(b.accesso());
        // The reply is held so that the waiting state can be checked below; delivered freely, it
        // could be gone before the checks run.
        b.rete.accoda(ReteRegistrata::trattenuto(FixtureServer::envelope(Config::ACTION_TP_LIST, {}, payload)));
        QVERIFY(b.nav->push(QStringLiteral("TemplateLista"), { { "tipoDoc", tipoDoc } }, true));
        auto* lista = b.cima<TemplateLista>();
        QVERIFY(lista);
        QCOMPARE(lista->customTitle(), titolo);
        QTRY_COMPARE(b.rete.trattenute(), 1);
        QCOMPARE(lista->state(), Schermata::STATO_ATTESA);
        // The request is still pending here, so the wait is shown by the screen's own state and
        // not by the shared waiter.
        QVERIFY(!b.waiter());
        const ReteRegistrata::Inviata q = b.inviate(kPath).constLast();
        QCOMPARE(q.azione(), QStringLiteral("TP04"));
        QCOMPARE(q.valore("token"), QStringLiteral("tok-7"));
        QCOMPARE(q.valore("idTipoDocumento"), tipoDoc);
        b.rete.rilascia();
        QTRY_COMPARE(lista->state(), TemplateLista::STATO_LISTA);
        QStringList letti;
        for (const QVariant& v : lista->lista())
            letti.append(v.toMap().value("nome").toString());
        // Compares order as well as content: the rows must keep the sequence of the reply.
        QCOMPARE(letti, nomi);
        QCOMPARE(b.messaggi(), QStringList());
    }

    void listFailure()
    {
        Banco b;
        QVERIFY(b.accesso());
        b.rete.accoda(ReteRegistrata::guasto(QNetworkReply::TimeoutError));
        QVERIFY(b.nav->push(QStringLiteral("TemplateLista"), { { "tipoDoc", "1" } }, true));
        auto* lista = b.cima<TemplateLista>();
        QVERIFY(lista);
        // A failed request ends in the same state as a successful one, so only the empty list and
        // the single message tell them apart.
        QTRY_COMPARE(lista->state(), TemplateLista::STATO_LISTA);
        QCOMPARE(lista->lista().size(), 0);
        QCOMPARE(b.messaggi().size(), 1);
        // Only the prefix is checked, which leaves the wording for a timeout free to change.
        QVERIFY(b.messaggi().constFirst().startsWith(QStringLiteral("Attenzione: ")));
    }

    // A row opens the sample page at its address; the page fits a 360-unit screen at 320/1270
    // and keeps the scale 1 on a wider one.
    void rowOpensTheSamplePage_data()
    {
        QTest::addColumn<int>("larghezza");
        QTest::addColumn<double>("scala");
        // 320.0 forces a floating-point division, about 0.252; with integers it would be 0. In the
        // next row 1400 / 1270 would be about 1.1, so that row proves the page is never enlarged.
        QTest::newRow("360 units") << 360 << 320.0 / 1270;
        QTest::newRow("wider than the page") << 1400 << 1.0;
    }
    void rowOpensTheSamplePage()
    {
        QFETCH(int, larghezza);
        QFETCH(double, scala);
        Banco b;
        QVERIFY(b.accesso());
        // Set before the detail page opens, since the expected scale depends on this width.
        b.app->setLarghezzaFinestra(larghezza);
        b.rete.accoda(
            FixtureServer::envelope(Config::ACTION_TP_LIST, {}, modello("modelloFattura", "2", "1", "Moderno")));
        QVERIFY(b.nav->push(QStringLiteral("TemplateLista"), { { "tipoDoc", "1" } }, true));
        auto* lista = b.cima<TemplateLista>();
        QVERIFY(lista);
        QTRY_COMPARE(lista->state(), TemplateLista::STATO_LISTA);
        lista->listChangeHandler(0);
        auto* dettaglio = b.cima<TemplateDettaglio>();
        QVERIFY(dettaglio);
        dettaglio->init();
        // The id at the end comes from the row chosen above, so this also proves the list handed
        // its data over.
        QCOMPARE(dettaglio->sorgente(),
            b.app->session()->TEMPLATE_URL + QStringLiteral("?action=TP07&token=tok-7&idUtenteInLavorazione=u7&id=2"));
        QCOMPARE(dettaglio->state(), Schermata::STATO_ATTESA);
        QCOMPARE(dettaglio->nome(), QStringLiteral("Moderno"));
        // The page is still waiting after init(); the test reports the load as finished by hand
        // instead of fetching the address.
        dettaglio->onComplete();
        QCOMPARE(dettaglio->state(), PreviewDocumento::STATO_MOSTRATO);
        QCOMPARE(dettaglio->myScaleX(), scala);
        QCOMPARE(dettaglio->myScaleY(), scala);
    }

    // The confirm sends the template's id and kind without the shared waiter, and returns to the
    // list on its answer; a refusal shows the service's reason and stays; a transport fault shows
    // the page and the standard text.
    void confirm_data()
    {
        QTest::addColumn<int>("esito"); // 0 success, 1 refused, 2 no connection
        QTest::newRow("accepted") << 0;
        QTest::newRow("refused") << 1;
        QTest::newRow("no connection") << 2;
    }
    void confirm()
    {
        QFETCH(int, esito);
        Banco b;
        QVERIFY(b.accesso());
        b.rete.accoda(
            FixtureServer::envelope(Config::ACTION_TP_LIST, {}, modello("modelloFattura", "2", "1", "Moderno")));
        QVERIFY(b.nav->push(QStringLiteral("TemplateLista"), { { "tipoDoc", "1" } }, true));
        QTRY_COMPARE(b.cima<TemplateLista>()->state(), TemplateLista::STATO_LISTA);
        // Pushed on top of the list, so that an accepted confirm has a list to return to.
        QVERIFY(b.nav->push(QStringLiteral("TemplateDettaglio"), kModerno, true));
        auto* dettaglio = b.cima<TemplateDettaglio>();
        QVERIFY(dettaglio);
        dettaglio->init();
        // Taken with the detail on top, so success is expected at exactly one less.
        const int profondita = b.nav->depth();
        // The confirm's answer must be queued ahead of the list's reply below, because the confirm
        // is the first request to go out.
        if (esito == 0)
            b.rete.accoda(ReteRegistrata::trattenuto(FixtureServer::envelope(Config::ACTION_TP_DEFAULT)));
        else if (esito == 1)
            b.rete.accoda(ReteRegistrata::trattenuto(
                FixtureServer::envelope(QStringLiteral("-1"), QStringLiteral("Modello non trovato."))));
        else
            b.rete.accoda(ReteRegistrata::guasto(QNetworkReply::ConnectionRefusedError));
        // The list is built again under the detail when it pops.
        b.rete.accoda(
            FixtureServer::envelope(Config::ACTION_TP_LIST, {}, modello("modelloFattura", "2", "1", "Moderno", "1")));
        dettaglio->salva();
        // The flag must be up as soon as salva() returns, before any answer is processed.
        QVERIFY(dettaglio->inConferma());
        QVERIFY(!b.waiter());
        const ReteRegistrata::Inviata q = b.inviate(kPath).constLast();
        QCOMPARE(q.azione(), QStringLiteral("TP08"));
        QCOMPARE(q.valore("idModello"), QStringLiteral("2"));
        QCOMPARE(q.valore("idTipoDocumento"), QStringLiteral("1"));
        // A connection fault is not a held reply, so waiting for one in that case would time out.
        if (esito != 2) {
            QTRY_COMPARE(b.rete.trattenute(), 1);
            b.rete.rilascia();
        }
        if (esito == 0) {
            QTRY_COMPARE(b.nav->depth(), profondita - 1);
            QVERIFY(b.cima<TemplateLista>());
            QCOMPARE(b.messaggi(), QStringList());
            return;
        }
        // The flag dropping marks the failure as handled; only then are the screen and messages
        // compared.
        QTRY_VERIFY(!dettaglio->inConferma());
        QCOMPARE(b.nav->currentItem(), dettaglio);
        // The whole list is compared, so a second message for the same failure would also fail the
        // test.
        QCOMPARE(b.messaggi(),
            QStringList({ esito == 1 ? QStringLiteral("Attenzione: Modello non trovato.")
                                     : QStringLiteral("Attenzione: ") + Config::MSG_IRRAGGIUNGIBILE }));
        // onComplete() is not called in this test, so the shown state can't come from a finished
        // load.
        if (esito == 2)
            QCOMPARE(dettaglio->state(), PreviewDocumento::STATO_MOSTRATO);
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included after it.
QTEST_MAIN(TestTemplate)
#include "tst_template.moc"
