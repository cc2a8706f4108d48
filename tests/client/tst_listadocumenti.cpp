/*
 * Drives the document list for sales invoices, proforma, purchase invoices and quotes, from direct
 * calls on ListaDocumenti up to the rows drawn by QML. pagina() builds a service answer, Banco
 * queues it on a recorded network, and a test then triggers a request and compares the query sent
 * with the rows, page numbers and message boxes that follow. The answer has to be queued before
 * the action that sends the request, and signal spies have to exist by then too. Some tests use
 * the list Banco owns, while others leave it out and let the navigator or a QML view create one.
 * The marker colour and the conversion text are static functions, checked without an application.
 */
#include "AnnoContabile.h"
#include "BancoSchermi.h"
#include "Config.h"
#include "FixtureServer.h"
#include "Home.h"
#include "ListaDocumenti.h"
#include "ListaItemColore.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "Registro.h"
#include "RigheModel.h"
#include "Servizio.h"
#include "Settings.h"

#include <QAccessible>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// A statically linked QML plugin has to be named in the program that uses it. Without this the
// linker may leave the plugin out, and the tests that load Home.qml or ListaDocumenti.qml could
// not resolve the module's types.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
// Banco::inviate() filters the recorded requests by this path, so traffic to other endpoints does
// not enter the request counts.
const QString kPath = QStringLiteral("/GestioneDocumenti.do");

// What the list of one kind asks and reads.
struct Tipo {
    const char* tipoDoc;
    const char* action;
    const char* elemento; // the row element of its answers
    const char* liquidato; // the settlement flag its rows carry
    const char* tipoDocumento; // the rows' document type
};
// Sales invoices and proforma share action, row element and flag, and differ here by document type
// alone. The first entry is also what tipo() falls back to, so its position matters.
constexpr Tipo kTipi[] = {
    { "fatturaAttiva", "FA13", "fattura", "mittenteLiquidato", "1" },
    { "proforma", "FA13", "fattura", "mittenteLiquidato", "5" },
    { "fatturaPassiva", "23", "fattura", "destinatarioLiquidato", "2" },
    { "preventivi", "PR08", "preventivo", "mittenteLiquidato", "6" },
};

// Looks the kind up by name. An unknown name gives the sales invoice entry instead of failing, so
// a new kind needs its row in kTipi before a test asks for it.
const Tipo& tipo(const QString& tipoDoc)
{
    for (const Tipo& t : kTipi) {
        if (tipoDoc == QLatin1String(t.tipoDoc))
            return t;
    }
    return kTipi[0];
}

// pagina() picks a name with i % 5, so the array has to keep at least five entries. Row 0 gets the
// one with an ampersand, which must be escaped in the XML and is expected back as plain text by
// the tests.
const QString kRagioniSociali[] = { QStringLiteral("Studio Rossi & Associati"), QStringLiteral("Bianchi Impianti Srl"),
    QStringLiteral("Ferramenta Esposito di Gennaro Esposito"), QStringLiteral("Colombo Architetti"),
    QStringLiteral("Ricci Trasporti Sas") };
// Indexed with the same i % 5 as the company names, so a row's name and subject stay paired: row 0
// is "Studio Rossi & Associati" with "Consulenza fiscale trimestrale".
const QString kOggetti[] = { QStringLiteral("Consulenza fiscale trimestrale"),
    QStringLiteral("Progettazione impianto elettrico"), QStringLiteral("Assistenza contabile"),
    QStringLiteral("Rilievo e pratica catastale"), QStringLiteral("Redazione bilancio d'esercizio") };

// One page of a document list as the service answers it: `righe` rows of that kind, newest first,
// with ids "<query>-<page>-<row>"; `liquidati` gives each row's settlement flag in turn (a null
// text leaves the flag out).
QByteArray pagina(const QString& tipoDoc, int numero, int di, int righe, const QString& query = QStringLiteral("q"),
    const QStringList& liquidati = { QStringLiteral("1"), QStringLiteral("0") })
{
    const Tipo& t = tipo(tipoDoc);
    // The page number and page count come ahead of the rows. The list takes its page count from
    // here: an answer built with di = 2 makes pagine() return 2.
    QString payload = QStringLiteral("<pagina>%1</pagina><pagine>%2</pagine>").arg(numero).arg(di);
    for (int i = 0; i < righe; ++i) {
        // Numbers fall by one per row and by 20 per page: page 1 row 0 is 200, page 2 row 3 is 200
        // - 20 - 3 = 177. Pages of up to 20 rows therefore never repeat a number.
        const int n = 200 - (numero - 1) * 20 - i;
        // The flags repeat in turn: with the default pair, rows 0, 2 and 4 get "1" and rows 1 and
        // 3 get "0". The list must not be empty, since its size is the divisor.
        const QString flag = liquidati.at(i % liquidati.size());
        // The two-text arg() calls fill both markers in one pass; each following arg() fills the
        // lowest marker left, so the calls must keep the order of the markers. The day is 28 - i %
        // 28 padded to two digits: row 0 gives 28, row 20 gives 08, row 27 gives 01 and row 28
        // starts again at 28, so it stays a valid day of May. The total of row 3 is 1220 + 30 =
        // 1250.00.
        payload += QStringLiteral("<%1><id>%2-%3-%4</id><numero>%5</numero><data>%6/05/2025</data>"
                                  "<ragSociale>%7</ragSociale><oggetto>%8</oggetto><totale>%9.00</totale>")
                       .arg(QLatin1String(t.elemento), query)
                       .arg(numero)
                       .arg(i)
                       .arg(n)
                       .arg(28 - i % 28, 2, 10, QLatin1Char('0'))
                       .arg(kRagioniSociali[i % 5].toHtmlEscaped(), kOggetti[i % 5].toHtmlEscaped())
                       .arg(1220 + 10 * i);
        // Null and empty are different here: an empty, non-null text still writes the element with
        // nothing in it. That lets a test tell an empty flag from a missing one.
        if (!flag.isNull())
            payload += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(t.liquidato), flag);
        // Closes the row element opened in the first template. The flag has to be appended before
        // this, or it would land outside its row.
        payload += QStringLiteral("<tipoDocumento>%1</tipoDocumento></%2>")
                       .arg(QLatin1String(t.tipoDocumento), QLatin1String(t.elemento));
    }
    // A good answer carries the kind's action as the envelope's first value. The failure tests put
    // a negative code in the same place.
    return FixtureServer::envelope(QLatin1String(t.action), {}, payload);
}

// A list of 20 rows of 50 in a window 500 high: the end position is 500, and anything above is
// a pull past the end.
constexpr qreal kAltezza = 500;
constexpr qreal kContenuto = 1000;
constexpr qreal kFine = kContenuto - kAltezza;
constexpr qreal kTop = 50;

