/*
 * Tests the paged list base against a recording network whose answers are queued beforehand. A
 * small subclass supplies the request details, and a bench struct signs in, builds the list and
 * offers helpers to run a query, make a pull and read back what was sent. Most tests feed the list
 * scroll positions directly, without a view; the last two load the shared QML layout and drive it
 * with keys, mouse and wheel. Answers must be queued before the action that sends the request, and
 * requests that should not happen are ruled out by sending one more query and reading the record.
 */
#include "BancoSchermi.h"
#include "Config.h"
#include "ContestoApp.h"
#include "FixtureServer.h"
#include "ListaPaginata.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "QuilloraSmartphone.h"
#include "RigheModel.h"
#include "Servizio.h"
#include "Settings.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// The QML module is linked in as a static plugin, so it has to be named here; otherwise the import
// of Quillora in the two view tests would not resolve.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
const QString kPath = QStringLiteral("/GestioneDocumenti.do");

// A small sales-document list, built as the real list views are: it names its endpoint, action,
// row element, search parameters and the accounting year, and the base does the rest.
class ListaProva : public ListaPaginata {
public:
    ListaProva(QuilloraSmartphone* app, bool svuota, QObject* parent = nullptr)
        : ListaPaginata(app, parent)
        , m_svuota(svuota)
    {
    }

protected:
    [[nodiscard]] QString endpoint() const override { return contesto()->session()->DOCUMENTI_URL; }
    [[nodiscard]] QString action() const override { return Config::ACTION_FA_LIST; }
    [[nodiscard]] QString rowElement() const override { return QStringLiteral("fattura"); }
    [[nodiscard]] QStringList parametriRicerca() const override
    {
        return { QStringLiteral("oggetto"), QStringLiteral("destinatario"), QStringLiteral("numFattura") };
    }
    // The year is read from the context when the request is built. The tests expect 2025 on page 1
    // and on the following page alike.
    void parametriAggiuntivi(Richiesta& xml) const override
    {
        xml.set(QStringLiteral("annoContabile"), QString::number(contesto()->annoContabile()));
    }
    // Chooses between two behaviours at the start of a query: with true the rows are gone as soon
    // as avviaRicerca returns, with false they stay until page 1 arrives and replaces them.
    [[nodiscard]] bool svuotaAllAvvio() const override { return m_svuota; }

private:
    bool m_svuota;
};

// One page of a document list as the service sends it: `righe` rows named "<query>-<page>-<row>".
QByteArray pagina(int numero, int di, int righe, const QString& query = QStringLiteral("q"))
{
    // Each arg call fills the lowest-numbered marker left, and all its occurrences, so %3 puts the
    // row number into id, numero and oggetto at once. For example, pagina(2, 3, 20) announces page
    // 2 of 3 and yields ids q-2-0 to q-2-19. With zero rows just the two page counters remain. The
    // oggetto text holds an escaped ampersand, so that the tests can see it decoded.
    QString payload = QStringLiteral("<pagina>%1</pagina><pagine>%2</pagine>").arg(numero).arg(di);
    for (int i = 0; i < righe; ++i) {
        payload += QStringLiteral("<fattura><id>%1-%2-%3</id><numero>%3/2025</numero>"
                                  "<oggetto>Consulenza &amp; assistenza %3</oggetto>"
                                  "<ragSociale>Studio Rossi</ragSociale><mittenteLiquidato>%4</mittenteLiquidato>"
                                  "<totale>1220.00</totale></fattura>")
                       .arg(query)
                       .arg(numero)
                       .arg(i)
                       .arg(i % 2);
    }
    // A good answer carries the action as its first envelope argument; failedNextPage puts an
    // error code there instead.
    return FixtureServer::envelope(Config::ACTION_FA_LIST, {}, payload);
}

// A list of 20 rows of 50 in a window 500 high: the end position is 500, and anything above is
// a pull past the end.
constexpr qreal kAltezza = 500;
constexpr qreal kContenuto = 1000;
constexpr qreal kFine = kContenuto - kAltezza;
// The y of the list inside its view. The strip's expected y is built on it: 50 + 500 minus the
// distance pulled past the end.
constexpr qreal kTop = 50;
} // namespace

// Every test builds its own bench, once per data row, so no rows, recorded requests or open
// message boxes carry over from one case to the next.
class TestListaPaginata : public QObject {
    Q_OBJECT

    // A signed-in application and one list on the recording network.
    struct Banco : BancoSchermi {
        // Has no QObject parent, so this pointer is its sole owner. As a member of the derived
        // struct it is destroyed before the base's members, and so before the application the list
        // was given.
        std::unique_ptr<ListaProva> lista;

        explicit Banco(bool svuota = true)
        {
            // A constructor cannot report a failed sign-in to the test, so it leaves lista null.
            // That is why each test checks pronto() before it touches the list.
            if (!accesso())
                return;
            app->setAnnoContabile(2025);
            lista = std::make_unique<ListaProva>(app.get(), svuota);
        }

