/*
 * Drives the address-book lists and the contact editor of a signed-in application against a local
 * scripted server. Each test body builds a Banco, queues answers in the order the requests will go
 * out, acts on the views, and then checks both the forms the server received and the state left in
 * the views, the navigation stack and the message boxes. Answers must be queued before the action
 * that asks for them, because opening a list or a contact sends its request at once. Most tests
 * build the view objects directly through a factory; the last one uses the real layouts, with
 * pointer and keyboard.
 */
#include "AccessoDiProva.h"
#include "Config.h"
#include "FixtureServer.h"
#include "Home.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QuilloraSmartphone.h"
#include "RigheModel.h"
#include "RubricaClientiLista.h"
#include "RubricaDettaglio.h"
#include "RubricaFornitoriLista.h"
#include "Servizio.h"
#include "Settings.h"

#include <QNetworkAccessManager>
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

// A statically linked QML plugin has to be imported explicitly, or its types may not be found when
// the layouts are loaded in the last test.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// A document editor as the content stack sees one: kept alive while covered, it records each
// object handed back to it and the activations around it.
class EditorChiamante : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    // Q_INVOKABLE makes both functions callable by name through the meta-object, so the stack
    // needs no knowledge of this class.
    Q_INVOKABLE void init() { ++attivazioni; }
    Q_INVOKABLE void gestioneRitornoVoceDettaglio(const QVariant& ritorno)
    {
        ritorni.append(ritorno);
        // Stores how many times init had run at the moment of the hand-back. An editor pushed once
        // and then given a record before it is reactivated shows 1 here, while attivazioni ends at
        // 2.
        attivazioniAlRitorno.append(attivazioni);
    }

    int attivazioni = 0;
    QVariantList ritorni;
    QList<int> attivazioniAlRitorno;
};

namespace {
// Requests to other paths are left out of what the tests count, see inviate.
const QString kPath = QStringLiteral("/GestioneRubrica.do");
const QString kDomanda = QStringLiteral("Vuoi procedere con la cancellazione?");

// A contact with every child the service sends; `n` tells them apart.
QVariantMap record(int n, const QString& tipoId = QStringLiteral("1"))
{
    // The id is 40 + n, so record(2) is contact "42", and tests rely on this when they check ids.
    // The values deliberately hold an ampersand, angle brackets, a line break and an empty fax, so
    // that escaping and the treatment of empty fields are exercised wherever a record travels.
    return {
        { "id", QString::number(40 + n) },
        { "tipoId", tipoId },
        { "idGruppo", "0" },
        { "ragSociale", QStringLiteral("Rossi & Figli %1 S.r.l.").arg(n) },
        { "riferimento", "Mario Rossi" },
        { "indirizzo", QStringLiteral("Via Roma %1").arg(n) },
        { "cap", "20121" },
        { "citta", "Milano (MI)" },
        { "paese", "Italia" },
        { "piva", QStringLiteral("0123456789%1").arg(n) },
        { "codFiscale", "RSSMRA80A01F205X" },
        { "telefono", "02 1234567" },
        { "cellulare", "333 1234567" },
        { "fax", "" },
        { "email", QStringLiteral("amministrazione%1@rossi.example.it").arg(n) },
        { "web", "www.rossi.example.it" },
        { "nota", QStringLiteral("Pagamento a 30 giorni <fine mese>\nSecondo piano") },
    };
}

QString contattoXml(const QVariantMap& r)
{
    // Each key becomes an element name and each value its text, in the key order of the map.
    // Escaping keeps the XML well formed: "Rossi & Figli" goes out with the ampersand as an
    // entity. Both strings are passed to one arg call, so a percent sign inside a value is not
    // taken for a placeholder.
    QString xml = QStringLiteral("<contatto>");
    for (auto it = r.cbegin(); it != r.cend(); ++it)
        xml += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toString().toHtmlEscaped());
    return xml + QStringLiteral("</contatto>");
}

QByteArray paginaContatti(const QList<QVariantMap>& righe, int pagina = 1, int pagine = 1)
{
    // With the defaults this is the first and only page. An empty list of rows gives a valid
    // answer without any contatto element.
    QString payload = QStringLiteral("<pagina>%1</pagina><pagine>%2</pagine>").arg(pagina).arg(pagine);
    for (const QVariantMap& r : righe)
        payload += contattoXml(r);
    return FixtureServer::envelope(Config::ACTION_CO_SHOW, {}, payload);
}

QByteArray contattoRisposta(const QString& cod, const QVariantMap& r)
{
    return FixtureServer::envelope(cod, {}, contattoXml(r));
}

QString valore(const QUrlQuery& q, const QString& nome)
{
    // Full decoding gives back the text as the user typed it, with escapes such as %26 turned into
    // an ampersand. A missing item also yields an empty string, so tests that care about absence
    // ask hasQueryItem instead.
    return q.queryItemValue(nome, QUrl::FullyDecoded);
}
} // namespace