// An editor as the content stack sees one: the tests look at what it was pushed with.
class EditoreDiProva : public QObject {
    Q_OBJECT

public:
    // In the initialiser the name dati inside std::move() is the parameter, not the member, so the
    // map is moved into the field. The parent owns the editor, as with other QObjects.
    EditoreDiProva(QVariantMap dati, QObject* parent)
        : QObject(parent)
        , dati(std::move(dati))
    {
    }
    // Being invokable, it can be called by name through the meta-object. No test calls it
    // directly, so a count of 1 shows that the stack activated the pushed editor once.
    Q_INVOKABLE void init() { ++attivazioni; }

    QVariantMap dati;
    int attivazioni = 0;
};
} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, where there is one. Tests that need an application build their own Banco, so a list
// left in some state by one test is not seen by the next.
class TestListaDocumenti : public QObject {
    Q_OBJECT

    // A signed-in application on the recording network, with a document list of one kind (or none).
    struct Banco : BancoSchermi {
        // Null when the kind is empty or the sign-in fails. As a member of the derived struct it
        // is destroyed before the base's members, so the list goes away while the application it
        // was given still exists.
        std::unique_ptr<ListaDocumenti> lista;

        explicit Banco(const QString& tipoDoc)
            : BancoSchermi({ QStringLiteral("3"), QStringLiteral("Studio Galli"), QStringLiteral("marta") })
        {
            // accesso() is the left operand, so it is called for an empty kind too and the list
            // alone is skipped. Tests that let the navigator or QML create the list rely on this.
            if (accesso() && !tipoDoc.isEmpty())
                lista = std::make_unique<ListaDocumenti>(app.get(), tipoDoc, nullptr);
        }

        // Has to be checked before lista is used. A constructor cannot report failure through
        // QVERIFY, so each test does it with this call.
        [[nodiscard]] bool pronto() const { return accesso(); }
        // What was sent to the document endpoint after the sign-in, in order.
        [[nodiscard]] QList<QUrlQuery> inviate() const
        {
            QList<QUrlQuery> out;
            // The qualified call is needed: this struct's own inviate() hides the base function of
            // the same name.
            for (const ReteRegistrata::Inviata& i : BancoSchermi::inviate(kPath))
                out.append(i.parametri);
            return out;
        }
        // Activates the list with this answer queued and waits until it has been handled.
        [[nodiscard]] bool attiva(ListaDocumenti* l, const ReteRegistrata::Esito& risposta)
        {
            // Both spies are created before init(), so an answer cannot slip past them. Being
            // local, they count from this activation alone, which lets a test activate the same
            // list twice.
            QSignalSpy risultati(l->service(), &Servizio::result);
            QSignalSpy guasti(l->service(), &Servizio::fault);
            rete.accoda(risposta);
            l->init();
            // A fault ends the wait as well as a result, so true means "answered", not
            // "succeeded"; the failure tests depend on that. False means that neither signal came
            // within 5 seconds.
            return QTest::qWaitFor([&] { return risultati.count() + guasti.count() > 0; }, 5000);
        }
        [[nodiscard]] bool attiva(const QByteArray& corpo)
        {
            // Uses Banco's own list, so the kind given to the constructor must not have been
            // empty.
            return attiva(lista.get(), ReteRegistrata::Esito { corpo });
        }
        // One pull past the end and the release there, as the layout reports them.
        void tira() const
        {
            // The position is 500 + 40 = 540, which is 40 past the end. The drag has to come
            // before the release, and nothing here waits: the caller queues the next page's answer
            // first and then waits for its effect.
            lista->trascinamento(kFine + 40, kContenuto, kAltezza, kTop);
            lista->rilascio(kFine + 40, kContenuto, kAltezza);
        }
        [[nodiscard]] int anno(int indice) const
        {
            // Reads the year from the selector's own entries, so the tests fix no calendar year.
            // The index must exist, since at() does not accept one outside the list.
            return app->annoSelector()->lista().at(indice).toMap().value(QStringLiteral("label")).toInt();
        }
    };

    static QString valore(const QUrlQuery& q, const char* nome)
    {
        // Full decoding turns an encoded ampersand back into "&", so values compare as typed. An
        // absent parameter also gives an empty text, which is why absence is tested with
        // hasQueryItem() instead.
        return q.queryItemValue(QString::fromLatin1(nome), QUrl::FullyDecoded);
    }
    static QStringList ids(const RigheModel* m)
    {
        QStringList out;
        // Ids are collected in row order, so one comparison covers number, order and origin:
        // "anno-1-0" is row 0 of page 1 of the answer built with the query name "anno".
        for (int i = 0; i < m->count(); ++i)
            out.append(m->testo(i, QStringLiteral("id")));
        return out;
    }
    static QQuickItem* riga(QQuickItem* listView, int indice)
    {
        // Stays null if the call fails or the view has not created a delegate for that index.
        // Callers wait with QTRY_VERIFY after the model is filled, because the delegates can come
        // later than the rows.
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, indice));
        return item;
    }
    static QString testo(QQuickItem* item, const char* nome)
    {
        auto* label = item->findChild<QQuickItem*>(QString::fromLatin1(nome));
        // The marker text keeps a label that is not there apart from one that is there but empty.
        return label ? label->property("text").toString() : QStringLiteral("<missing>");
    }
    static QColor colore(QQuickItem* item, const char* nome)
    {
        auto* label = item->findChild<QQuickItem*>(QString::fromLatin1(nome));
        // A missing label gives an invalid colour, which does not compare equal to white, so the
        // check for white texts on a selected row fails if a label is not found.
        return label ? label->property("color").value<QColor>() : QColor();
    }