        [[nodiscard]] bool pronto() const { return lista != nullptr; }
        // What the list sent, in order.
        [[nodiscard]] QList<QUrlQuery> inviate() const
        {
            QList<QUrlQuery> out;
            for (const ReteRegistrata::Inviata& i : BancoSchermi::inviate(kPath))
                out.append(i.parametri);
            return out;
        }
        [[nodiscard]] QStringList pagineChieste() const
        {
            // One entry per recorded request, in sending order: a query followed by one successful
            // pull gives { "1", "2" }.
            QStringList out;
            for (const QUrlQuery& q : inviate())
                out.append(q.queryItemValue(QStringLiteral("pagina")));
            return out;
        }
        [[nodiscard]] bool attendiInvii(int n) const
        {
            // Sending is not immediate, so the record is polled while events run, for at most five
            // seconds. The test is "at least n", so it shows that requests went out but not that
            // there were no more.
            return QTest::qWaitFor([&] { return inviate().size() >= n; }, 5000);
        }
        // Starts a query and waits until its answer has been merged.
        [[nodiscard]] bool carica(const QByteArray& risposta)
        {
            // The spy must exist before the query starts, or the signal could be missed. It
            // listens to result alone, so an answer that ends only in fault makes this return
            // false after the timeout.
            QSignalSpy risultati(lista->service(), &Servizio::result);
            rete.accoda(risposta);
            lista->avviaRicerca();
            return risultati.wait(5000);
        }
        // One pull past the end by `oltre` and the release there.
        void tira(qreal oltre)
        {
            // The list gets its geometry as arguments, so no view is needed and the figures need
            // not match the rows loaded. tira(30) reports position 530 in a content of 1000, then
            // lifts the finger at the same place.
            lista->trascinamento(kFine + oltre, kContenuto, kAltezza, kTop);
            lista->rilascio(kFine + oltre, kContenuto, kAltezza);
        }
        // A query sent after everything else: once it is recorded, anything sent before it is too,
        // so the pages asked for can be counted.
        [[nodiscard]] QStringList pagineDopoSentinella()
        {
            // The sentinel is a real query for page 1: it resets the list's page and, on a list
            // that clears at start, its rows. Check the list's state before calling this, not
            // after.
            const int prima = int(inviate().size());
            rete.accoda(pagina(1, 1, 0));
            lista->avviaRicerca();
            // The empty list returned on a timeout matches none of the expected page lists, so the
            // caller's comparison fails instead of passing by chance.
            if (!attendiInvii(prima + 1))
                return {};
            QStringList out = pagineChieste();
            // Drops the sentinel's own "1", so callers compare just the pages the test itself
            // caused, such as { "1", "2", "3" }.
            out.removeLast();
            return out;
        }
    };

    static QString valore(const QUrlQuery& q, const char* nome)
    {
        // Full decoding is needed to compare with the text as typed: the default form can leave a
        // percent sign encoded, which would break the case with "50%".
        return q.queryItemValue(QString::fromLatin1(nome), QUrl::FullyDecoded);
    }

    static QQuickItem* riga(QQuickItem* listView, int indice)
    {
        QQuickItem* item = nullptr;
        // Called by name because the C++ class behind ListView is not public. The item stays null
        // when the row has no delegate at the moment, so the row must be scrolled into view first.
        QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, indice));
        return item;
    }