// The network manager is shared by all tests and outlives every Banco, which only holds a
// reference to it.
class TestRubrica : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;

    // An item by its name, through the QObject tree and the tree of drawn items: a Repeater's rows
    // are reached only by the second.
    static QQuickItem* trova(QObject* radice, const QString& nome)
    {
        // The object tree is searched first because that covers the whole subtree in one call.
        // Only then does the search descend item by item through the visual children, repeating
        // both steps for each. The result is null when neither tree holds the name, or when the
        // root is not an item and has no such child.
        if (auto* trovato = radice->findChild<QQuickItem*>(nome))
            return trovato;
        auto* item = qobject_cast<QQuickItem*>(radice);
        if (!item)
            return nullptr;
        for (QQuickItem* figlio : item->childItems()) {
            if (figlio->objectName() == nome)
                return figlio;
            if (QQuickItem* trovato = trova(figlio, nome))
                return trovato;
        }
        return nullptr;
    }

    // A signed-in application whose content stack builds the address-book views by name, plus a
    // kept document editor to call the pickers.
    struct Banco {
        // Members are destroyed in reverse order, so the application goes away while the server it
        // talks to still exists. Keep peer declared before app.
        FixtureServer peer;
        std::unique_ptr<QuilloraSmartphone> app;
        QNetworkAccessManager& rete;
        Navigatore* nav = nullptr;
        int accesso = 0; // requests of the sign-in, before the views' own

        explicit Banco(QNetworkAccessManager& r)
            : rete(r)
        {
            // If sign-in did not produce the expected token, the constructor stops with nav still
            // null, and pronto then reports false. Tests must check pronto before they touch
            // anything else.
            app = accediDiProva(peer, rete, QStringLiteral("7"), QStringLiteral("Studio Neri"), QStringLiteral("anna"));
            if (app->token() != QLatin1String("tok-7"))
                return;
            // The sign-in requests are counted here so that inviate can skip them by position.
            accesso = int(peer.received().size());
            nav = app->nav()->rightNav();
            // The factory outlives this constructor, so it captures a plain copy of the pointer
            // rather than the local variable or the smart pointer.
            QuilloraSmartphone* a = app.get();
            nav->setFabbrica([a](const QString& nome, const QVariantMap& dati) -> QObject* {
                if (nome == QLatin1String("RubricaClientiLista") || nome == QLatin1String("RubricaFornitoriLista")) {
                    // The two branches create different classes, so one is cast to the common base
                    // to give the conditional expression a single type.
                    RubricaLista* lista = nome == QLatin1String("RubricaClientiLista")
                        ? static_cast<RubricaLista*>(new RubricaClientiLista(a, a))
                        : new RubricaFornitoriLista(a, a);
                    lista->setDati(dati);
                    return lista;
                }
                if (nome == QLatin1String("RubricaDettaglio")) {
                    auto* dettaglio = new RubricaDettaglio(a);
                    dettaglio->setDati(dati);
                    dettaglio->setApp(a);
                    return dettaglio;
                }
                // Stands for any document editor. RubricaDettaglio does not start with this prefix
                // and has been dealt with above in any case.
                if (nome.startsWith(QLatin1String("Dettaglio")))
                    return new EditorChiamante(a);
                return new QObject(a);
            });
            // Gives the stack a plain bottom entry, created by the final branch of the factory, so
            // later pushes and pops always have something beneath them.
            nav->push(QStringLiteral("Empty"));
        }

        // Idle keep-alive connections would hold the peer's shutdown for their whole timeout.
        ~Banco() { rete.clearConnectionCache(); }
        Banco(const Banco&) = delete;
        Banco& operator=(const Banco&) = delete;

        // Sign-in is expected to take exactly two requests; any other count would shift the
        // positions that the tests index.
        [[nodiscard]] bool pronto() const { return nav && accesso == 2; }
        [[nodiscard]] QList<QUrlQuery> inviate() const
        {
            // Walks the received requests from the first one after sign-in and keeps the forms of
            // those sent to the address-book path. Index 0 of the result is therefore the first
            // request made by a view under test.
            QList<QUrlQuery> out;
            const auto tutte = peer.received();
            for (qsizetype i = accesso; i < tutte.size(); ++i) {
                if (tutte[i].path == kPath)
                    out.append(tutte[i].form);
            }
            return out;
        }
        [[nodiscard]] QStringList azioni() const
        {
            // The action codes in sending order, which lets a test compare a whole conversation,
            // for example a save followed by a query as CO51, CO53.
            QStringList out;
            for (const QUrlQuery& q : inviate())
                out.append(valore(q, QStringLiteral("action")));
            return out;
        }
        [[nodiscard]] bool attendiInvii(int n) const
        {
            // The number is a total since sign-in, not a number of new requests. A test that has
            // already seen one query waits for the next with 2, or with a saved count plus 1.
            return QTest::qWaitFor([&] { return inviate().size() >= n; }, 10000);
        }
        // Null when the view on top is of another type, so the cast doubles as a check of which
        // view was opened.
        template <class T> [[nodiscard]] T* cima() const { return qobject_cast<T*>(nav->currentItem()); }
        [[nodiscard]] MessageBox* box() const { return app->messageBoxes()->top(); }
        // Looks only at the topmost box; a waiter covered by a message would not be reported.
        [[nodiscard]] bool waiter() const { return box() && box()->type() == MessageBox::MB_WAIT; }

        // Pushes a list and lets its first query be answered; the list, or null.
        RubricaLista* apriLista(const QString& nome, const QByteArray& risposta, const QVariantMap& dati = {})
        {
            // Queued before the push, since the new list sends its query as soon as it is opened.
            peer.enqueue(risposta);
            const int prima = int(inviate().size());
            if (!nav->push(nome, dati, true))
                return nullptr;
            auto* lista = cima<RubricaLista>();
            // Waiting for the request first ties the busy check to this query: a list that had not
            // asked yet could otherwise pass as finished. Null covers a refused push, a view of
            // another type and either timeout.
            if (!lista || !attendiInvii(prima + 1) || !QTest::qWaitFor([&] { return !lista->busy(); }, 10000))
                return nullptr;
            return lista;
        }
        // Opens row `riga` of the list on top in the editor and lets its load be answered.
        RubricaDettaglio* apriContatto(int riga, const QVariantMap& caricato)
        {
            peer.enqueue(contattoRisposta(Config::ACTION_CO_LOAD, caricato));
            // The list has to be the view on top, because its pointer is used directly. The row is
            // a zero-based index, and opening it replaces the top of the stack with the editor.
            cima<RubricaLista>()->listChangeHandler(riga);
            auto* dettaglio = cima<RubricaDettaglio>();
            // Reaching the form state means the load was answered and accepted; a failed load
            // stays in the waiting state and ends here as null after the timeout.
            if (!dettaglio
                || !QTest::qWaitFor([&] { return dettaglio->state() == RubricaDettaglio::STATO_FORM; }, 10000))
                return nullptr;
            return dettaglio;
        }
    };