private slots:
    // The app's style, set before any layout is loaded.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // The expected actions are written out here and not read from kTipi, so a wrong entry in that
    // table cannot make the request check agree with itself. The last two kinds leave tipodoc
    // null, which the test reads as "must not be sent".
    void eachKindAsksItsList_data()
    {
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("tipodoc"); // null: not sent
        QTest::addColumn<QString>("controparte");
        QTest::addColumn<QString>("altra"); // the counterparty parameter never sent
        QTest::addColumn<bool>("cicloAttivo");
        QTest::newRow("sales invoices") << "fatturaAttiva"
                                        << "Fatture attive"
                                        << "FA13"
                                        << "1"
                                        << "destinatario"
                                        << "mittente" << true;
        QTest::newRow("proforma: the same action, told apart by tipodoc") << "proforma"
                                                                          << "Proforma"
                                                                          << "FA13"
                                                                          << "5"
                                                                          << "destinatario"
                                                                          << "mittente" << true;
        QTest::newRow("purchase invoices search the sender") << "fatturaPassiva"
                                                             << "Fatture passive"
                                                             << "23" << QString() << "mittente"
                                                             << "destinatario" << false;
        QTest::newRow("quotes read preventivo rows") << "preventivi"
                                                     << "Preventivi"
                                                     << "PR08" << QString() << "destinatario"
                                                     << "mittente" << true;
    }
    // Runs one list through two requests: the first activation with a text in the box, then a
    // search with the box emptied. The first fixes what is sent, the second what has to disappear
    // from the query.
    void eachKindAsksItsList()
    {
        QFETCH(QString, tipoDoc);
        QFETCH(QString, tipodoc);
        QFETCH(QString, controparte);
        QFETCH(QString, altra);
        Banco b(tipoDoc);
        QVERIFY(b.pronto());
        QTEST(b.lista->customTitle(), "titolo");
        QTEST(b.lista->cicloAttivo(), "cicloAttivo");

        // The first activation with a search text already in the box.
        b.lista->setTestoRicerca(QStringLiteral("Rossi & C."));
        // Three rows on page 1 of 2. The checks below expect the ids q-1-0 to q-1-2 and a page
        // count of 2, both taken from this answer.
        QVERIFY(b.attiva(pagina(tipoDoc, 1, 2, 3)));
        QVERIFY(!b.lista->busy());
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        QCOMPARE(ids(b.lista->lista()), (QStringList { "q-1-0", "q-1-1", "q-1-2" }));
        // The answer holds the name with its ampersand escaped; the model must give it back as
        // plain text.
        QCOMPARE(b.lista->lista()->testo(0, QStringLiteral("ragSociale")), QStringLiteral("Studio Rossi & Associati"));
        QCOMPARE(b.lista->pagine(), 2);

        // The size is checked before first() is called, and it also shows that an activation sends
        // one request, not several.
        QCOMPARE(b.inviate().size(), 1);
        const QUrlQuery q = b.inviate().first();
        QTEST(valore(q, "action"), "action");
        QCOMPARE(valore(q, "pagina"), QStringLiteral("1"));
        QCOMPARE(valore(q, "annoContabile"), QString::number(b.app->annoContabile()));
        // Token and user id both carry the "3" that Banco passes as the first of its sign-in
        // values, so the request is tied to that sign-in.
        QCOMPARE(valore(q, "token"), QStringLiteral("tok-3"));
        QCOMPARE(valore(q, "idUtenteInLavorazione"), QStringLiteral("u3"));
        if (tipodoc.isNull())
            QVERIFY(!q.hasQueryItem(QStringLiteral("tipodoc")));
        else
            QCOMPARE(valore(q, "tipodoc"), tipodoc);
        // One search text goes out under three names. The ampersand matters: left unencoded it
        // would end the value after "Rossi " and start a new parameter.
        for (const QString& nome : { QStringLiteral("oggetto"), controparte, QStringLiteral("numFattura") })
            QCOMPARE(q.queryItemValue(nome, QUrl::FullyDecoded), QStringLiteral("Rossi & C."));
        QVERIFY(!q.hasQueryItem(altra));

        // Enter in the emptied box: all four search parameters are gone, the rest stays.
        b.lista->setTestoRicerca(QString());
        QSignalSpy risultati(b.lista->service(), &Servizio::result);
        b.rete.accoda(pagina(tipoDoc, 1, 1, 1, QStringLiteral("tutti")));
        b.lista->avviaRicerca();
        // wait() accepts an emission that happens while it runs, not an earlier one. The answer
        // therefore has to arrive through the event loop and not inside avviaRicerca().
        QVERIFY(risultati.wait());
        // The single new row stands alone, so a search replaces the three rows before it instead
        // of adding to them.
        QCOMPARE(ids(b.lista->lista()), QStringList { "tutti-1-0" });
        const QUrlQuery vuota = b.inviate().last();
        // Both counterparty names are tried, including the one this kind never uses. The name is
        // passed as the message, so a failure tells which parameter was still there.
        for (const char* nome : { "oggetto", "destinatario", "mittente", "numFattura" })
            QVERIFY2(!vuota.hasQueryItem(QString::fromLatin1(nome)), nome);
        QTEST(valore(vuota, "action"), "action");
        QCOMPARE(valore(vuota, "annoContabile"), QString::number(b.app->annoContabile()));
        if (!tipodoc.isNull())
            QCOMPARE(valore(vuota, "tipodoc"), tipodoc);
    }

    void marker_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<bool>("cicloAttivo");
        QTest::addColumn<int>("colore");
        const int verde = 0x51B14F;
        const int rosso = 0xCF555E;
        const QVariantMap base { { "id", "7" }, { "numero", "12" } };
        // Copies the base record and inserts the given fields, replacing a field of the same name.
        // The base is captured by reference, which holds because the lambda is used inside this
        // function alone.
        auto con = [&base](std::initializer_list<std::pair<QString, QVariant>> campi) {
            QVariantMap m = base;
            for (const auto& [k, v] : campi)
                m.insert(k, v);
            return m;
        };
        QTest::newRow("sales: 1 is settled") << con({ { "mittenteLiquidato", "1" } }) << true << verde;
        QTest::newRow("sales: 0") << con({ { "mittenteLiquidato", "0" } }) << true << rosso;
        // The flag must be exactly the text "1": "true", an empty text and " 1" with its blank all
        // give red, with no trimming or conversion to a boolean.
        QTest::newRow("sales: true is no 1") << con({ { "mittenteLiquidato", "true" } }) << true << rosso;
        QTest::newRow("sales: empty") << con({ { "mittenteLiquidato", "" } }) << true << rosso;
        QTest::newRow("sales: missing") << base << true << rosso;
        QTest::newRow("sales: 1 with a blank") << con({ { "mittenteLiquidato", " 1" } }) << true << rosso;
        QTest::newRow("sales: the recipient's flag does not count")
            << con({ { "mittenteLiquidato", "0" }, { "destinatarioLiquidato", "1" } }) << true << rosso;
        QTest::newRow("quote: by the sender's flag")
            << con({ { "mittenteLiquidato", "1" }, { "destinatarioLiquidato", "0" }, { "tipoDocumento", "6" } }) << true
            << verde;
        QTest::newRow("purchase: 1 is settled") << con({ { "destinatarioLiquidato", "1" } }) << false << verde;
        QTest::newRow("purchase: 0") << con({ { "destinatarioLiquidato", "0" } }) << false << rosso;
        QTest::newRow("purchase: true is no 1") << con({ { "destinatarioLiquidato", "true" } }) << false << rosso;
        QTest::newRow("purchase: empty") << con({ { "destinatarioLiquidato", "" } }) << false << rosso;
        QTest::newRow("purchase: missing, the sender's flag does not count")
            << con({ { "mittenteLiquidato", "1" } }) << false << rosso;
        // An empty record is not the same as a record without the flag. With no fields at all the
        // marker is white; with an id and number but no flag it is red.
        QTest::newRow("no record yet") << QVariantMap() << true << 0xFFFFFF;
    }
    void marker()
    {
        QFETCH(QVariantMap, record);
        QFETCH(bool, cicloAttivo);
        // A static call, so no sign-in or list is needed. The second argument chooses the flag
        // that counts: the sender's when true, the recipient's when false.
        QTEST(ListaItemColore::colorState(record, cicloAttivo), "colore");
    }

    // Failures show the standard box, never the service's message, and leave the rows alone.
    void failuresShowTheirMessage_data()
    {
        QTest::addColumn<bool>("paginaSuccessiva"); // the failure answers a next page, not the first
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        const QByteArray sessione = FixtureServer::envelope(
            QStringLiteral("-1"), QStringLiteral("Sessione non valida o scaduta: accedere di nuovo."));
        // A refusal shows the service's own message; anything else the standard failure text.
        QTest::addColumn<QString>("messaggio");
        const QString scaduta = QStringLiteral("Sessione non valida o scaduta: accedere di nuovo.");
        QTest::newRow("first page, code -1") << false << 200 << sessione << scaduta;
        QTest::newRow("first page, HTTP error") << false << 502 << QByteArray("Bad Gateway") << Config::MSG_000;
        QTest::newRow("next page, code -1") << true << 200 << sessione << scaduta;
        QTest::newRow("next page, code -2")
            << true << 200 << FixtureServer::envelope(QStringLiteral("-2"), QStringLiteral("Errore interno"))
            << QStringLiteral("Errore interno");
        // The payload names page 2, as a good answer would, but the code is negative. The rows
        // must stay as they were, so the code decides and not the content.
        QTest::newRow("next page, any negative code")
            << true << 200
            << FixtureServer::envelope(QStringLiteral("-17"), QStringLiteral("Altro"), "<pagina>2</pagina>")
            << QStringLiteral("Altro");
        // With no text from the service to show, a refusal falls back to the same standard message
        // as an HTTP error.
        QTest::newRow("next page, refusal without a message")
            << true << 200 << FixtureServer::envelope(QStringLiteral("-1")) << Config::MSG_000;
        QTest::newRow("next page, HTTP error") << true << 500 << QByteArray("Internal Server Error") << Config::MSG_000;
        // The status is 200, so the HTTP layer reports no error. The body is no service envelope
        // and must still end in the standard message.
        QTest::newRow("next page, a body that is no answer")
            << true << 200 << QByteArray("<html>proxy</html>") << Config::MSG_000;
    }
    void failuresShowTheirMessage()
    {
        QFETCH(bool, paginaSuccessiva);
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, messaggio);
        Banco b(ListaDocumenti::PROFORMA);
        QVERIFY(b.pronto());
        // Stays empty when the first page is the one that fails, so the comparison at the end then
        // expects a list with no rows.
        QStringList prima;
        if (paginaSuccessiva) {
            // Page 1 of 3 leaves a next page to ask for, and its 20 rows match the content height
            // that tira() reports.
            QVERIFY(b.attiva(pagina(ListaDocumenti::PROFORMA, 1, 3, 20)));
            prima = ids(b.lista->lista());
            QCOMPARE(prima.size(), 20);
            // Created after the first page has been handled, so its result is not counted and the
            // sum below reaches exactly 1.
            QSignalSpy risultati(b.lista->service(), &Servizio::result);
            QSignalSpy guasti(b.lista->service(), &Servizio::fault);
            b.rete.accoda(ReteRegistrata::risposta(status, corpo));
            b.tira();
            // The sum is watched because a failure may be reported by either signal; the test does
            // not fix which one belongs to which kind of failure.
            QTRY_COMPARE(risultati.count() + guasti.count(), 1);
        } else {
            QVERIFY(b.attiva(b.lista.get(), ReteRegistrata::risposta(status, corpo)));
        }

        MessageBoxLayer* boxes = b.app->messageBoxes();
        QCOMPARE(boxes->count(), 1);
        QCOMPARE(boxes->top()->type(), MessageBox::MB_OK);
        QCOMPARE(boxes->top()->title(), QStringLiteral("Attenzione"));
        QCOMPARE(boxes->top()->message(), messaggio);
        QVERIFY(!b.lista->busy());
        QCOMPARE(ids(b.lista->lista()), prima);
        // After a failed next page the list stays on the page it asked for, 2, although the rows
        // it holds are still those of page 1.
        QCOMPARE(b.lista->pagina(), paginaSuccessiva ? 2 : 1);
    }

    // Changes the year while two pages are loaded and an unsearched text is in the box. The list
    // must drop its rows, go back to page 1 and send the text now in the box, and later pages must
    // keep the chosen year.
    void yearChangeQueriesAgainFromPageOne()
    {
        Banco b(ListaDocumenti::FATTURA_ATTIVA);
        QVERIFY(b.pronto());
        b.lista->setTestoRicerca(QStringLiteral("Rossi"));
        // Two activations subscribe once.
        QVERIFY(b.attiva(pagina(ListaDocumenti::FATTURA_ATTIVA, 1, 3, 20)));
        QVERIFY(b.attiva(pagina(ListaDocumenti::FATTURA_ATTIVA, 1, 3, 20)));
        // Activating the list a second time must not add a third subscriber, or one year change
        // would start the query twice.
        QCOMPARE(b.app->annoSelector()->iscritti(), 2); // the menu and the list
        b.rete.accoda(pagina(ListaDocumenti::FATTURA_ATTIVA, 2, 3, 20));
        b.tira();
        // The second page is added to the first, 20 + 20 rows, unlike a new search, which replaces
        // them.
        QTRY_COMPARE(b.lista->lista()->count(), 40);
        QCOMPARE(b.lista->pagina(), 2);
        // Kept so that the check after the year change can ask for exactly one more request,
        // whatever was sent before.
        const qsizetype inviate = b.inviate().size();

        // The box holds another text now, not yet searched.
        b.lista->setTestoRicerca(QStringLiteral("Bianchi"));
        QSignalSpy risultati(b.lista->service(), &Servizio::result);
        b.rete.accoda(pagina(ListaDocumenti::FATTURA_ATTIVA, 1, 1, 2, QStringLiteral("anno")));
        // The checks up to wait() run before the event loop delivers the answer. They show that
        // choosing a year at once changes the year, marks the list busy and empties it, so old
        // rows do not stand under the new year.
        b.app->annoSelector()->scegli(2);
        QCOMPARE(b.app->annoContabile(), b.anno(2));
        QVERIFY(b.lista->busy());
        QCOMPARE(b.lista->lista()->count(), 0);
        QVERIFY(risultati.wait());

        QCOMPARE(b.inviate().size(), inviate + 1);
        const QUrlQuery q = b.inviate().last();
        QCOMPARE(valore(q, "action"), QStringLiteral("FA13"));
        QCOMPARE(valore(q, "tipodoc"), QStringLiteral("1"));
        QCOMPARE(valore(q, "pagina"), QStringLiteral("1"));
        QCOMPARE(valore(q, "annoContabile"), QString::number(b.anno(2)));
        // The text now in the box is sent, not "Rossi", which was the one used by the earlier
        // requests.
        for (const char* nome : { "oggetto", "destinatario", "numFattura" })
            QCOMPARE(valore(q, nome), QStringLiteral("Bianchi"));
        QCOMPARE(ids(b.lista->lista()), (QStringList { "anno-1-0", "anno-1-1" }));
        // Back from page 2 to 1. Kept at 2, the next pull would ask for the wrong page of the new
        // year.
        QCOMPARE(b.lista->pagina(), 1);
        QCOMPARE(b.lista->pagine(), 1);

        // Its next pages keep the new year.
        b.lista->setTestoRicerca(QString());
        b.rete.accoda(pagina(ListaDocumenti::FATTURA_ATTIVA, 1, 2, 20, QStringLiteral("anno")));
        b.app->annoSelector()->scegli(1);
        QTRY_COMPARE(b.lista->lista()->count(), 20);
        b.rete.accoda(pagina(ListaDocumenti::FATTURA_ATTIVA, 2, 2, 3, QStringLiteral("anno")));
        b.tira();
        // 20 rows of page 1 and 3 of page 2. The last request must still carry the chosen year,
        // and no search text, since the box was emptied before the year was chosen.
        QTRY_COMPARE(b.lista->lista()->count(), 23);
        QCOMPARE(valore(b.inviate().last(), "pagina"), QStringLiteral("2"));
        QCOMPARE(valore(b.inviate().last(), "annoContabile"), QString::number(b.anno(1)));
        QVERIFY(!b.inviate().last().hasQueryItem(QStringLiteral("oggetto")));
    }

    // Sales invoices and proforma open the same editor and are told apart by isProforma, which
    // travels as the text "true" or "false" and not as a boolean. The purchase invoice is the one
    // row that expects immediata() to be false.
    void openingDocuments_data()
    {
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("isProforma");
        QTest::addColumn<bool>("immediata");
        QTest::newRow("sales invoice") << "fatturaAttiva"
                                       << "DettaglioFattAttiva"
                                       << "false" << true;
        QTest::newRow("proforma") << "proforma"
                                  << "DettaglioFattAttiva"
                                  << "true" << true;
        QTest::newRow("purchase invoice, default transition") << "fatturaPassiva"
                                                              << "DettaglioFattPassiva"
                                                              << "false" << false;
        QTest::newRow("quote") << "preventivi"
                               << "DettaglioPreventivo"
                               << "false" << true;
    }
    // Follows one kind through the content stack: open the list, tap a row, go back, add a new
    // document. The list is not kept under the editor, so going back creates another object that
    // has to load again.
    void openingDocuments()
    {
        QFETCH(QString, tipoDoc);
        QFETCH(QString, editor);
        QFETCH(QString, isProforma);
        QFETCH(bool, immediata);
        Banco b { QString() };
        QVERIFY(b.pronto());
        Navigatore* nav = b.app->nav()->rightNav();
        QuilloraSmartphone* app = b.app.get();
        // The list views are real; the registry's editors are stand-ins that know their names.
        nav->setFabbrica([app](const QString& nome, const QVariantMap& dati) -> QObject* {
            if (nome == QLatin1String("ListaDocumenti"))
                return new ListaDocumenti(app, dati.value(QStringLiteral("tipoDoc")).toString(), app);
            if (nome == QLatin1String("Empty") || nome.startsWith(QLatin1String("Dettaglio")))
                return new EditoreDiProva(dati, app);
            // A name outside the three cases creates nothing, so a push under a wrong name does
            // not pass for an opened editor.
            return nullptr;
        });
        nav->push(QStringLiteral("Empty"));
        // Asks for the current item at each call, because the list is a different object after
        // coming back. The cast gives null when something other than a list is on top.
        auto lista = [nav] { return qobject_cast<ListaDocumenti*>(nav->currentItem()); };

        // Opened as the menu opens it.
        b.rete.accoda(pagina(tipoDoc, 1, 2, 5));
        QVERIFY(nav->push(QStringLiteral("ListaDocumenti"), { { QStringLiteral("tipoDoc"), tipoDoc } }, true));
        // A QPointer becomes null when its object is deleted. The check further down uses that to
        // see that a covered list is really gone.
        QPointer<ListaDocumenti> prima = lista();
        QVERIFY(prima);
        QTRY_COMPARE(prima->lista()->count(), 5);
        const int profondita = nav->depth();

        // A tap that selects no row opens nothing.
        prima->apriDocumento(-1);
        // With 5 rows the valid indices are 0 to 4, so -1 and 5 are the nearest ones outside at
        // either end.
        prima->apriDocumento(5);
        QCOMPARE(nav->depth(), profondita);
        QCOMPARE(prima->selectedIndex(), -1);

        // While the kind's editor is no screen of the registry, a tap and the add button open and
        // select nothing, and the list stays.
        QCOMPARE(prima->apribile(), Registro::trova(editor) != nullptr);
        // What follows needs an editor that can open, so for a kind without one the test ends in
        // this branch, after checking that depth, current item and selection have not moved.
        if (!prima->apribile()) {
            prima->apriDocumento(3);
            prima->nuovoDocumento();
            QCOMPARE(nav->depth(), profondita);
            QCOMPARE(nav->currentItem(), prima.data());
            QCOMPARE(prima->selectedIndex(), -1);
            return;
        }

        // A tap on a row: its record, with isProforma, in the kind's editor.
        QVariantMap atteso = prima->lista()->get(3);
        QCOMPARE(atteso.value(QStringLiteral("id")).toString(), QStringLiteral("q-1-3"));
        // The expected map is the row's whole record plus one key. It is a copy taken before the
        // tap, so it can still be compared once the list itself has been deleted.
        atteso.insert(QStringLiteral("isProforma"), isProforma);
        prima->apriDocumento(3);
        QCOMPARE(nav->depth(), profondita + 1);
        QCOMPARE(nav->currentName(), editor);
        // Stack positions count from 0, so depth() - 1 is the entry on top.
        QCOMPARE(nav->dataAt(nav->depth() - 1), atteso);
        QCOMPARE(qobject_cast<EditoreDiProva*>(nav->currentItem())->dati, atteso);
        QCOMPARE(nav->immediata(), immediata);
        QTRY_VERIFY(prima.isNull()); // not kept while covered

        // Back from the editor: a new list of the same kind, empty box, page 1 again.
        b.rete.accoda(pagina(tipoDoc, 1, 2, 4, QStringLiteral("ritorno")));
        // The answer for the new list is already queued. It has 4 rows where the first had 5, so
        // the count below cannot be met by the old content.
        nav->popView();
        QPointer<ListaDocumenti> seconda = lista();
        QVERIFY(seconda);
        QCOMPARE(seconda->tipoDoc(), tipoDoc);
        QVERIFY(seconda->testoRicerca().isEmpty());
        QTRY_COMPARE(seconda->lista()->count(), 4);
        const QUrlQuery ritorno = b.inviate().last();
        QCOMPARE(valore(ritorno, "pagina"), QStringLiteral("1"));
        QVERIFY(!ritorno.hasQueryItem(QStringLiteral("oggetto")));

        // The add button with a row selected: a new document, holding only isProforma.
        seconda->setSelectedIndex(2);
        // Confirms the selection first; otherwise the -1 after nuovoDocumento() would prove
        // nothing.
        QCOMPARE(seconda->selectedIndex(), 2);
        seconda->nuovoDocumento();
        // Read before the event loop runs again. A covered list is deleted, as seen with the first
        // one, so this check must not be moved behind a wait.
        QCOMPARE(seconda->selectedIndex(), -1);
        QCOMPARE(nav->currentName(), editor);
        const QVariantMap nuovo { { QStringLiteral("isProforma"), isProforma } };
        QCOMPARE(nav->dataAt(nav->depth() - 1), nuovo);
        QCOMPARE(nav->immediata(), immediata);
        QCOMPARE(qobject_cast<EditoreDiProva*>(nav->currentItem())->attivazioni, 1);
    }

    // Opened from the menu through the shell's registry, as in the app.
    void fromTheMenuThroughTheShell()
    {
        Banco b { QString() };
        QVERIFY(b.pronto());
        // The pattern matches a message of at least one character, so a QML warning fails the
        // test. It has to be set before the layout is loaded, since binding errors are reported
        // during loading.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        // Declared after the Banco and so destroyed before it. The root object holds a pointer to
        // the application, which must outlive it.
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties have to be set before setSource(), which creates the root object. Set
        // later, they would miss the first evaluation of its bindings.
        view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(b.app.get()) } });
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.resize(390, 780);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        Navigatore* nav = b.app->nav()->rightNav();

        b.rete.accoda(pagina(ListaDocumenti::PROFORMA, 1, 1, 3));
        // The menu uses its own name for the page. The checks below show that it leads to the
        // shared ListaDocumenti view with the proforma kind, visible in the title and in tipodoc
        // 5.
        b.app->nav()->menu()->visualizzaPagina(QStringLiteral("views.fatturaAttiva.ListaProforma"));
        QCOMPARE(nav->currentName(), QStringLiteral("ListaDocumenti"));
        // Here the stack holds a QML view, and the ListaDocumenti object is reached through its
        // logica property. In openingDocuments the factory puts that object on the stack directly.
        QObject* vista = nav->currentItem();
        QVERIFY(vista);
        QCOMPARE(vista->property("titolo").toString(), QStringLiteral("Proforma"));
        auto* logica = vista->property("logica").value<ListaDocumenti*>();
        QVERIFY(logica);
        QTRY_COMPARE(logica->lista()->count(), 3);
        const QUrlQuery q = b.inviate().last();
        QCOMPARE(valore(q, "action"), QStringLiteral("FA13"));
        QCOMPARE(valore(q, "tipodoc"), QStringLiteral("5"));
        // The shell's bar shows the list's title.
        auto* barra = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("contentStack"));
        QVERIFY(barra);
        // Searches the items under the bar for a visible one whose text is the title. An item
        // without a text property gives an empty string and does not match.
        bool titolo = false;
        for (QQuickItem* t : barra->findChildren<QQuickItem*>())
            titolo = titolo || (t->property("text").toString() == QLatin1String("Proforma") && t->isVisible());
        QVERIFY(titolo);
        QCOMPARE(b.app->messageBoxes()->count(), 0);
    }

    // What a quote's row tells of the document made from it.
    void conversionText_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("testo");
        const auto riga = [](const char* convertito, const char* tipo, const char* numero, const char* data) {
            return QVariantMap { { "convertito", convertito }, { "convertitoTipoDocumento", tipo },
                { "convertitoNumero", numero }, { "convertitoData", data } };
        };
        QTest::newRow("into an invoice") << riga("1", "1", "12", "03/03/2025")
                                         << "Convertito in fattura n. 12 del 03/03/2025";
        QTest::newRow("into a proforma") << riga("1", "5", "P/4", "10/01/2025")
                                         << "Convertito in proforma n. P/4 del 10/01/2025";
        QTest::newRow("without number and date") << riga("1", "1", "", "") << "Convertito in fattura";
        QTest::newRow("not converted") << riga("0", "", "", "") << "";
        QTest::newRow("an unknown kind") << riga("1", "2", "3", "01/01/2025") << "";
        QTest::newRow("a row without the children") << QVariantMap { { "numero", "7" } } << "";
    }
    void conversionText()
    {
        QFETCH(QVariantMap, record);
        QTEST(ListaDocumenti::conversione(record), "testo");
    }

    // The quote list draws the conversion in the row, and a screen reader reads it with the row.
    void quoteRowShowsItsConversion()
    {
        Banco b { QString() };
        QVERIFY(b.pronto());
        QString risposta = QString::fromUtf8(pagina(QStringLiteral("preventivi"), 1, 1, 2));
        const QString chiusa = QStringLiteral("</preventivo>");
        // Inserting before the first closing tag puts the fields inside row 0.
        risposta.insert(risposta.indexOf(chiusa),
            QStringLiteral("<convertito>1</convertito><convertitoId>640</convertitoId>"
                           "<convertitoTipoDocumento>1</convertitoTipoDocumento><convertitoNumero>12</convertitoNumero>"
                           "<convertitoData>03/03/2025</convertitoData>"));
        // The position is searched again after the first insertion has moved the text. The answer
        // has two rows, so the last closing tag is that of row 1.
        risposta.insert(risposta.lastIndexOf(chiusa),
            QStringLiteral("<convertito>0</convertito><convertitoId></convertitoId>"
                           "<convertitoTipoDocumento></convertitoTipoDocumento><convertitoNumero></convertitoNumero>"
                           "<convertitoData></convertitoData>"));
        b.rete.accoda(risposta.toUtf8());

        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        QQuickView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The kind is passed through dati, the same map the navigator fills when a list is pushed.
        // The root object needs both properties when it is created.
        view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(b.app.get()) },
            { QStringLiteral("dati"), QVariantMap { { QStringLiteral("tipoDoc"), QStringLiteral("preventivi") } } } });
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/views/documenti/ListaDocumenti.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.resize(390, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem* root = view.rootObject();
        auto* logica = root->property("logica").value<ListaDocumenti*>();
        // Outside the shell nothing activates the view, so the test calls init() itself. The
        // answer queued above is taken by the request this sends.
        QVERIFY(QMetaObject::invokeMethod(root, "init"));
        QTRY_COMPARE(logica->lista()->count(), 2);
        auto* listView = root->findChild<QQuickItem*>(QStringLiteral("listView"));
        QVERIFY(listView);
        QTRY_VERIFY(riga(listView, 1));

        QQuickItem* convertita = riga(listView, 0);
        auto* etichetta = convertita->findChild<QQuickItem*>(QStringLiteral("convertito"));
        QVERIFY(etichetta);
        QCOMPARE(etichetta->property("text").toString(), QStringLiteral("Convertito in fattura n. 12 del 03/03/2025"));
        QVERIFY(etichetta->isVisible());
        // The row grows to hold the line, which stays inside it.
        QVERIFY(etichetta->mapToItem(convertita, QPointF(0, etichetta->height())).y() <= convertita->height());
        // Asks for the interface a screen reader would use, so the check covers what is announced
        // for the row as a whole and not just the drawn label.
        QAccessibleInterface* accessibile = QAccessible::queryAccessibleInterface(convertita);
        QVERIFY(accessibile);
        QVERIFY(accessibile->text(QAccessible::Name)
                    .contains(QStringLiteral("Convertito in fattura n. 12 del 03/03/2025")));

        QQuickItem* altra = riga(listView, 1);
        QVERIFY(!altra->findChild<QQuickItem*>(QStringLiteral("convertito"))->isVisible());
        QVERIFY(!QAccessible::queryAccessibleInterface(altra)
                     ->text(QAccessible::Name)
                     .contains(QStringLiteral("Convertito")));
        // The hidden line must take no room: the row that was not converted is lower than the
        // converted one.
        QVERIFY(altra->height() < convertita->height());
    }

    // The real layout: the rows drawn by ListaItem, their colours, labels and states.
    void rowsDrawn_data()
    {
        QTest::addColumn<QString>("tipoDoc");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("nuovo");
        QTest::newRow("sales invoices, by the sender's flag") << "fatturaAttiva"
                                                              << "Fatture attive"
                                                              << "Nuova fattura attiva";
        QTest::newRow("purchase invoices, by the recipient's flag") << "fatturaPassiva"
                                                                    << "Fatture passive"
                                                                    << "Nuova fattura passiva";
        QTest::newRow("quotes, by the sender's flag") << "preventivi"
                                                      << "Preventivi"
                                                      << "Nuovo preventivo";
    }
    void rowsDrawn()
    {
        QFETCH(QString, tipoDoc);
        Banco b { QString() };
        QVERIFY(b.pronto());
        const Tipo& t = tipo(tipoDoc);
        // Picks the flag that does not belong to the kind: the recipient's for sales invoices and
        // quotes, the sender's for purchase invoices.
        const QString altro = QLatin1String(t.liquidato) == QLatin1String("mittenteLiquidato")
            ? QStringLiteral("destinatarioLiquidato")
            : QStringLiteral("mittenteLiquidato");
        // Each row also carries the other side's flag, opposite to its own: only the kind's counts.
        QByteArray risposta = pagina(tipoDoc, 1, 1, 5, QStringLiteral("q"),
            { QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("true"), QStringLiteral(""), QString() });
        const QString chiusa = QStringLiteral("</%1>").arg(QLatin1String(t.elemento));
        // Opposite to the five flags above: "0" beside the "1" and "1" beside the others. A row
        // coloured by the wrong flag would turn green where red is expected.
        const QStringList opposti { "0", "1", "1", "1", "1" };
        QString testoRisposta = QString::fromUtf8(risposta);
        qsizetype da = 0;
        for (const QString& o : opposti) {
            // Finds the next row's closing tag and inserts the other flag before it. The position
            // then moves past both the inserted text and the tag; skipping the inserted text alone
            // would find the same tag again, and all five flags would end up in row 0.
            da = testoRisposta.indexOf(chiusa, da);
            const QString inserito = QStringLiteral("<%1>%2</%1>").arg(altro, o);
            testoRisposta.insert(da, inserito);
            da += inserito.size() + chiusa.size();
        }
        risposta = testoRisposta.toUtf8();
        b.rete.accoda(risposta);

        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        QQuickView view;
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(b.app.get()) },
            { QStringLiteral("dati"), QVariantMap { { QStringLiteral("tipoDoc"), tipoDoc } } } });
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/views/documenti/ListaDocumenti.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.resize(390, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QQuickItem* root = view.rootObject();
        QTEST(root->property("titolo").toString(), "titolo");
        auto* logica = root->property("logica").value<ListaDocumenti*>();
        QVERIFY(logica);

        // The add button is named for a screen reader, and pressing it through that interface acts.
        auto* aggiungi = root->findChild<QQuickItem*>(QStringLiteral("bAggiungi"));
        QVERIFY(aggiungi);
        QAccessibleInterface* accessibile = QAccessible::queryAccessibleInterface(aggiungi);
        QVERIFY(accessibile);
        QTEST(accessibile->text(QAccessible::Name), "nuovo");
        // Without an action interface a screen reader could name the button but not press it. The
        // same interface is used further down to do the pressing.
        QVERIFY(accessibile->actionInterface());

        QVERIFY(QMetaObject::invokeMethod(root, "init"));
        QTRY_COMPARE(logica->lista()->count(), 5);
        auto* listView = root->findChild<QQuickItem*>(QStringLiteral("listView"));
        QVERIFY(listView);
        // The last row is waited for, so the loop below finds the delegates of the rows before it
        // as well.
        QTRY_VERIFY(riga(listView, 4));

        // Green for the first row alone: "0", "true", an empty flag and a missing one all count as
        // not settled.
        const QList<QColor> attesi { QColor(0x51B14F), QColor(0xCF555E), QColor(0xCF555E), QColor(0xCF555E),
            QColor(0xCF555E) };
        for (int i = 0; i < 5; ++i) {
            QQuickItem* r = riga(listView, i);
            QVERIFY(r);
            QCOMPARE(r->property("cicloAttivo").toBool(), tipoDoc != QLatin1String("fatturaPassiva"));
            QCOMPARE(QColor(r->property("colorState").toInt()), attesi[i]);
            QCOMPARE(r->findChild<QQuickItem*>(QStringLiteral("marker"))->property("color").value<QColor>(), attesi[i]);
            QCOMPARE(r->state(), QStringLiteral("normal"));
            QCOMPARE(r->findChild<QQuickItem*>(QStringLiteral("outline"))->opacity(), 0.0);
        }
        QQuickItem* prima = riga(listView, 0);
        // Follows from pagina(): number 200 - 0 - 0 and day 28 - 0 for row 0. The amounts below
        // are 1220 for row 0 and 1220 + 30 = 1250 for row 3, shown with Italian separators.
        QCOMPARE(testo(prima, "numeroData"), QStringLiteral("N. 200 del 28/05/2025"));
        QCOMPARE(testo(prima, "ragSociale"), QStringLiteral("Studio Rossi & Associati"));
        QCOMPARE(testo(prima, "oggetto"), QStringLiteral("Consulenza fiscale trimestrale"));
        QCOMPARE(testo(prima, "a"), QStringLiteral("1.220,00 \u20AC"));
        QCOMPARE(testo(riga(listView, 3), "a"), QStringLiteral("1.250,00 \u20AC"));
        QAccessibleInterface* rigaAccessibile = QAccessible::queryAccessibleInterface(prima);
        QVERIFY(rigaAccessibile);
        QVERIFY(rigaAccessibile->text(QAccessible::Name).contains(QStringLiteral("Studio Rossi & Associati")));
        QCOMPARE(rigaAccessibile->text(QAccessible::Description), QStringLiteral("Liquidato"));

        // A kind whose editor does not exist: its rows take no touch and are no buttons, and it has
        // no add button.
        QQuickItem* seconda = riga(listView, 1);
        // Mouse events are sent to the window, so the centre of the row is converted from its own
        // coordinates to those of the scene.
        const QPoint centro = seconda->mapToScene(QPointF(seconda->width() / 2, seconda->height() / 2)).toPoint();
        QCOMPARE(aggiungi->isVisible(), logica->apribile());
        QCOMPARE(rigaAccessibile->role(), logica->apribile() ? QAccessible::Button : QAccessible::StaticText);
        // The press and tap tests below need rows that react. Without an editor the test checks
        // that neither press nor release changes the row, and ends here.
        if (!logica->apribile()) {
            QTest::mousePress(&view, Qt::LeftButton, {}, centro);
            QCOMPARE(seconda->state(), QStringLiteral("normal"));
            QTest::mouseRelease(&view, Qt::LeftButton, {}, centro);
            QCOMPARE(logica->selectedIndex(), -1);
            QCOMPARE(seconda->state(), QStringLiteral("normal"));
            return;
        }

        // Finger down on a row: "down"; the tap selects it (this view stands outside the shell, so
        // no editor opens and the list stays): "selected", with white texts.
        QTest::mousePress(&view, Qt::LeftButton, {}, centro);
        // The pressed state is waited for, since it need not be set as soon as the event is sent.
        // The selection after the release is read at once.
        QTRY_COMPARE(seconda->state(), QStringLiteral("down"));
        QCOMPARE(seconda->findChild<QQuickItem*>(QStringLiteral("outline"))->opacity(), 1.0);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, centro);
        QCOMPARE(logica->selectedIndex(), 1);
        QCOMPARE(seconda->state(), QStringLiteral("selected"));
        QCOMPARE(seconda->findChild<QQuickItem*>(QStringLiteral("outline"))->opacity(), 1.0);
        for (const char* nome : { "numeroData", "ragSociale", "oggetto", "a" })
            QCOMPARE(colore(seconda, nome), QColor(0xFFFFFF));
        QCOMPARE(prima->state(), QStringLiteral("normal"));
        // Shows that a row which is not selected has another text colour, so the white found above
        // comes from the selection.
        QVERIFY(colore(prima, "ragSociale") != QColor(0xFFFFFF));

        // The add button clears the selection.
        accessibile->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(logica->selectedIndex(), -1);
        QCOMPARE(seconda->state(), QStringLiteral("normal"));

        // Enter in the search box sends the typed text as the kind's counterparty, and as the rest.
        auto* campo = root->findChild<QQuickItem*>(QStringLiteral("testo"));
        QVERIFY(campo);
        // Key events go to the item with active focus, so without this the typed letters would not
        // reach the search box.
        campo->forceActiveFocus();
        for (const char c : QByteArrayLiteral("Esposito"))
            QTest::keyClick(&view, c);
        b.rete.accoda(pagina(tipoDoc, 1, 1, 1, QStringLiteral("cerca")));
        QTest::keyClick(&view, Qt::Key_Return);
        // Waits for the new id and not for a row count, since the five old rows would already
        // satisfy a check that row 0 exists.
        QTRY_COMPARE(logica->lista()->testo(0, QStringLiteral("id")), QStringLiteral("cerca-1-0"));
        const QUrlQuery cerca = b.inviate().last();
        const bool passive = tipoDoc == QLatin1String("fatturaPassiva");
        QCOMPARE(valore(cerca, passive ? "mittente" : "destinatario"), QStringLiteral("Esposito"));
        QVERIFY(!cerca.hasQueryItem(passive ? QStringLiteral("destinatario") : QStringLiteral("mittente")));
        QCOMPARE(valore(cerca, "oggetto"), QStringLiteral("Esposito"));
        QCOMPARE(valore(cerca, "numFattura"), QStringLiteral("Esposito"));

        // Scrolled to its end, a long list shows its last row, amount included, clear of the add button.
        b.rete.accoda(pagina(tipoDoc, 1, 1, 30, QStringLiteral("molte")));
        QTest::keyClick(&view, Qt::Key_Return);
        // The search text is still in the box, so Return sends the same search again. The 30 rows
        // are meant to be higher than the 700 high window, so that there is something to scroll.
        QTRY_COMPARE(logica->lista()->count(), 30);
        QMetaObject::invokeMethod(listView, "positionViewAtEnd");
        // Both conditions are needed: the last delegate can exist before the view has come to rest
        // at its end, and its position is measured next.
        QTRY_VERIFY(riga(listView, 29) && listView->property("atYEnd").toBool());
        QQuickItem* ultima = riga(listView, 29);
        // The row's lower edge and the button's upper edge are both taken in scene coordinates. In
        // their own coordinates they could not be compared, as they belong to different parents.
        const qreal fineRiga = ultima->mapToScene(QPointF(0, ultima->height())).y();
        const qreal inizioBottone = aggiungi->mapToScene(QPointF(0, 0)).y();
        QVERIFY2(fineRiga <= inizioBottone,
            qPrintable(QStringLiteral("row ends at %1, button starts at %2").arg(fineRiga).arg(inizioBottone)));
    }
};

// Generates main() with the application object and runs the slots above. The moc include after it
// is needed because classes with Q_OBJECT are defined in this source and not in a header.
QTEST_MAIN(TestListaDocumenti)
#include "tst_listadocumenti.moc"