private slots:
    void queryStartSendsTheSearchText_data()
    {
        // A null string here means that no earlier search is made; the test checks isNull, not
        // isEmpty.
        QTest::addColumn<QString>("prima"); // a search before this one, whose text must not linger
        QTest::addColumn<QString>("testo");
        QTest::newRow("empty box") << QString() << QString();
        QTest::newRow("empty box after a search") << QStringLiteral("Rossi") << QString();
        QTest::newRow("text") << QString() << QStringLiteral("Rossi");
        // Three blanks count as text: they are expected in the request untrimmed, whereas an empty
        // box sends no search parameter.
        QTest::newRow("blanks are a search") << QString() << QStringLiteral("   ");
        // The ampersand, equals sign and percent sign have a meaning inside a query string, and
        // the outer blanks are easily trimmed; the text must still come back identical.
        QTest::newRow("text kept as typed") << QStringLiteral("x") << QStringLiteral(" Bianchi & C. = 50% ");
    }
    void queryStartSendsTheSearchText()
    {
        QFETCH(QString, prima);
        QFETCH(QString, testo);
        Banco b;
        QVERIFY(b.pronto());
        if (!prima.isNull()) {
            // An earlier query that went on to page 2, so that the new one visibly starts again.
            b.lista->setTestoRicerca(prima);
            QVERIFY(b.carica(pagina(1, 3, 20)));
            b.rete.accoda(pagina(2, 3, 20));
            b.tira(30);
            QTRY_COMPARE(b.lista->lista()->count(), 40);
            QCOMPARE(b.lista->pagina(), 2);
        }
        // Zero requests without an earlier search, two with one (page 1 and page 2). The check
        // below then proves that the new query sent exactly one more.
        const int prime = int(b.inviate().size());

        b.lista->setTestoRicerca(testo);
        QSignalSpy risultati(b.lista->service(), &Servizio::result);
        b.rete.accoda(pagina(1, 2, 20));
        b.lista->avviaRicerca();
        // These three checks run before the event loop does, so they show what avviaRicerca sets
        // by itself: busy, back to page 1, rows cleared. The answer cannot have been merged yet.
        QVERIFY(b.lista->busy());
        QCOMPARE(b.lista->pagina(), 1);
        QCOMPARE(b.lista->lista()->count(), 0);
        QVERIFY(risultati.wait());
        QVERIFY(!b.lista->busy());

        const QList<QUrlQuery> inviate = b.inviate();
        QCOMPARE(inviate.size(), prime + 1);
        const QUrlQuery q = inviate.last();
        // The action is spelled out here instead of taken from Config, so a change to the constant
        // fails this check.
        QCOMPARE(valore(q, "action"), QStringLiteral("FA13"));
        QCOMPARE(valore(q, "pagina"), QStringLiteral("1"));
        QCOMPARE(valore(q, "token"), QStringLiteral("tok-7"));
        QCOMPARE(valore(q, "idUtenteInLavorazione"), QStringLiteral("u7"));
        QCOMPARE(valore(q, "annoContabile"), QStringLiteral("2025"));
        for (const char* nome : { "oggetto", "destinatario", "numFattura" }) {
            // With an empty box the three parameters must be absent, not merely present with an
            // empty value.
            if (testo.isEmpty())
                QVERIFY2(!q.hasQueryItem(QString::fromLatin1(nome)), nome);
            else
                QCOMPARE(valore(q, nome), testo);
        }
        QCOMPARE(b.lista->lista()->count(), 20);
        QCOMPARE(b.lista->pagine(), 2);
    }

    void pageRows_data()
    {
        QTest::addColumn<int>("righe");
        QTest::newRow("none") << 0;
        QTest::newRow("one row element") << 1;
        QTest::newRow("several") << 3;
    }
    void pageRows()
    {
        QFETCH(int, righe);
        Banco b;
        QVERIFY(b.pronto());
        QSignalSpy striscia(b.lista.get(), &ListaPaginata::loadingGroupVisibleChanged);
        QVERIFY(b.carica(pagina(1, 4, righe)));

        RigheModel* m = b.lista->lista();
        QCOMPARE(m->count(), righe);
        for (int i = 0; i < righe; ++i) {
            QCOMPARE(m->get(i).value(QStringLiteral("id")).toString(), QStringLiteral("q-1-%1").arg(i));
            // The answer held an escaped ampersand; the record must show the plain character,
            // which proves that entities are decoded on the way into the model.
            QCOMPARE(m->data(m->index(i), RigheModel::RecordRole).toMap().value(QStringLiteral("oggetto")).toString(),
                QStringLiteral("Consulenza & assistenza %1").arg(i));
            QCOMPARE(m->testo(i, QStringLiteral("numero")), QStringLiteral("%1/2025").arg(i));
        }
        // The row one past the last: testo gives an empty string for an index out of range, also
        // when the model has no rows and the index is 0.
        QCOMPARE(m->testo(righe, QStringLiteral("id")), QString());
        QCOMPARE(b.lista->pagina(), 1);
        QCOMPARE(b.lista->pagine(), 4);
        // Page 1 leaves the latch set even when it brought no rows. An empty later page behaves
        // differently, as emptyNextPageLeavesLatchAndRows shows.
        QVERIFY(b.lista->scroolToEndEnabled());
        if (righe == 0) {
            // An empty list cannot be pulled: nothing to show under, nothing to ask.
            b.lista->trascinamento(80, 0, kAltezza, kTop);
            b.lista->rilascio(80, 0, kAltezza);
            QCOMPARE(striscia.size(), 0);
            QCOMPARE(b.lista->pagina(), 1);
        }
    }

    void onePullAsksOnePage()
    {
        Banco b;
        QVERIFY(b.pronto());
        b.lista->setTestoRicerca(QStringLiteral("Rossi"));
        QVERIFY(b.carica(pagina(1, 3, 20)));
        QSignalSpy mostrata(b.lista.get(), &ListaPaginata::loadingGroupVisibleChanged);

        // The strip shows under the last row and rises with the content while the pull grows.
        b.lista->trascinamento(kFine - 10, kContenuto, kAltezza, kTop);
        QVERIFY(!b.lista->loadingGroupVisible());
        b.lista->trascinamento(kFine + 20, kContenuto, kAltezza, kTop);
        QVERIFY(b.lista->loadingGroupVisible());
        // 50 + 500 - 20 = 530, and 490 once the pull reaches 60: the strip's top is the list's
        // lower edge minus the distance past the end, so it moves up as the pull grows.
        QCOMPARE(b.lista->loadingGroupY(), kTop + kAltezza - 20);
        b.lista->trascinamento(kFine + 60, kContenuto, kAltezza, kTop);
        QVERIFY(b.lista->loadingGroupVisible());
        QCOMPARE(b.lista->loadingGroupY(), kTop + kAltezza - 60);
        QCOMPARE(mostrata.size(), 1); // shown once, so faded in once

        // The answer is held until rilascia, which keeps page 2 outstanding while the second pull
        // is made.
        b.rete.accoda(ReteRegistrata::trattenuto(pagina(2, 3, 20)));
        b.lista->rilascio(kFine + 60, kContenuto, kAltezza);
        QVERIFY(!b.lista->loadingGroupVisible());
        // The release itself raises the page and clears the latch, before any answer. The cleared
        // latch is what stops a second pull from asking for page 3 while page 2 is still under
        // way.
        QCOMPARE(b.lista->pagina(), 2);
        QVERIFY(!b.lista->scroolToEndEnabled());

        // A second pull before the page has arrived shows the strip again but asks nothing.
        b.tira(40);
        // Four changes in total: shown and hidden by the first pull, then shown and hidden again
        // by the second.
        QCOMPARE(mostrata.size(), 4);
        QVERIFY(!b.lista->loadingGroupVisible());
        QCOMPARE(b.lista->pagina(), 2);
        // Wait until the request is on record before releasing the held answer; the release is
        // meant for an answer already taken by a request.
        QVERIFY(b.attendiInvii(2));
        b.rete.rilascia();
        QTRY_COMPARE(b.lista->lista()->count(), 40);
        // Merging a page that has rows sets the latch again, so the next pull can ask.
        QVERIFY(b.lista->scroolToEndEnabled());

        // The next page repeats the query's parameters unchanged, whatever the box holds now.
        b.lista->setTestoRicerca(QStringLiteral("altro"));
        const QUrlQuery seconda = b.inviate().at(1);
        QCOMPARE(valore(seconda, "pagina"), QStringLiteral("2"));
        for (const char* nome : { "oggetto", "destinatario", "numFattura" })
            QCOMPARE(valore(seconda, nome), QStringLiteral("Rossi"));
        QCOMPARE(valore(seconda, "annoContabile"), QStringLiteral("2025"));
        QCOMPARE(valore(seconda, "token"), QStringLiteral("tok-7"));

        // Appended after the first page, in the answer's order.
        QCOMPARE(b.lista->lista()->testo(19, QStringLiteral("id")), QStringLiteral("q-1-19"));
        QCOMPARE(b.lista->lista()->testo(20, QStringLiteral("id")), QStringLiteral("q-2-0"));
        QCOMPARE(b.lista->lista()->testo(39, QStringLiteral("id")), QStringLiteral("q-2-19"));

        // Page 3 is the last: after it, pulls neither show the strip nor ask.
        b.rete.accoda(pagina(3, 3, 5));
        b.tira(30);
        QTRY_COMPARE(b.lista->lista()->count(), 45);
        QCOMPARE(b.lista->pagina(), 3);
        // Drops the changes counted so far, so the zero below concerns only the two pulls made
        // after the last page.
        mostrata.clear();
        b.tira(30);
        b.tira(90);
        QCOMPARE(mostrata.size(), 0);
        QCOMPARE(b.pagineDopoSentinella(), (QStringList { "1", "2", "3" }));
    }

    void pullThatAsksNothing_data()
    {
        QTest::addColumn<QByteArrayList>("risposte"); // the pages received before the pull
        QTest::addColumn<qreal>("contenuto");
        QTest::addColumn<qreal>("oltre"); // how far past the end the finger goes
        QTest::addColumn<qreal>("rilascio"); // and where it lifts
        QTest::addColumn<bool>("vista"); // whether the strip shows meanwhile
        QTest::newRow("one page") << QByteArrayList { pagina(1, 1, 20) } << kContenuto << 60.0 << 60.0 << false;
        QTest::newRow("last page reached")
            << QByteArrayList { pagina(1, 2, 20), pagina(2, 2, 20) } << kContenuto << 60.0 << 60.0 << false;
        // Five rows of 50 make 250, less than the height of 500, so the computed end is -250 and
        // the finger goes to -190. That is past the end by arithmetic, yet a list that does not
        // fill its height must neither show the strip nor ask.
        QTest::newRow("list shorter than its height")
            << QByteArrayList { pagina(1, 3, 5) } << 250.0 << 60.0 << 60.0 << false;
        // Lifting exactly at the end, with nothing left beyond it, does not count as a pull.
        QTest::newRow("moved back to the end")
            << QByteArrayList { pagina(1, 3, 20) } << kContenuto << 60.0 << 0.0 << true;
        // The finger lifts at 475, 25 above the end at 500, after the strip has been shown and
        // hidden again.
        QTest::newRow("moved back above the end")
            << QByteArrayList { pagina(1, 3, 20) } << kContenuto << 60.0 << -25.0 << true;
    }
    void pullThatAsksNothing()
    {
        QFETCH(QByteArrayList, risposte);
        QFETCH(qreal, contenuto);
        QFETCH(qreal, oltre);
        QFETCH(qreal, rilascio);
        QFETCH(bool, vista);
        Banco b;
        QVERIFY(b.pronto());
        QVERIFY(b.carica(risposte.first()));
        // The first answer came through the query; the remaining ones are brought in by real
        // pulls, so the list reaches its page the way a user would take it there.
        for (qsizetype i = 1; i < risposte.size(); ++i) {
            b.rete.accoda(risposte[i]);
            b.tira(30);
            QTRY_COMPARE(b.lista->pagina(), int(i + 1));
            // The page number rises at the release, so it says nothing about the answer. The
            // latch, set again when the rows are merged, is what tells that the page has arrived.
            QTRY_VERIFY(b.lista->scroolToEndEnabled());
        }
        // From here on this local hides the function pagina(), so no further answers can be built
        // by that name in this body.
        const int pagina = b.lista->pagina();
        const QStringList chieste = b.pagineChieste();
        QSignalSpy mostrata(b.lista.get(), &ListaPaginata::loadingGroupVisibleChanged);

        const qreal fine = contenuto - kAltezza;
        b.lista->trascinamento(fine + oltre, contenuto, kAltezza, kTop);
        QCOMPARE(b.lista->loadingGroupVisible(), vista);
        b.lista->trascinamento(fine + rilascio, contenuto, kAltezza, kTop);
        QVERIFY(!b.lista->loadingGroupVisible());
        b.lista->rilascio(fine + rilascio, contenuto, kAltezza);

        QVERIFY(!b.lista->loadingGroupVisible());
        // One change to show and one to hide. The release adds none, because the strip was already
        // hidden when the finger came back to the end.
        QCOMPARE(mostrata.size(), vista ? 2 : 0);
        QCOMPARE(b.lista->pagina(), pagina);
        // The latch is also set on the last page, so it is not what blocks a pull there: the
        // comparison of the current page with the page count must do that.
        QVERIFY(b.lista->scroolToEndEnabled()); // a pull that asked nothing leaves the latch
        QCOMPARE(b.pagineDopoSentinella(), chieste);
    }

    void emptyNextPageLeavesLatchAndRows()
    {
        Banco b;
        QVERIFY(b.pronto());
        QVERIFY(b.carica(pagina(1, 3, 20)));
        QSignalSpy risultati(b.lista->service(), &Servizio::result);
        // The answer claims three pages but brings no rows. With page 3 still announced, only the
        // latch left cleared keeps the next pull from asking.
        b.rete.accoda(pagina(2, 3, 0));
        b.tira(30);
        QVERIFY(risultati.wait());
        QCOMPARE(b.lista->lista()->count(), 20);
        QCOMPARE(b.lista->pagina(), 2);
        QVERIFY(!b.lista->scroolToEndEnabled());
        b.tira(30);
        QCOMPARE(b.lista->pagina(), 2);
        QCOMPARE(b.pagineDopoSentinella(), (QStringList { "1", "2" }));
    }

    void failedNextPage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("messaggio");
        // The body is a valid page 2, so the HTTP status alone has to make this a failure; its
        // rows must not be merged.
        QTest::newRow("http error") << 500 << pagina(2, 3, 20) << Config::MSG_000;
        QTest::newRow("not an answer") << 200 << QByteArray("<html>gateway</html>") << Config::MSG_000;
        // An error the service reports itself shows the service's own message, while the two cases
        // above show the general one.
        QTest::newRow("error code") << 200 << FixtureServer::envelope(QStringLiteral("-2"), QStringLiteral("guasto"))
                                    << QStringLiteral("guasto");
    }
    void failedNextPage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.pronto());
        QVERIFY(b.carica(pagina(1, 3, 20)));
        MessageBoxLayer* boxes = b.app->messageBoxes();
        // Boxes are counted against this figure, so the test does not depend on what the sign-in
        // may have left open.
        const int aperte = boxes->count();

        b.rete.accoda(ReteRegistrata::risposta(status, corpo));
        b.tira(30);
        QTRY_COMPARE(boxes->count(), aperte + 1);
        QCOMPARE(boxes->top()->type(), MessageBox::MB_OK);
        QCOMPARE(boxes->top()->title(), QStringLiteral("Attenzione"));
        QCOMPARE(boxes->top()->message(), messaggio);
        QVERIFY(!b.lista->busy());
        // Not rolled back: the page stays raised, the latch cleared, the rows as they were.
        QCOMPARE(b.lista->pagina(), 2);
        QVERIFY(!b.lista->scroolToEndEnabled());
        QCOMPARE(b.lista->lista()->count(), 20);
        // Two more pulls after the failure must not retry: the page list stays { "1", "2" }.
        b.tira(30);
        b.tira(50);
        QCOMPARE(b.lista->pagina(), 2);
        QCOMPARE(b.pagineDopoSentinella(), (QStringList { "1", "2" }));
    }

    void failedQueryLeavesTheWaitState()
    {
        Banco b;
        QVERIFY(b.pronto());
        b.rete.accoda(ReteRegistrata::http(503));
        b.lista->avviaRicerca();
        QVERIFY(b.lista->busy());
        // A failed first page must end the wait state too, or the list would stay busy with no
        // answer to come.
        QTRY_VERIFY(!b.lista->busy());
        QCOMPARE(b.app->messageBoxes()->top()->message(), Config::MSG_000);
        QCOMPARE(b.lista->lista()->count(), 0);
    }

    // An answer that belongs to a query the user has left must not reach the new list.
    void lateAnswerOfAnOlderQueryIsDiscarded_data()
    {
        QTest::addColumn<bool>("svuota");
        QTest::addColumn<bool>("paginaSuccessiva"); // the late answer is a next page, not a first one
        QTest::addColumn<int>("status");
        QTest::newRow("first page") << true << false << 200;
        QTest::newRow("next page") << true << true << 200;
        QTest::newRow("next page, rows kept until the first page") << false << true << 200;
        // A late failure must be as silent as a late page: no message box about a query the user
        // has already left.
        QTest::newRow("failure") << true << true << 500;
    }
    void lateAnswerOfAnOlderQueryIsDiscarded()
    {
        QFETCH(bool, svuota);
        QFETCH(bool, paginaSuccessiva);
        QFETCH(int, status);
        Banco b(svuota);
        QVERIFY(b.pronto());
        // The service still emits result or fault for the old answer; it is the list that has to
        // ignore it. The spies therefore show when the late answer has really been delivered,
        // which the unchanged list could not.
        QSignalSpy esiti(b.lista->service(), &Servizio::result);
        QSignalSpy guasti(b.lista->service(), &Servizio::fault);
        b.lista->setTestoRicerca(QStringLiteral("vecchia"));
        const QByteArray tarda = paginaSuccessiva ? pagina(2, 3, 20, QStringLiteral("vecchia"))
                                                  : pagina(1, 3, 20, QStringLiteral("vecchia"));
        ReteRegistrata::Esito lenta = ReteRegistrata::risposta(status, tarda);
        lenta.trattenuto = true;
        if (paginaSuccessiva) {
            QVERIFY(b.carica(pagina(1, 3, 20, QStringLiteral("vecchia"))));
            b.rete.accoda(lenta);
            b.tira(30);
        } else {
            b.rete.accoda(lenta);
            b.lista->avviaRicerca();
        }
        // The old request has been sent (and taken the late answer) before the new query.
        QVERIFY(b.attendiInvii(paginaSuccessiva ? 2 : 1));
        // One result so far when the old query had already loaded page 1, otherwise none. Two more
        // are awaited below, the new query's and the late one, so the next-page case waits for
        // three.
        const qsizetype primaDellaNuova = esiti.size();

        b.lista->setTestoRicerca(QStringLiteral("nuova"));
        b.rete.accoda(pagina(1, 2, 3, QStringLiteral("nuova")));
        b.lista->avviaRicerca();
        // The new query completes while the old answer is still held back, so the order of arrival
        // is the reverse of the order of sending.
        QTRY_COMPARE(b.lista->lista()->count(), 3);
        QVERIFY(!b.lista->busy());
        const int aperte = b.app->messageBoxes()->count();

        // The late one is delivered by the service object; then look.
        b.rete.rilascia();
        if (status == 200)
            QTRY_COMPARE_WITH_TIMEOUT(esiti.size(), primaDellaNuova + 2, 10000);
        else
            QTRY_COMPARE_WITH_TIMEOUT(guasti.size(), 1, 10000);
        // Lets anything still queued run first, so that a wrong merge or message box would have
        // happened before the checks look for it.
        QCoreApplication::processEvents();
        QCOMPARE(b.lista->lista()->count(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(b.lista->lista()->testo(i, QStringLiteral("id")), QStringLiteral("nuova-1-%1").arg(i));
        // In the next-page cases the old pull had raised the page to 2 and cleared the latch; the
        // new query must have undone both, and the late answer must not bring them back.
        QCOMPARE(b.lista->pagina(), 1);
        QCOMPARE(b.lista->pagine(), 2);
        QVERIFY(b.lista->scroolToEndEnabled());
        QCOMPARE(b.app->messageBoxes()->count(), aperte);

        // The new query pages on normally.
        b.rete.accoda(pagina(2, 2, 2, QStringLiteral("nuova")));
        b.tira(30);
        QTRY_COMPARE(b.lista->lista()->count(), 5);
        QCOMPARE(b.lista->lista()->testo(4, QStringLiteral("id")), QStringLiteral("nuova-2-1"));
        QCOMPARE(valore(b.inviate().last(), "oggetto"), QStringLiteral("nuova"));
    }

    // A list that keeps its rows while a new query runs replaces them when page 1 arrives.
    void rowsKeptUntilTheFirstPage()
    {
        Banco b(false);
        QVERIFY(b.pronto());
        QVERIFY(b.carica(pagina(1, 3, 20, QStringLiteral("a"))));
        b.rete.accoda(pagina(2, 3, 20, QStringLiteral("a")));
        b.tira(30);
        QTRY_COMPARE(b.lista->lista()->count(), 40);

        QSignalSpy risultati(b.lista->service(), &Servizio::result);
        b.rete.accoda(pagina(1, 1, 2, QStringLiteral("b")));
        b.lista->avviaRicerca();
        QVERIFY(b.lista->busy());
        QCOMPARE(b.lista->pagina(), 1);
        // The page number restarts at once while the 40 old rows remain, so for a time the rows on
        // show belong to the previous query.
        QCOMPARE(b.lista->lista()->count(), 40);
        QVERIFY(b.attendiInvii(3));
        QCOMPARE(valore(b.inviate().last(), "pagina"), QStringLiteral("1"));
        QTRY_COMPARE(risultati.size(), 1);
        // Replaced, not appended: appending would give 42.
        QCOMPARE(b.lista->lista()->count(), 2);
        QCOMPARE(b.lista->lista()->testo(0, QStringLiteral("id")), QStringLiteral("b-1-0"));
        QCOMPARE(b.lista->pagine(), 1);
    }

    void modelAppendsWithoutReset()
    {
        Banco b;
        QVERIFY(b.pronto());
        RigheModel* m = b.lista->lista();
        // Checks the model's contract at each signal it emits and reports a breach as a test
        // failure, besides the explicit checks below.
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(m, &QAbstractItemModel::modelReset);
        QSignalSpy inserite(m, &QAbstractItemModel::rowsInserted);
        QSignalSpy conteggio(m, &RigheModel::countChanged);

        QVERIFY(b.carica(pagina(1, 3, 20)));
        // Taken between page 1 and page 2, so it has to survive the two appends that follow.
        const QPersistentModelIndex quinta(m->index(5));
        b.rete.accoda(pagina(2, 3, 20));
        b.tira(30);
        QTRY_COMPARE(m->count(), 40);
        b.rete.accoda(pagina(3, 3, 1));
        b.tira(30);
        QTRY_COMPARE(m->count(), 41);

        // The first query finds an empty model, so its start causes no reset either.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(inserite.size(), 3);
        // First and last row of each insertion, both inclusive: pages of 20, 20 and 1 rows. In the
        // recorded signal argument 0 is the parent, so the two numbers are read at 1 and 2.
        const std::pair<int, int> attese[] = { { 0, 19 }, { 20, 39 }, { 40, 40 } };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(inserite[i].at(1).toInt(), attese[i].first);
            QCOMPARE(inserite[i].at(2).toInt(), attese[i].second);
        }
        QCOMPARE(conteggio.size(), 3);
        // An index taken before the appends still names the same row: nothing was reset.
        QVERIFY(quinta.isValid());
        QCOMPARE(quinta.row(), 5);
        QCOMPARE(quinta.data(RigheModel::RecordRole).toMap().value(QStringLiteral("id")).toString(),
            QStringLiteral("q-1-5"));
        // The delegates declare a required property named record, so this role name is part of the
        // contract with the QML.
        QCOMPARE(m->roleNames().value(RigheModel::RecordRole), QByteArray("record"));
        QVERIFY(!m->data(m->index(0), Qt::DisplayRole).isValid());

        // A new query is the one reset.
        b.rete.accoda(pagina(1, 1, 2));
        b.lista->avviaRicerca();
        // The reset happens inside avviaRicerca, before the answer, and it invalidates persistent
        // indexes. The arriving rows are then a plain insertion, so the reset count stays at one.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(m->count(), 0);
        QVERIFY(!quinta.isValid());
        QTRY_COMPARE(m->count(), 2);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(inserite.size(), 4);
    }

    // The shared layout drawn and driven with the pointer and the keyboard.
    void viewPullPastTheEnd()
    {
        Banco b;
        QVERIFY(b.pronto());
        QQuickWindow window;
        window.resize(360, 640);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Quillora

ListaPaginataView {
    width: 360
    height: 640
    delegate: Rectangle {
        required property var record
        width: ListView.view.width
        height: 50
        border.color: "#DDDDDD"
        Text { anchors.centerIn: parent; text: parent.record.oggetto }
    }
}
)",
            QUrl(QStringLiteral("qrc:/test/Vista.qml")));
        // The list is passed as an initial property so that it is set before the component
        // completes. Declared after the bench, window and engine, the root object is destroyed
        // before them, so its bindings do not outlive the list they read.
        std::unique_ptr<QObject> radice(component.createWithInitialProperties(
            { { QStringLiteral("elenco"), QVariant::fromValue<QObject*>(b.lista.get()) } }, engine.rootContext()));
        QVERIFY2(radice, qPrintable(component.errorString()));
        auto* vista = qobject_cast<QQuickItem*>(radice.get());
        // Sets the visual parent only, which is what puts the view into the window; radice still
        // owns the object.
        vista->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The parts are found by objectName, so renaming one in the QML layout makes the check
        // below fail.
        auto* testo = vista->findChild<QQuickItem*>(QStringLiteral("testo"));
        auto* listView = vista->findChild<QQuickItem*>(QStringLiteral("listView"));
        auto* striscia = vista->findChild<QQuickItem*>(QStringLiteral("loadingGroup"));
        auto* fadeIn = vista->findChild<QObject*>(QStringLiteral("fadeIn"));
        QVERIFY(testo && listView && striscia && fadeIn);
        // The old string form of the signal is needed because the animation is known here only as
        // a QObject.
        QSignalSpy dissolvenze(fadeIn, SIGNAL(started()));

        // Enter in the empty box: a query without search parameters, from page 1.
        testo->forceActiveFocus();
        // Held back so that the busy state can be seen right after the key press.
        b.rete.accoda(ReteRegistrata::trattenuto(pagina(1, 3, 20)));
        QTest::keyClick(&window, Qt::Key_Return);
        QVERIFY(b.lista->busy());
        b.rete.rilascia();
        QTRY_COMPARE(b.lista->lista()->count(), 20);
        QCOMPARE(b.inviate().size(), 1);
        const QUrlQuery prima = b.inviate().first();
        QCOMPARE(valore(prima, "pagina"), QStringLiteral("1"));
        for (const char* nome : { "oggetto", "destinatario", "numFattura" })
            QVERIFY(!prima.hasQueryItem(QString::fromLatin1(nome)));

        // Typing alone asks nothing.
        for (const char c : QByteArrayLiteral("Rossi"))
            QTest::keyClick(&window, c);
        QCOMPARE(b.lista->testoRicerca(), QStringLiteral("Rossi"));
        QVERIFY(!b.lista->busy());

        // To the end of the list, then pull past it.
        QMetaObject::invokeMethod(listView, "positionViewAtEnd");
        QTRY_VERIFY(listView->property("atYEnd").toBool());
        QQuickItem* ultima = riga(listView, 19);
        QVERIFY(ultima);
        // The distance past the end as the view has it. ListView may move its origin, so originY
        // is taken off first: with a content of 1000, a list 590 high and contentY 440 at origin
        // 0, the end is 410 and the result 30.
        auto oltre = [&] {
            const qreal fine = listView->property("contentHeight").toReal() - listView->height();
            return listView->property("contentY").toReal() - listView->property("originY").toReal() - fine;
        };

        const QPoint inizio(180, 560);
        QTest::mousePress(&window, Qt::LeftButton, {}, inizio);
        qreal ultimaY = 0;
        // Twelve moves of 15 pixels drag the content 180 upwards, with 16 ms between them. The
        // strip is compared with the measured position, not with the finger, because content
        // dragged beyond its bounds does not follow the pointer one to one.
        for (int passo = 1; passo <= 12; ++passo) {
            QTest::mouseMove(&window, inizio - QPoint(0, 15 * passo), 16);
            if (striscia->isVisible()) {
                QVERIFY(oltre() > 0);
                QCOMPARE(striscia->y(), listView->y() + listView->height() - oltre());
                QVERIFY(ultimaY == 0 || striscia->y() < ultimaY); // it rises with the content
                ultimaY = striscia->y();
            }
        }
        QVERIFY(striscia->isVisible());
        QVERIFY(oltre() > 30);
        // The fade must start when the strip appears, not again at each move of the same pull.
        QCOMPARE(dissolvenze.size(), 1);
        // The strip fills the gap that opened under the last row.
        QCOMPARE(striscia->y(), ultima->mapToItem(vista, QPointF(0, ultima->height())).y());

        // Queued before the button goes up, because the release is what sends the request.
        b.rete.accoda(pagina(2, 3, 20));
        QTest::mouseRelease(&window, Qt::LeftButton, {}, inizio - QPoint(0, 180), 16);
        QVERIFY(!striscia->isVisible());
        QCOMPARE(b.lista->pagina(), 2);
        QTRY_COMPARE(b.lista->lista()->count(), 40);
        QVERIFY(b.lista->scroolToEndEnabled());
        // The rows already drawn keep their delegates: the page was appended, not reset.
        QCOMPARE(riga(listView, 19), ultima);
        const QUrlQuery seconda = b.inviate().at(1);
        QCOMPARE(valore(seconda, "pagina"), QStringLiteral("2"));
        // "Rossi" was already in the box when this pull was made, but the running query had
        // started with an empty one. A next page repeats its query's parameters, so the text must
        // not appear here.
        QVERIFY(!seconda.hasQueryItem(QStringLiteral("oggetto")));

        // A pull that goes back before the finger lifts hides the strip and asks nothing.
        QTRY_VERIFY(!listView->property("moving").toBool());
        QMetaObject::invokeMethod(listView, "positionViewAtEnd");
        QTRY_VERIFY(listView->property("atYEnd").toBool());
        QTest::mousePress(&window, Qt::LeftButton, {}, inizio);
        for (int passo = 1; passo <= 10; ++passo)
            QTest::mouseMove(&window, inizio - QPoint(0, 15 * passo), 16);
        QVERIFY(striscia->isVisible());
        QCOMPARE(dissolvenze.size(), 2);
        // Runs back through the starting point to 60 pixels below it, which makes sure the content
        // is no longer past the end when the button is released at that same spot.
        for (int passo = 9; passo >= -4; --passo)
            QTest::mouseMove(&window, inizio - QPoint(0, 15 * passo), 16);
        QVERIFY(oltre() <= 0);
        QVERIFY(!striscia->isVisible());
        QTest::mouseRelease(&window, Qt::LeftButton, {}, inizio + QPoint(0, 60), 16);
        QVERIFY(!striscia->isVisible());
        QCOMPARE(b.lista->pagina(), 2);

        // Enter with the text typed: the query starts again from page 1 with it.
        b.rete.accoda(pagina(1, 1, 4));
        testo->forceActiveFocus();
        // The keypad's Enter this time, where the first query used Return: both keys have to start
        // a search.
        QTest::keyClick(&window, Qt::Key_Enter);
        QTRY_COMPARE(b.lista->lista()->count(), 4);
        QCOMPARE(b.pagineChieste(), (QStringList { "1", "2", "1" }));
        for (const char* nome : { "oggetto", "destinatario", "numFattura" })
            QCOMPARE(valore(b.inviate().last(), nome), QStringLiteral("Rossi"));
    }

    // The mouse wheel brought to rest at the end asks the next page, as a pull does, and only
    // while more pages exist; a query answered with no rows says so.
    void viewWheelAndNoResults()
    {
        Banco b;
        QVERIFY(b.pronto());
        QQuickWindow window;
        window.resize(360, 640);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Quillora

ListaPaginataView {
    width: 360
    height: 640
    delegate: Rectangle {
        required property var record
        width: ListView.view.width
        height: 50
    }
}
)",
            QUrl(QStringLiteral("qrc:/test/Vista.qml")));
        std::unique_ptr<QObject> radice(component.createWithInitialProperties(
            { { QStringLiteral("elenco"), QVariant::fromValue<QObject*>(b.lista.get()) } }, engine.rootContext()));
        QVERIFY2(radice, qPrintable(component.errorString()));
        auto* vista = qobject_cast<QQuickItem*>(radice.get());
        vista->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* listView = vista->findChild<QQuickItem*>(QStringLiteral("listView"));
        auto* nessuno = vista->findChild<QQuickItem*>(QStringLiteral("nessunRisultato"));
        QVERIFY(listView && nessuno);
        const auto mostrato = [nessuno] { return nessuno->property("visible").toBool(); };
        QVERIFY(!mostrato()); // nothing asked yet

        quint64 istante = 1000;
        // Turns the wheel downwards until the list rests at its end.
        const auto rotella = [&] {
            // At most 200 notches, so a list that fails to reach its end cannot hang the test.
            for (int i = 0; i < 200 && !listView->property("atYEnd").toBool(); ++i) {
                const QPointF punto(180, 400);
                QWheelEvent e(punto, window.mapToGlobal(punto), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
                // Flickable works out the wheel's speed from event times, and an event made by
                // hand has none, so each one is stamped 200 ms after the last.
                e.setTimestamp(istante += 200);
                QCoreApplication::sendEvent(&window, &e);
                QTest::qWait(20);
            }
            // The next page is asked when the list comes to rest at its end, so the movement has
            // to finish before the caller looks at the requests.
            QTRY_VERIFY(!listView->property("moving").toBool());
        };

        QVERIFY(b.carica(pagina(1, 2, 20)));
        QTRY_COMPARE(b.lista->lista()->count(), 20);
        QTRY_VERIFY(!mostrato());
        b.rete.accoda(pagina(2, 2, 20));
        rotella();
        QTRY_COMPARE(b.lista->lista()->count(), 40);
        QCOMPARE(b.pagineChieste(), (QStringList { "1", "2" }));

        // At the end of the last page the wheel asks nothing more.
        rotella();
        QVERIFY(listView->property("atYEnd").toBool());
        QCOMPARE(b.pagineDopoSentinella(), (QStringList { "1", "2" }));

        // A search that finds nothing.
        QVERIFY(b.carica(pagina(1, 1, 0)));
        // Retried, because carica returns at the next result signal and that may still be the one
        // from the sentinel query sent just before.
        QTRY_COMPARE(b.lista->lista()->count(), 0);
        QTRY_VERIFY(mostrato());
        QCOMPARE(nessuno->property("text").toString(), QStringLiteral("Nessun risultato"));
        // A query that finds rows again must take the message away.
        QVERIFY(b.carica(pagina(1, 1, 3)));
        QTRY_VERIFY(!mostrato());
    }
};

// Supplies main and the application object that the windows need. The class with Q_OBJECT is
// defined in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestListaPaginata)
#include "tst_listapaginata.moc"