private slots:
    // Makes Risposta known to the meta-type system, on which QSignalSpy relies to store the
    // arguments of the signals it records.
    void initTestCase() { qRegisterMetaType<Risposta>(); }

    void querySendsTheSearchText_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("idTipo");
        QTest::addColumn<QString>("prima"); // an earlier search, whose text must not linger
        QTest::addColumn<QString>("testo");
        // Each view is paired with the contact kind its queries must carry, 1 for clients and 2
        // for suppliers. Four rows per view make eight in all.
        for (const auto& [vista, tipo] :
            { std::pair { "RubricaClientiLista", "1" }, { "RubricaFornitoriLista", "2" } }) {
            const QString v = QString::fromLatin1(vista);
            // A null first string means that no earlier search takes place; the test function
            // tells it apart with isNull, so an empty but non-null string would not do.
            QTest::addRow("%s, empty box", vista) << v << tipo << QString() << QString();
            QTest::addRow("%s, emptied after a search", vista) << v << tipo << QStringLiteral("Rossi") << QString();
            QTest::addRow("%s, text", vista) << v << tipo << QString() << QStringLiteral("Rossi");
            // Leading and trailing blanks, the at sign, the ampersand and the percent sign must
            // all arrive unchanged. Trimming the text, or leaving out the form encoding, would
            // make this row fail.
            QTest::addRow("%s, text kept as typed", vista)
                << v << tipo << QStringLiteral("x") << QStringLiteral(" bianchi@ & C. 50% ");
        }
    }
    void querySendsTheSearchText()
    {
        QFETCH(QString, vista);
        QFETCH(QString, idTipo);
        QFETCH(QString, prima);
        QFETCH(QString, testo);
        Banco b(rete);
        QVERIFY(b.pronto());
        RubricaLista* lista = b.apriLista(vista, paginaContatti({ record(1) }));
        QVERIFY(lista);
        // Runs a complete search first and waits until it has finished, so that the search under
        // test starts from a list which has already sent a text. The opening query was request 1,
        // which makes this one request 2.
        if (!prima.isNull()) {
            lista->setTestoRicerca(prima);
            b.peer.enqueue(paginaContatti({ record(1) }));
            lista->avviaRicerca();
            QVERIFY(b.attendiInvii(2));
            QTRY_VERIFY(!lista->busy());
        }

        lista->setTestoRicerca(testo);
        b.peer.enqueue(paginaContatti({ record(2) }));
        // The count is 1 or 2 depending on whether the earlier search ran, so the wait below is
        // relative to it.
        const int invii = int(b.inviate().size());
        lista->avviaRicerca();
        // The list must be busy as soon as the call returns, before the event loop has had a
        // chance to process an answer.
        QVERIFY(lista->busy());
        QVERIFY(b.attendiInvii(invii + 1));
        QTRY_VERIFY(!lista->busy());

        const QUrlQuery q = b.inviate().last();
        QCOMPARE(valore(q, "action"), QStringLiteral("CO53"));
        QCOMPARE(valore(q, "idTipo"), idTipo);
        QCOMPARE(valore(q, "pagina"), QStringLiteral("1"));
        QCOMPARE(valore(q, "token"), QStringLiteral("tok-7"));
        QCOMPARE(valore(q, "idUtenteInLavorazione"), QStringLiteral("u7"));
        QVERIFY(!q.hasQueryItem(QStringLiteral("annoContabile")));
        // One search box feeds both fields. With "Rossi" typed, ragSociale and email both carry
        // "Rossi"; with an empty box neither parameter may be present, not even with an empty
        // value.
        for (const QString nome : { "ragSociale", "email" }) {
            if (testo.isEmpty())
                QVERIFY2(!q.hasQueryItem(nome), qPrintable(nome));
            else
                QCOMPARE(valore(q, nome), testo);
        }
        QCOMPARE(lista->lista()->count(), 1);
        // The page held record(2), whose id is 42. Together with the count of 1 this shows that
        // the row of the opening query was replaced, not added to.
        QCOMPARE(lista->lista()->testo(0, QStringLiteral("id")), QStringLiteral("42"));
    }

    void pageRows_data()
    {
        // Zero, one and several matter separately: a single element still has to become a list of
        // one row, and no element an empty list.
        QTest::addColumn<int>("righe");
        QTest::newRow("no contatto") << 0;
        QTest::newRow("one contatto") << 1;
        QTest::newRow("several") << 3;
    }
    void pageRows()
    {
        QFETCH(int, righe);
        Banco b(rete);
        QVERIFY(b.pronto());
        RubricaLista* lista
            = b.apriLista(QStringLiteral("RubricaClientiLista"), paginaContatti({ record(7), record(8) }));
        QVERIFY(lista);
        // Two starting rows make the replacement visible for each size, since none of the tested
        // pages has two.
        QCOMPARE(lista->lista()->count(), 2);

        // A new query keeps the rows on screen until its first page replaces them.
        QList<QVariantMap> attesi;
        for (int i = 0; i < righe; ++i)
            attesi.append(record(i));
        b.peer.enqueue({ 200, paginaContatti(attesi), 300 });
        // No event is processed between this call and the two checks below, so they see the list
        // with the query sent and the answer not yet handled.
        lista->avviaRicerca();
        QVERIFY(lista->busy());
        QCOMPARE(lista->lista()->count(), 2);
        QTRY_VERIFY(!lista->busy());

        QCOMPARE(lista->lista()->count(), righe);
        // Compares whole records, so the empty fax, the escaped characters and the line break in
        // the note must all survive the trip through XML, and no key may be added or lost.
        for (int i = 0; i < righe; ++i)
            QCOMPARE(lista->lista()->get(i), attesi[i]);
        QCOMPARE(b.app->messageBoxes()->count(), 0);
    }

    void answerHandling_data()
    {
        // The rows fall into three outcomes. A negative code shows a message but leaves the list
        // waiting; a transport failure or an unreadable body shows a message and ends the wait; a
        // valid answer with another operation's code is passed over, with no message and the wait
        // still on.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<bool>("attesa"); // the list is still waiting after the answer
        QTest::addColumn<bool>("messaggio");
        QTest::newRow("-1") << 200 << FixtureServer::envelope(QStringLiteral("-1"), QStringLiteral("no")) << true
                            << true;
        QTest::newRow("-2") << 200 << FixtureServer::envelope(QStringLiteral("-2"), QStringLiteral("guasto")) << true
                            << true;
        QTest::newRow("http error") << 503 << QByteArray() << false << true;
        QTest::newRow("not an answer") << 200 << QByteArray("<html>proxy</html>") << false << true;
        QTest::newRow("another operation's code")
            << 200 << FixtureServer::envelope(Config::ACTION_UT_LOGIN) << true << false;
    }
    void answerHandling()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(bool, attesa);
        QFETCH(bool, messaggio);
        Banco b(rete);
        QVERIFY(b.pronto());
        RubricaLista* lista = b.apriLista(QStringLiteral("RubricaFornitoriLista"), paginaContatti({ record(1, "2") }));
        QVERIFY(lista);

        // Attached only after the opening query has been answered, so the spies count nothing but
        // the answer under test.
        QSignalSpy risultati(lista->service(), &Servizio::result);
        QSignalSpy guasti(lista->service(), &Servizio::fault);
        b.peer.enqueue({ status, corpo, 0 });
        lista->avviaRicerca();
        // An answer ends in one signal or the other depending on the row, so the sum is awaited
        // rather than a particular one.
        QTRY_COMPARE(risultati.size() + guasti.size(), 1);

        QCOMPARE(lista->busy(), attesa);
        QCOMPARE(lista->lista()->count(), 1); // the rows loaded so far stay
        QCOMPARE(b.app->messageBoxes()->count(), messaggio ? 1 : 0);
        if (messaggio) {
            QCOMPARE(b.box()->type(), MessageBox::MB_OK);
            QCOMPARE(b.box()->title(), QStringLiteral("Attenzione"));
            // The same fixed text is expected for all the failing rows, whatever message the
            // answer itself carried.
            QCOMPARE(b.box()->message(), Config::MSG_000);
        }
    }

    // The picker pops at the first tap and its caller, kept alive beneath, gets the very record
    // of the row with its kind, before it becomes active again.
    void pickerHandsBackTheTappedRecord_data()
    {
        QTest::addColumn<QString>("chiamante");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("tipoId");
        QTest::addColumn<QString>("tipologiaDati");
        QTest::newRow("client list from the sales invoice editor") << "DettaglioFattAttiva"
                                                                   << "RubricaClientiLista"
                                                                   << "1"
                                                                   << "rubricaClienti";
        // Only the registry's screens can call a picker; the sales invoice editor stands for them all.
        QTest::newRow("supplier list from the sales invoice editor") << "DettaglioFattAttiva"
                                                                     << "RubricaFornitoriLista"
                                                                     << "2"
                                                                     << "rubricaFornitori";
    }
    void pickerHandsBackTheTappedRecord()
    {
        QFETCH(QString, chiamante);
        QFETCH(QString, vista);
        QFETCH(QString, tipoId);
        QFETCH(QString, tipologiaDati);
        Banco b(rete);
        QVERIFY(b.pronto());
        // The editor goes on the stack first, since it is the view beneath the picker that
        // receives the record.
        QVERIFY(b.nav->push(chiamante));
        auto* editor = b.cima<EditorChiamante>();
        QVERIFY(editor);
        const QList<QVariantMap> righe { record(1, tipoId), record(2, tipoId), record(3, tipoId) };
        // This entry in the handed data is what turns the list into a picker; without it a tapped
        // row opens the contact editor, as the browse test shows.
        RubricaLista* lista = b.apriLista(vista, paginaContatti(righe), { { "isSelectedEvent", true } });
        QVERIFY(lista);
        QVERIFY(lista->isSelectedEvent());
        // Taken after the first picker's query, so the final check starts counting from the second
        // one.
        const int invii = int(b.inviate().size());

        lista->listChangeHandler(1);
        // The pop is expected to be complete when the tap handler returns, hence a plain
        // comparison without waiting.
        QCOMPARE(b.nav->currentItem(), editor);
        QCOMPARE(editor->ritorni.size(), 1);
        // The second row as it was received, plus one key that tells the caller which kind of list
        // it came from.
        QVariantMap atteso = righe[1];
        atteso.insert(QStringLiteral("tipologiaDati"), tipologiaDati);
        QCOMPARE(editor->ritorni.first().toMap(), atteso);
        QCOMPARE(editor->attivazioniAlRitorno, QList<int> { 1 }); // handed over before its init
        // Once for the push and once when the picker left the top.
        QCOMPARE(editor->attivazioni, 2);

        // The back button: an empty object, without tipologiaDati.
        lista = b.apriLista(vista, paginaContatti(righe), { { "isSelectedEvent", true } });
        // The variable now points to a second list; the first was popped by the tap and must not
        // be used any more.
        QVERIFY(lista);
        b.nav->popView();
        QCOMPARE(b.nav->currentItem(), editor);
        QCOMPARE(editor->ritorni.size(), 2);
        QCOMPARE(editor->ritorni.last().toMap(), QVariantMap());

        // Nothing but the two queries went out: no editor was opened, nothing loaded.
        QTest::qWait(50);
        // Two queries were sent in all and the saved count is 1, so exactly one CO53 remains. A
        // stray load would show up here as CO54.
        QCOMPARE(b.azioni().mid(invii), QStringList { "CO53" });
    }

    // A list opened from the menu above a document editor: visiting a contact is no choice, so
    // leaving the list hands back nothing the editor would take for a counterpart.
    void browseModeHandsBackNothing()
    {
        Banco b(rete);
        QVERIFY(b.pronto());
        QVERIFY(b.nav->push(QStringLiteral("DettaglioFattAttiva")));
        auto* editor = b.cima<EditorChiamante>();
        RubricaLista* lista = b.apriLista(QStringLiteral("RubricaClientiLista"), paginaContatti({ record(1) }));
        QVERIFY(lista);
        // Browsing is the default: the data given to this list does not mention selection.
        QVERIFY(!lista->isSelectedEvent());
        QVERIFY(b.apriContatto(0, record(1)));
        // Leaving the editor makes the list query again, so a page has to be ready before the pop.
        b.peer.enqueue(paginaContatti({ record(1) }));
        b.nav->popView(); // the editor's back button
        QCOMPARE(b.nav->currentItem(), lista);
        QTRY_VERIFY(!lista->busy());
        b.nav->popView(); // the list's
        QCOMPARE(b.nav->currentItem(), editor);
        // The caller is still notified once when the list closes. What tells this from a choice is
        // the content: an empty map, without tipologiaDati.
        QCOMPARE(editor->ritorni.size(), 1);
        QCOMPARE(editor->ritorni.first().toMap(), QVariantMap());
    }

    // Opening a row, then saving or deleting it, brings the list back to the current search from
    // page 1, with the text still in the box.
    void editorPopRequeriesTheSearch_data()
    {
        QTest::addColumn<QString>("operazione");
        QTest::newRow("save") << "salva";
        QTest::newRow("delete") << "cancella";
        QTest::newRow("back button") << "indietro";
    }
    void editorPopRequeriesTheSearch()
    {
        QFETCH(QString, operazione);
        Banco b(rete);
        QVERIFY(b.pronto());
        // The opening page is empty, so the counts below come from the search and its next page
        // alone.
        RubricaLista* lista = b.apriLista(QStringLiteral("RubricaClientiLista"), paginaContatti({}));
        QVERIFY(lista);
        lista->setTestoRicerca(QStringLiteral("Ros"));
        b.peer.enqueue(paginaContatti({ record(1), record(2), record(3) }, 1, 2));
        lista->avviaRicerca();
        QTRY_COMPARE(lista->lista()->count(), 3);
        // Loading page 2 of 2 appends one row to the three of page 1. The list now stands at page
        // 2 with four rows, which is the state the new query has to reset.
        b.peer.enqueue(paginaContatti({ record(4) }, 2, 2));
        lista->loadNextPage();
        QTRY_COMPARE(lista->lista()->count(), 4);
        QCOMPARE(lista->pagina(), 2);

        // The row's record goes to the editor as it stands; the list waits beneath.
        b.peer.enqueue(contattoRisposta(Config::ACTION_CO_LOAD, record(2)));
        lista->listChangeHandler(1);
        QCOMPARE(b.nav->currentName(), QStringLiteral("RubricaDettaglio"));
        // The entry at depth - 1 is the top of the stack, so this is the data the editor was
        // opened with.
        QCOMPARE(b.nav->dataAt(b.nav->depth() - 1), record(2));
        QVERIFY(b.nav->immediata());
        // The list counts as busy from the moment it opens the editor, and remains so until the
        // query that follows the return has been answered.
        QVERIFY(lista->busy());
        auto* dettaglio = b.cima<RubricaDettaglio>();
        QVERIFY(dettaglio);
        QTRY_COMPARE(dettaglio->state(), RubricaDettaglio::STATO_FORM);
        const QUrlQuery carica = b.inviate().last();
        QCOMPARE(valore(carica, "action"), QStringLiteral("CO54"));
        // Row index 1 holds record(2), hence id 42.
        QCOMPARE(valore(carica, "id"), QStringLiteral("42"));

        const int invii = int(b.inviate().size());
        // Becomes null once the editor is destroyed, which lets the test check that the popped
        // view does not linger. The plain pointer must not be used after the pop.
        QPointer<RubricaDettaglio> aperto = dettaglio;
        // The operation's answer first, then the page of the query that follows it.
        const FixtureServer::Answer pagina { 200, paginaContatti({ record(2) }), 300 };
        if (operazione == QLatin1String("salva")) {
            // The queued answer repeats this change, as if the service had stored it.
            dettaglio->setCampo(QStringLiteral("citta"), QStringLiteral("Torino (TO)"));
            QVariantMap salvato = record(2);
            salvato.insert(QStringLiteral("citta"), QStringLiteral("Torino (TO)"));
            b.peer.enqueue(contattoRisposta(Config::ACTION_CO_SAVE, salvato));
            b.peer.enqueue(pagina);
            dettaglio->salva();
        } else if (operazione == QLatin1String("cancella")) {
            // The deletion is confirmed by an answer without any contact in it; for a save the
            // same lack counts as a failure.
            b.peer.enqueue(FixtureServer::envelope(Config::ACTION_CO_CANCEL));
            b.peer.enqueue(pagina);
            dettaglio->cancella();
            QVERIFY(b.box());
            QCOMPARE(b.box()->type(), MessageBox::MB_YESNO);
            QCOMPARE(b.box()->title(), QStringLiteral("Attenzione"));
            QCOMPARE(b.box()->message(), kDomanda);
            // Nothing is sent before the question is answered. Pressing yes starts the deletion,
            // and the pop follows only when its answer has arrived.
            b.box()->press(QStringLiteral("yesBtn"));
        } else {
            // Going back sends no operation, so only the page for the list's query is queued.
            b.peer.enqueue(pagina);
            b.nav->popView();
        }
        QTRY_COMPARE(b.nav->currentItem(), lista);
        // Destruction may come after the pop, through the event loop, so it is awaited.
        QTRY_VERIFY(aperto.isNull());

        // Page 1 of the same search, and the old rows until it arrives.
        QVERIFY(b.attendiInvii(invii + (operazione == QLatin1String("indietro") ? 1 : 2)));
        // The last request is the list's query in all three rows: saving and deleting send two
        // requests, going back sends one.
        const QUrlQuery q = b.inviate().last();
        QCOMPARE(valore(q, "action"), QStringLiteral("CO53"));
        QCOMPARE(valore(q, "pagina"), QStringLiteral("1"));
        QCOMPARE(valore(q, "ragSociale"), QStringLiteral("Ros"));
        QCOMPARE(valore(q, "email"), QStringLiteral("Ros"));
        QVERIFY(lista->busy());
        // All four rows, page 2 included, stay visible until page 1 arrives and leaves a single
        // one.
        QCOMPARE(lista->lista()->count(), 4);
        QTRY_VERIFY(!lista->busy());
        QCOMPARE(lista->lista()->count(), 1);
        QCOMPARE(lista->pagina(), 1);
        QVERIFY(!b.waiter());
        QCOMPARE(b.app->messageBoxes()->count(), 0);
    }

    // A new contact reaches the editor with its list's kind only, shows the empty form at once,
    // and saves under that kind.
    void newContactFromEachList_data()
    {
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("tipoId");
        QTest::addColumn<QString>("titolo");
        QTest::newRow("client list") << "RubricaClientiLista"
                                     << "1"
                                     << "Cliente";
        QTest::newRow("supplier list") << "RubricaFornitoriLista"
                                       << "2"
                                       << "Fornitore";
    }
    void newContactFromEachList()
    {
        QFETCH(QString, vista);
        QFETCH(QString, tipoId);
        QFETCH(QString, titolo);
        Banco b(rete);
        QVERIFY(b.pronto());
        RubricaLista* lista = b.apriLista(vista, paginaContatti({ record(1, tipoId) }));
        QVERIFY(lista);
        const int invii = int(b.inviate().size());

        lista->nuovoContatto();
        QCOMPARE(b.nav->currentName(), QStringLiteral("RubricaDettaglio"));
        // Only the kind is handed over. The lack of an id makes the editor show its form at once
        // rather than ask for a contact.
        QCOMPARE(b.nav->dataAt(b.nav->depth() - 1), (QVariantMap { { "tipoId", tipoId } }));
        QVERIFY(lista->busy());
        auto* dettaglio = b.cima<RubricaDettaglio>();
        QVERIFY(dettaglio);
        QCOMPARE(dettaglio->state(), RubricaDettaglio::STATO_FORM);
        QCOMPARE(dettaglio->tipoId(), tipoId);
        QCOMPARE(dettaglio->titolo(), titolo);
        QVERIFY(dettaglio->idContatto().isEmpty());
        QVERIFY(dettaglio->isNewContatto());
        // A contact that was never stored cannot be deleted.
        QVERIFY(!dettaglio->cancellabile());
        for (const QString& nome : RubricaDettaglio::CAMPI)
            QVERIFY2(dettaglio->campo(nome).isEmpty(), qPrintable(nome));
        QVERIFY(!b.waiter());
        // Gives a mistaken load time to reach the server, so that the unchanged count below means
        // something.
        QTest::qWait(50);
        QCOMPARE(b.inviate().size(), invii); // nothing sent

        dettaglio->setCampo(QStringLiteral("ragSociale"), QStringLiteral("Bianchi & C. s.n.c."));
        dettaglio->setCampo(QStringLiteral("email"), QStringLiteral("info@bianchi.example.it"));
        dettaglio->setCampo(QStringLiteral("nota"), QStringLiteral("Riga uno\nRiga due"));
        // Stands for the stored contact: the service assigns id 49, which the user never typed.
        QVariantMap salvato = record(9, tipoId);
        QStringList idVisti;
        // The ids are collected while the editor still exists, because it leaves the stack after
        // the save. Connecting after the setCampo calls keeps any signal of theirs out of the
        // list.
        connect(dettaglio, &RubricaDettaglio::datiChanged, this,
            [&] { idVisti.append(dettaglio->dati().value(QStringLiteral("id")).toString()); });
        b.peer.enqueue(contattoRisposta(Config::ACTION_CO_SAVE, salvato));
        b.peer.enqueue(paginaContatti({ record(1, tipoId), salvato }));
        dettaglio->salva();
        QVERIFY(b.waiter());
        QVERIFY(b.attendiInvii(invii + 1));
        // Taken by position rather than as the last request, since the list's own query may
        // already have followed the save.
        const QUrlQuery q = b.inviate().at(invii);
        QCOMPARE(valore(q, "action"), QStringLiteral("CO51"));
        QCOMPARE(valore(q, "tipoId"), tipoId);
        QVERIFY(!q.hasQueryItem(QStringLiteral("id"))); // a new contact
        // With no group known, the parameter is left out instead of being sent empty.
        QVERIFY(!q.hasQueryItem(QStringLiteral("idGruppo")));
        QCOMPARE(valore(q, "ragSociale"), QStringLiteral("Bianchi & C. s.n.c."));
        QCOMPARE(valore(q, "email"), QStringLiteral("info@bianchi.example.it"));
        QCOMPARE(valore(q, "nota"), QStringLiteral("Riga uno\nRiga due"));
        QVERIFY(!q.hasQueryItem(QStringLiteral("riferimento"))); // an empty field is not sent
        QCOMPARE(valore(q, "token"), QStringLiteral("tok-7"));

        // The stored id comes back into the handed record, then the list queries again.
        QTRY_COMPARE(b.nav->currentItem(), lista);
        // A list of exactly one id also shows that the record changed once during the save, not
        // several times.
        QCOMPARE(idVisti, QStringList { "49" });
        QTRY_COMPARE(lista->lista()->count(), 2);
        QVERIFY(!b.waiter());
        QCOMPARE(b.azioni().mid(invii), (QStringList { "CO51", "CO53" }));
    }

    void waiterUntilTheLoad()
    {
        Banco b(rete);
        QVERIFY(b.pronto());
        RubricaLista* lista
            = b.apriLista(QStringLiteral("RubricaFornitoriLista"), paginaContatti({ record(5, "2"), record(6, "2") }));
        QVERIFY(lista);

        // The service knows more than the row said: the load fills the form from its answer.
        QVariantMap caricato = record(6, "2");
        // Differs from the number in the row, so the field comparison further down can pass only
        // if the form was filled from the load.
        caricato.insert(QStringLiteral("telefono"), QStringLiteral("011 7654321"));
        b.peer.enqueue({ 200, contattoRisposta(Config::ACTION_CO_LOAD, caricato), 400 });
        lista->listChangeHandler(1);
        auto* dettaglio = b.cima<RubricaDettaglio>();
        QVERIFY(dettaglio);
        // The id and the kind are taken from the row's record and are available before any answer.
        QCOMPARE(dettaglio->idContatto(), QStringLiteral("46"));
        QCOMPARE(dettaglio->titolo(), QStringLiteral("Fornitore"));
        QVERIFY(b.waiter());
        QCOMPARE(b.box()->title(), QStringLiteral("Info"));
        QCOMPARE(b.box()->message(), QStringLiteral("Operazione in corso"));
        QCOMPARE(dettaglio->state(), RubricaDettaglio::STATO_ATTESA);
        // While waiting, the fields stay empty even though the row had values, and isNewContatto
        // still answers true. It follows the loaded contact, not the id that was handed over, so
        // it cannot be used to tell what will happen before the load is done.
        QVERIFY(dettaglio->campo(QStringLiteral("ragSociale")).isEmpty());
        QVERIFY(dettaglio->isNewContatto());

        // One request for the opening query of the list and one for the load.
        QVERIFY(b.attendiInvii(2));
        const QUrlQuery q = b.inviate().last();
        QCOMPARE(valore(q, "action"), QStringLiteral("CO54"));
        QCOMPARE(valore(q, "id"), QStringLiteral("46"));
        QCOMPARE(valore(q, "idUtenteInLavorazione"), QStringLiteral("u7"));
        QVERIFY(b.waiter()); // still, while the answer is on its way

        QTRY_COMPARE(dettaglio->state(), RubricaDettaglio::STATO_FORM);
        QVERIFY(!b.waiter());
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        QVERIFY(!dettaglio->isNewContatto());
        QVERIFY(dettaglio->cancellabile());
        for (const QString& nome : RubricaDettaglio::CAMPI)
            QCOMPARE(dettaglio->campo(nome), caricato.value(nome).toString());
        QCOMPARE(dettaglio->idGruppo(), QStringLiteral("0"));
        QCOMPARE(dettaglio->tipoId(), QStringLiteral("2"));

        // The save sends the identity and every non-empty field under its own name.
        b.peer.enqueue(contattoRisposta(Config::ACTION_CO_SAVE, caricato));
        // Answers the query the list sends after the save has closed the editor.
        b.peer.enqueue(paginaContatti({}));
        dettaglio->salva();
        QVERIFY(b.attendiInvii(3));
        // Position 2 is the third request, after the list's query and the load.
        const QUrlQuery s = b.inviate().at(2);
        QCOMPARE(valore(s, "action"), QStringLiteral("CO51"));
        QCOMPARE(valore(s, "id"), QStringLiteral("46"));
        QCOMPARE(valore(s, "idGruppo"), QStringLiteral("0"));
        QCOMPARE(valore(s, "tipoId"), QStringLiteral("2"));
        for (const QString& nome : RubricaDettaglio::CAMPI) {
            // The empty fax has to be absent from the form, while each filled field must arrive
            // exactly as loaded.
            if (caricato.value(nome).toString().isEmpty())
                QVERIFY2(!s.hasQueryItem(nome), qPrintable(nome));
            else
                QCOMPARE(valore(s, nome), caricato.value(nome).toString());
        }
        QTRY_COMPARE(b.nav->currentItem(), lista);
    }

    // What an answer means follows the request it answers: a save answered under another code
    // still brings the stored contact back and leaves the editor.
    void saveBranchFollowsTheRequest()
    {
        Banco b(rete);
        QVERIFY(b.pronto());
        RubricaLista* lista = b.apriLista(QStringLiteral("RubricaClientiLista"), paginaContatti({ record(1) }));
        QVERIFY(lista);
        RubricaDettaglio* dettaglio = b.apriContatto(0, record(1));
        QVERIFY(dettaglio);
        QVariantMap salvato = record(1);
        // A changed id shows that the answer was really read: had the editor kept its own record,
        // 41 would be seen instead of 77.
        salvato.insert(QStringLiteral("id"), QStringLiteral("77"));
        QStringList idVisti;
        connect(dettaglio, &RubricaDettaglio::datiChanged, this,
            [&] { idVisti.append(dettaglio->dati().value(QStringLiteral("id")).toString()); });
        // Carries the code of a load although the request was a save. The pending request decides,
        // so the editor still takes over the record and closes.
        b.peer.enqueue(contattoRisposta(Config::ACTION_CO_LOAD, salvato));
        b.peer.enqueue(paginaContatti({ salvato }));
        dettaglio->salva();
        QTRY_COMPARE(b.nav->currentItem(), lista);
        QCOMPARE(idVisti, QStringList { "77" });
        QTRY_VERIFY(!lista->busy());
        QVERIFY(!b.waiter());
    }

    void noToTheDeletionSendsNothing()
    {
        Banco b(rete);
        QVERIFY(b.pronto());
        QVERIFY(b.apriLista(QStringLiteral("RubricaClientiLista"), paginaContatti({ record(1) })));
        RubricaDettaglio* dettaglio = b.apriContatto(0, record(1));
        QVERIFY(dettaglio);
        // Covers the opening query and the load, so whatever comes later belongs to the steps
        // below.
        const int invii = int(b.inviate().size());

        dettaglio->setAzioniAperte(true);
        dettaglio->cancella();
        QVERIFY(!dettaglio->azioniAperte()); // the drop-down closes before its entry acts
        QCOMPARE(b.box()->type(), MessageBox::MB_YESNO);
        QCOMPARE(b.box()->message(), kDomanda);
        b.box()->press(QStringLiteral("noBtn"));
        QTRY_COMPARE(b.app->messageBoxes()->count(), 0);
        // Refusing leaves the editor on top with its form and its values as they were.
        QCOMPARE(b.nav->currentItem(), dettaglio);
        QCOMPARE(dettaglio->state(), RubricaDettaglio::STATO_FORM);
        QCOMPARE(dettaglio->campo(QStringLiteral("ragSociale")), record(1).value("ragSociale").toString());

        // The next request to go out is the save that follows: nothing was sent before it.
        b.peer.enqueue(FixtureServer::envelope(QStringLiteral("-1")));
        dettaglio->salva();
        QVERIFY(b.attendiInvii(invii + 1));
        QTest::qWait(50);
        // A deletion sent in spite of the refusal would appear in front of CO51. The save is
        // answered with -1, so no query by the list follows it either.
        QCOMPARE(b.azioni().mid(invii), QStringList { "CO51" });
    }

    // A save or a deletion that did not happen leaves the user on the form with the message, the
    // waiter gone and the list beneath untouched.
    void failedSaveOrDeletion_data()
    {
        QTest::addColumn<QString>("operazione");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        // Both operations must react alike to a refusal, a fault and an HTTP error. These six rows
        // and the separate one below make seven.
        for (const char* op : { "salva", "cancella" }) {
            QTest::addRow("%s: -1", op) << op << 200
                                        << FixtureServer::envelope(QStringLiteral("-1"), QStringLiteral("rifiutato"));
            QTest::addRow("%s: -2", op) << op << 200
                                        << FixtureServer::envelope(QStringLiteral("-2"), QStringLiteral("guasto"));
            QTest::addRow("%s: http error", op) << op << 500 << QByteArray();
        }
        // The code is the right one but no stored contact comes back, so the save is treated as
        // failed and the form stays open.
        QTest::newRow("salva: no contatto in the answer")
            << "salva" << 200 << FixtureServer::envelope(Config::ACTION_CO_SAVE);
    }
    void failedSaveOrDeletion()
    {
        QFETCH(QString, operazione);
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        Banco b(rete);
        QVERIFY(b.pronto());
        RubricaLista* lista = b.apriLista(QStringLiteral("RubricaClientiLista"), paginaContatti({ record(1) }));
        QVERIFY(lista);
        RubricaDettaglio* dettaglio = b.apriContatto(0, record(1));
        QVERIFY(dettaglio);
        // An unsaved edit, which has to be still in the form after the failure.
        dettaglio->setCampo(QStringLiteral("telefono"), QStringLiteral("02 999"));
        const int invii = int(b.inviate().size());
        const int profondita = b.nav->depth();

        // Created after the load was answered, so only the operation's answer is counted.
        QSignalSpy risultati(dettaglio->service(), &Servizio::result);
        QSignalSpy guasti(dettaglio->service(), &Servizio::fault);
        b.peer.enqueue({ status, corpo, 0 });
        if (operazione == QLatin1String("salva")) {
            dettaglio->salva();
        } else {
            dettaglio->cancella();
            b.box()->press(QStringLiteral("yesBtn"));
        }
        // The waiter is up as soon as the request is started; for a deletion it takes the place of
        // the question that was just confirmed.
        QVERIFY(b.waiter());
        QTRY_COMPARE(risultati.size() + guasti.size(), 1);

        QVERIFY(!b.waiter());
        // One box only: the waiter has been removed, not merely covered by the message.
        QCOMPARE(b.app->messageBoxes()->count(), 1);
        QCOMPARE(b.box()->type(), MessageBox::MB_OK);
        QCOMPARE(b.box()->title(), QStringLiteral("Attenzione"));
        QCOMPARE(b.box()->message(), Config::MSG_000);
        // An unchanged depth shows that nothing was popped or pushed while the failure was
        // handled.
        QCOMPARE(b.nav->depth(), profondita);
        QCOMPARE(b.nav->currentItem(), dettaglio);
        QCOMPARE(dettaglio->state(), RubricaDettaglio::STATO_FORM);
        QCOMPARE(dettaglio->idContatto(), QStringLiteral("41"));
        QCOMPARE(dettaglio->campo(QStringLiteral("telefono")), QStringLiteral("02 999"));
        QTest::qWait(50);
        // The operation itself is the only new request. One more would mean that the list had been
        // activated again.
        QCOMPARE(b.inviate().size(), invii + 1); // the list did not query again
    }

    // A load that did not arrive never shows a form: saving an empty one under the contact's id
    // would blank the stored contact. The back button still leaves.
    void failedLoadKeepsWaiting_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("-1") << 200 << FixtureServer::envelope(QStringLiteral("-1"), QStringLiteral("non trovato"));
        QTest::newRow("http error") << 502 << QByteArray();
        // A success code without a contact is as much a failure as an error code, since there is
        // nothing to fill the form with.
        QTest::newRow("no contatto in the answer") << 200 << FixtureServer::envelope(Config::ACTION_CO_LOAD);
    }
    void failedLoadKeepsWaiting()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        Banco b(rete);
        QVERIFY(b.pronto());
        RubricaLista* lista = b.apriLista(QStringLiteral("RubricaClientiLista"), paginaContatti({ record(1) }));
        QVERIFY(lista);
        b.peer.enqueue({ status, corpo, 0 });
        lista->listChangeHandler(0);
        auto* dettaglio = b.cima<RubricaDettaglio>();
        QVERIFY(dettaglio);
        QVERIFY(b.waiter());
        // The box may be missing for a moment while the waiter gives way to the message, so the
        // null check belongs inside the retried condition.
        QTRY_VERIFY(b.box() && b.box()->type() == MessageBox::MB_OK);
        QCOMPARE(b.app->messageBoxes()->count(), 1);
        QCOMPARE(b.box()->message(), Config::MSG_000);
        QCOMPARE(dettaglio->state(), RubricaDettaglio::STATO_ATTESA);

        b.peer.enqueue(paginaContatti({ record(1) }));
        // The pop works with the message still open and brings the list back to its normal query.
        b.nav->popView();
        QCOMPARE(b.nav->currentItem(), lista);
        QVERIFY(b.attendiInvii(3));
        // The whole conversation: opening the list, the load that failed, and the query on return.
        QCOMPARE(b.azioni(), (QStringList { "CO53", "CO54", "CO53" }));
    }

    void ownerOfTheHandedRecord_data()
    {
        QTest::addColumn<QVariantMap>("dati");
        QTest::addColumn<bool>("carica");
        // The working user of this session is u7. A record goes through a load unless its owner is
        // that same user, or unless there is no record at all.
        QVariantMap senza = record(1);
        QVariantMap altro = record(1);
        altro.insert(QStringLiteral("owner"), QStringLiteral("u3"));
        QVariantMap proprio = record(1);
        proprio.insert(QStringLiteral("owner"), QStringLiteral("u7"));
        QTest::newRow("no owner") << senza << true;
        QTest::newRow("another owner") << altro << true;
        QTest::newRow("the working user") << proprio << false;
        QTest::newRow("no record") << QVariantMap() << false;
    }
    void ownerOfTheHandedRecord()
    {
        QFETCH(QVariantMap, dati);
        QFETCH(bool, carica);
        Banco b(rete);
        QVERIFY(b.pronto());
        // Queued for all rows; it goes unused in those that must not ask.
        b.peer.enqueue(contattoRisposta(Config::ACTION_CO_LOAD, record(1)));
        // Pushed straight onto the stack without a list, so any load would be the very first
        // request.
        QVERIFY(b.nav->push(QStringLiteral("RubricaDettaglio"), dati, true));
        auto* dettaglio = b.cima<RubricaDettaglio>();
        QVERIFY(dettaglio);
        if (carica) {
            QVERIFY(b.waiter());
            QTRY_COMPARE(dettaglio->state(), RubricaDettaglio::STATO_FORM);
            QCOMPARE(b.azioni(), QStringList { "CO54" });
        } else {
            QVERIFY(!b.waiter());
            QTest::qWait(100);
            // An empty record does not count as a new contact: without at least a kind the editor
            // keeps waiting, whereas a record holding only tipoId opens the empty form.
            QCOMPARE(dettaglio->state(), RubricaDettaglio::STATO_ATTESA);
            QVERIFY(b.inviate().isEmpty());
        }
    }

    // The views as the app builds them: by name from the shell's registry, drawn, and driven with
    // the pointer and the keyboard.
    void layoutsThroughTheRegistry()
    {
        Banco b(rete);
        QVERIFY(b.pronto());
        // From here on any warning with text fails the test, which turns binding errors and
        // missing properties in the layouts into failures. It applies until the end of this
        // function.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".+")));
        // The style has to be chosen before the first layout that imports Qt Quick Controls is
        // loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties take effect only when given before the source is set, as the root
        // object is created at that point.
        view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(b.app.get()) } });
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/shell/Home.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.resize(390, 900);
        view.show();
        // Simulated clicks and keys need a window that is actually on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // The shell's own views, but for a kept document editor that calls the picker.
        QuilloraSmartphone* a = b.app.get();
        // Replaces the factory installed by Banco. A null result leaves the name to the shell's
        // own registry, so the address-book views are now real layouts.
        b.nav->setFabbrica([a](const QString& nome, const QVariantMap&) -> QObject* {
            return nome == QLatin1String("DettaglioFattAttiva") ? new EditorChiamante(a) : nullptr;
        });
        auto clic = [&view](QQuickItem* item) {
            QVERIFY(item && item->isVisible());
            // The centre of the item, converted to scene coordinates, which are the window's
            // coordinates in a QQuickView.
            const QPointF centro = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QTest::mouseClick(&view, Qt::LeftButton, {}, centro.toPoint());
        };
        auto batti = [&view](const QString& testo) {
            // Characters are sent one at a time as Latin-1, so the text passed in has to stay
            // within that set.
            for (const QChar c : testo)
                QTest::keyClick(&view, c.toLatin1());
        };
        auto riga = [](QQuickItem* pagina, int i) {
            auto* listView = pagina->findChild<QQuickItem*>(QStringLiteral("listView"));
            QQuickItem* item = nullptr;
            // A ListView creates its rows on demand, so this gives null for a row that is not
            // there yet. Callers retry until it exists and is visible.
            if (listView)
                QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            return item;
        };

        // Browse: the list from its name, its rows drawn by RubricaItem.
        b.peer.enqueue(paginaContatti({ record(1), record(2) }));
        QVERIFY(b.nav->push(QStringLiteral("RubricaClientiLista"), {}, true));
        // The layouts are themselves the entries of the stack, so they are read as items and
        // through their properties, not through the C++ list class.
        auto* lista = qobject_cast<QQuickItem*>(b.nav->currentItem());
        QVERIFY(lista);
        QCOMPARE(lista->property("titolo").toString(), QStringLiteral("Clienti"));
        QTRY_VERIFY(riga(lista, 1) && riga(lista, 1)->isVisible());
        QCOMPARE(riga(lista, 1)->findChild<QQuickItem*>(QStringLiteral("nome"))->property("text").toString(),
            record(2).value("ragSociale").toString());
        QVERIFY(riga(lista, 1)
                    ->findChild<QQuickItem*>(QStringLiteral("dettaglio"))
                    ->property("text")
                    .toString()
                    .contains(record(2).value("email").toString()));

        // A search typed and sent with Enter.
        auto* testo = lista->findChild<QQuickItem*>(QStringLiteral("testo"));
        QVERIFY(testo);
        // Keys go to the item that has the focus, so the search box must take it before the text
        // is typed.
        testo->forceActiveFocus();
        batti(QStringLiteral("Rossi"));
        b.peer.enqueue(paginaContatti({ record(1), record(2) }));
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(b.attendiInvii(2));
        QCOMPARE(valore(b.inviate().last(), "ragSociale"), QStringLiteral("Rossi"));
        // The row has to be drawn before it can be tapped, and the new page may have rebuilt it.
        QTRY_VERIFY(riga(lista, 1) && riga(lista, 1)->isVisible());

        // A tapped row opens the editor, which loads and shows the contact.
        b.peer.enqueue(contattoRisposta(Config::ACTION_CO_LOAD, record(2)));
        clic(riga(lista, 1));
        QCOMPARE(b.nav->currentName(), QStringLiteral("RubricaDettaglio"));
        auto* dettaglio = qobject_cast<QQuickItem*>(b.nav->currentItem());
        QVERIFY(dettaglio);
        QCOMPARE(dettaglio->property("titolo").toString(), QStringLiteral("Cliente"));
        QTRY_COMPARE(dettaglio->state(), QStringLiteral("form"));
        QTRY_VERIFY(dettaglio->isVisible());
        // Found with trova because the form's fields come from a Repeater and are not reachable
        // through the object tree alone.
        auto* citta = trova(dettaglio, QStringLiteral("citta"));
        QVERIFY(citta);
        QTRY_COMPARE(citta->property("text").toString(), QStringLiteral("Milano (MI)"));
        QCOMPARE(
            trova(dettaglio, QStringLiteral("nota"))->property("text").toString(), record(2).value("nota").toString());
        QVERIFY(!trova(dettaglio, QStringLiteral("ragSociale"))->property("text").toString().isEmpty());

        // Typed into a field, then saved from the actions drop-down while the field still edits.
        clic(citta);
        QTRY_COMPARE(citta->state(), QStringLiteral("edit"));
        // Selects the present text, so that typing replaces "Milano (MI)" instead of adding to it.
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        batti(QStringLiteral("Torino (TO)"));
        auto* myCB = trova(dettaglio, QStringLiteral("myCB"));
        // Looked up as a plain QObject, since a Popup is not an item.
        auto* azioni = dettaglio->findChild<QObject*>(QStringLiteral("azioni"));
        QVERIFY(myCB && azioni);
        clic(myCB);
        // The entries can be clicked only when the drop-down has finished opening.
        QTRY_VERIFY(azioni->property("opened").toBool());
        QVariantMap salvato = record(2);
        salvato.insert(QStringLiteral("citta"), QStringLiteral("Torino (TO)"));
        b.peer.enqueue(contattoRisposta(Config::ACTION_CO_SAVE, salvato));
        b.peer.enqueue(paginaContatti({ record(1), salvato }));
        const int invii = int(b.inviate().size());
        clic(trova(dettaglio, QStringLiteral("bSalva")));
        QVERIFY(b.attendiInvii(invii + 1));
        const QUrlQuery s = b.inviate().at(invii);
        QCOMPARE(valore(s, "action"), QStringLiteral("CO51"));
        // The field was still being edited when the save was tapped, so its text must be committed
        // before the form is put together; otherwise the old city would be sent.
        QCOMPARE(valore(s, "citta"), QStringLiteral("Torino (TO)"));
        QCOMPARE(valore(s, "id"), QStringLiteral("42"));
        // The line break and the angle brackets must also survive a pass through the real text
        // field.
        QCOMPARE(valore(s, "nota"), record(2).value("nota").toString());

        // Back on the list, which asked again with the text still in the box.
        QTRY_COMPARE(b.nav->currentItem(), lista);
        // The save was the first request after the saved count and the list's query is the second.
        QVERIFY(b.attendiInvii(invii + 2));
        QCOMPARE(valore(b.inviate().last(), "ragSociale"), QStringLiteral("Rossi"));
        QCOMPARE(testo->property("text").toString(), QStringLiteral("Rossi"));
        QTRY_VERIFY(lista->isVisible());
        // Closes the browsing list, so that the picker part starts with the document editor above
        // the bottom entry.
        b.nav->popView();

        // Picker: the tap hands the row's record, with its kind, to the editor beneath.
        QVERIFY(b.nav->push(QStringLiteral("DettaglioFattAttiva")));
        auto* editor = qobject_cast<EditorChiamante*>(b.nav->currentItem());
        QVERIFY(editor);
        b.peer.enqueue(paginaContatti({ record(1), record(2) }));
        QVERIFY(b.nav->push(QStringLiteral("RubricaClientiLista"), { { "isSelectedEvent", true } }, true));
        auto* picker = qobject_cast<QQuickItem*>(b.nav->currentItem());
        QVERIFY(picker);
        // Waiting for the first row also waits for the query's answer to be shown.
        QTRY_VERIFY(riga(picker, 0) && riga(picker, 0)->isVisible());
        clic(riga(picker, 0));
        QCOMPARE(b.nav->currentItem(), editor);
        QCOMPARE(editor->ritorni.size(), 1);
        // Through the layout's function the map may arrive wrapped for the script engine: the
        // caller reads it as a map.
        QVERIFY(editor->ritorni.first().canConvert<QVariantMap>());
        // Row 0 holds record(1), extended with the kind of list as in the test without layouts.
        QVariantMap atteso = record(1);
        atteso.insert(QStringLiteral("tipologiaDati"), QStringLiteral("rubricaClienti"));
        QCOMPARE(editor->ritorni.first().toMap(), atteso);

        // The shell's back button over the picker: an empty object.
        b.peer.enqueue(paginaContatti({ record(1) }));
        QVERIFY(b.nav->push(QStringLiteral("RubricaClientiLista"), { { "isSelectedEvent", true } }, true));
        QTRY_VERIFY(b.nav->currentItem() && qobject_cast<QQuickItem*>(b.nav->currentItem())->isVisible());
        // This button belongs to the shell, so it is looked up from the window's root and not
        // inside the picker.
        clic(view.rootObject()->findChild<QQuickItem*>(QStringLiteral("bIndietro")));
        QCOMPARE(b.nav->currentItem(), editor);
        QCOMPARE(editor->ritorni.size(), 2);
        QCOMPARE(editor->ritorni.last().toMap(), QVariantMap());
    }
};

// Supplies a main function with an application object, whose event loop the network requests, the
// retried checks and the window depend on.
QTEST_MAIN(TestRubrica)
#include "tst_rubrica.moc"
