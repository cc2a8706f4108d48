/*
 * Drives the payment-method list and editor against a recorded network, checking both what they
 * send and what they make of the answers. Each test builds its own Banco, queues the answers in
 * the order the requests will come, acts on the screens and then compares the recorded requests,
 * the screen state, the messages and the session's methods. The answers are built from the same
 * Metodo values as the expectations, so the XML sent and the maps compared cannot drift apart. An
 * answer has to be queued before the action that asks for it, and held back when the test wants to
 * see the waiting state.
 */
#include "Avviso.h"
#include "BancoSchermi.h"
#include "Config.h"
#include "DettaglioFattAttiva.h"
#include "FixtureServer.h"
#include "Home.h"
#include "Menu.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "PagamentoDettaglio.h"
#include "PagamentoLista.h"
#include "QuilloraSmartphone.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <memory>

// The QML module is linked in statically, so its plugin has to be imported by name; the two drawn
// tests need it for "import Quillora".
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

namespace {
const QString kPath = QStringLiteral("/GestioneUtente.do");
const QString kAttenzione = QStringLiteral("Attenzione: ");
// The text a new method starts with, compared character by character, line breaks included.
const QString kTemplate = QStringLiteral("Pagamento da bonificare su:\nIntesto a:\nIndirizzo:\nIBAN:");

// A method as the service sends it; the bench's profile id is "7".
struct Metodo {
    QString data;
    QString label;
    QString testo;
    bool isDefault = false;
    QString owner = QStringLiteral("7"); // null: no owner element at all
};

QString metodiXml(const QList<Metodo>& metodi)
{
    QString xml;
    for (const Metodo& m : metodi) {
        // The four values go into one arg() call, which replaces the places in a single pass, so a
        // "%1" inside a label or text would stay as it is. Label and text are escaped because they
        // may hold markup characters, such as the "& C." in saveSendsAndRefreshesTheSession.
        xml += QStringLiteral("<modalitaPagamento><data>%1</data><label>%2</label><testo>%3</testo>"
                              "<isDefault>%4</isDefault>")
                   .arg(m.data, m.label.toHtmlEscaped(), m.testo.toHtmlEscaped(),
                       m.isDefault ? QStringLiteral("true") : QStringLiteral("false"));
        // The test is isNull() and not isEmpty(): an empty but non-null owner would still be sent
        // as an empty element, which is a different case from having no owner.
        if (!m.owner.isNull())
            xml += QStringLiteral("<owner>%1</owner>").arg(m.owner);
        xml += QStringLiteral("</modalitaPagamento>");
    }
    return xml;
}

// The answer of all three actions: the methods, after a save or deletion with idSaved first.
QByteArray risposta(const QList<Metodo>& metodi, const QString& idSaved = QString())
{
    // A null idSaved leaves the element out, as in the answer to a query. The "no saved id" row of
    // refusedSaveKeepsTheInput uses the same default to get a save's answer without its id.
    const QString saved = idSaved.isNull() ? QString() : QStringLiteral("<idSaved>%1</idSaved>").arg(idSaved);
    return FixtureServer::envelope(Config::ACTION_UT_MP_LIST, {}, saved + metodiXml(metodi));
}

// The default method, owned by the bench's profile. Its text has two lines on purpose:
// drawnListFromTheMenu checks how the break is shown in a row.
const Metodo kBonifico { "3", "Bonifico bancario", "Pagamento a mezzo bonifico\nIBAN: IT60X0542811101000000123456",
    true };
const Metodo kContanti { "4", "Contanti", "Pagamento in contanti" };
// The one constant with a foreign owner, "55" against the profile's "7", so it is the read-only
// case wherever it is used.
const Metodo kCondiviso { "9", "Carta dello studio", "Carta di credito", false, "55" };

// The map the list is expected to hold for a method, and also what the editor is opened with.
// isDefault is the string "true" or "false", not a bool, and a null owner leaves the key out
// altogether; both matter because listAndOpen compares whole maps.
QVariantMap record(const Metodo& m)
{
    QVariantMap r { { "data", m.data }, { "label", m.label }, { "testo", m.testo },
        { "isDefault", m.isDefault ? "true" : "false" } };
    if (!m.owner.isNull())
        r.insert("owner", m.owner);
    return r;
}

// Reduces a list of methods to its labels, in order, so that one comparison covers count, order
// and identity.
QStringList etichette(const QVariantList& lista)
{
    QStringList out;
    for (const QVariant& v : lista)
        out.append(v.toMap().value("label").toString());
    return out;
}
} // namespace

// The payment methods: the list and its editor on the recording network, each request as the
// service's note has it and each answer through the session's list of methods.
class TestPagamenti : public QObject {
    Q_OBJECT

    struct Banco : BancoSchermi {
        // The methods have to be in the sign-in answer, so the profile goes to the base before
        // accesso() is called, and the screens are set up only if that succeeds. A QVERIFY in here
        // would leave the constructor but not the test, so each test checks accesso() itself.
        explicit Banco(const QList<Metodo>& sessione = { kBonifico, kContanti })
            : BancoSchermi(profilo(sessione))
        {
            if (accesso())
                conSchermi();
        }
        // Static because it runs inside the base's initialiser, before this object's own part
        // exists.
        static Profilo profilo(const QList<Metodo>& sessione)
        {
            Profilo p;
            p.accessoExtra = metodiXml(sessione);
            return p;
        }
        // Only the requests to the payment path count. The numbers in the tests therefore start
        // from zero after sign-in, which otherOwnersMethodIsReadOnly relies on with isEmpty(). The
        // qualified call is needed because this name hides the base's.
        [[nodiscard]] QList<ReteRegistrata::Inviata> inviate() const { return BancoSchermi::inviate(kPath); }
        // Waits for at least n requests, not exactly n, and keeps the event loop running
        // meanwhile. Where one request too many would be an error, the tests compare
        // inviate().size() as well.
        [[nodiscard]] bool attendiInvii(qsizetype n) const
        {
            return QTest::qWaitFor([&] { return inviate().size() >= n; }, 5000);
        }
        // Null when the current screen is of another type, so a test checks the result before
        // using it, and the check also proves which screen is on top.
        template <class T> [[nodiscard]] T* cima() const { return qobject_cast<T*>(nav->currentItem()); }
        [[nodiscard]] QVariantList sessione() const { return app->session()->pagamenti(); }

        // The list pushed and answered with `metodi`; the list, or null.
        PagamentoLista* apriLista(const QList<Metodo>& metodi)
        {
            rete.accoda(risposta(metodi));
            // Counted before the push, so the wait below looks for the list's own query even if
            // others were sent earlier.
            const qsizetype prima = inviate().size();
            if (!nav->push(QStringLiteral("PagamentoLista"), {}, true))
                return nullptr;
            auto* lista = cima<PagamentoLista>();
            // Both waits are needed: the request being sent does not mean that its answer has been
            // handled, and callers use the rows straight away.
            if (!lista || !attendiInvii(prima + 1)
                || !QTest::qWaitFor([&] { return lista->state() == PagamentoLista::STATO_LISTA; }, 5000))
                return nullptr;
            return lista;
        }
        // The editor on a method, as the list's row hands it over.
        PagamentoDettaglio* apriMetodo(const Metodo& m)
        {
            if (!nav->push(QStringLiteral("PagamentoDettaglio"), record(m), true))
                return nullptr;
            return cima<PagamentoDettaglio>();
        }
    };

private slots:
    // Runs once before the tests, since the style has to be chosen before any QML using the
    // controls is loaded.
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Material")); }

    // The list asks for the methods, waits with its indicator, shows every method the answer
    // carries (one as a list of one, none as an empty list); a row opens that method, the add
    // button a new one with the bank-transfer template.
    void listAndOpen_data()
    {
        QTest::addColumn<QList<Metodo>>("metodi");
        QTest::newRow("none") << QList<Metodo> {};
        QTest::newRow("one") << QList<Metodo> { kContanti };
        QTest::newRow("several, one of another owner") << QList<Metodo> { kBonifico, kContanti, kCondiviso };
    }
    void listAndOpen()
    {
        QFETCH(QList<Metodo>, metodi);
        Banco b;
        QVERIFY(b.accesso());
        // The answer is held until rilascia(), otherwise the waiting state checked below could be
        // over before the test looks at it.
        b.rete.accoda(ReteRegistrata::trattenuto(risposta(metodi)));
        QVERIFY(b.nav->push(QStringLiteral("PagamentoLista"), {}, true));
        auto* lista = b.cima<PagamentoLista>();
        QVERIFY(lista);
        QVERIFY(b.attendiInvii(1));
        QCOMPARE(lista->state(), Schermata::STATO_ATTESA);
        const ReteRegistrata::Inviata q = b.inviate().constLast();
        QCOMPARE(q.azione(), QStringLiteral("UT60.03"));
        // Token and user id come from the session. The user id is "u7" while the profile id is
        // "7"; the owner rule compares with the latter.
        QCOMPARE(q.valore("token"), QStringLiteral("tok-7"));
        QCOMPARE(q.valore("idUtenteInLavorazione"), QStringLiteral("u7"));
        QVERIFY(!q.contiene("idModPagamento"));
        b.rete.rilascia();
        QTRY_COMPARE(lista->state(), PagamentoLista::STATO_LISTA);
        QCOMPARE(b.messaggi(), QStringList());

        QCOMPARE(lista->lista().size(), metodi.size());
        for (qsizetype i = 0; i < metodi.size(); ++i) {
            // Whole maps are compared, so a key lost or added on the way from the XML fails too,
            // not only a wrong value.
            QCOMPARE(lista->lista().at(i).toMap(), record(metodi[i]));
            QCOMPARE(lista->soloLettura(int(i)), metodi[i].owner != QLatin1String("7"));
        }

        if (!metodi.isEmpty()) {
            // The last row gives both sides of the owner rule: with three methods it is row 2, the
            // shared card with owner "55", which opens read-only; with one it is row 0,
            // "Contanti", which opens editable.
            const int riga = int(metodi.size()) - 1;
            lista->listChangeHandler(riga);
            auto* dettaglio = b.cima<PagamentoDettaglio>();
            QVERIFY(dettaglio);
            QCOMPARE(dettaglio->state(), PagamentoDettaglio::STATO_FORM);
            QCOMPARE(dettaglio->descrizione(), metodi[riga].label);
            QCOMPARE(dettaglio->testo(), metodi[riga].testo);
            QCOMPARE(dettaglio->id_mod(), metodi[riga].data);
            QCOMPARE(dettaglio->soloLettura(), lista->soloLettura(riga));
            QVERIFY(!dettaglio->modificheNonSalvate());
            // The list is discarded under the editor and asks afresh when it is back.
            b.rete.accoda(risposta(metodi));
            b.nav->popView();
            // Taken again from the navigator, because the pointer held before the editor was
            // opened belongs to the discarded list.
            lista = b.cima<PagamentoLista>();
            QVERIFY(lista);
            QVERIFY(b.attendiInvii(2));
            QTRY_COMPARE(lista->state(), PagamentoLista::STATO_LISTA);
        }

        lista->nuovo();
        auto* nuovo = b.cima<PagamentoDettaglio>();
        QVERIFY(nuovo);
        QCOMPARE(nuovo->descrizione(), QString());
        QCOMPARE(nuovo->testo(), kTemplate);
        QCOMPARE(nuovo->id_mod(), QString());
        QVERIFY(!nuovo->soloLettura());
        QVERIFY(nuovo->salvabile());
        // Without an id there is nothing to delete; saveSendsAndRefreshesTheSession checks that
        // this turns true once a save has brought one.
        QVERIFY(!nuovo->cancellabile());
        // The template counts as the starting point, so leaving a new method untouched must not
        // ask about changes.
        QVERIFY(!nuovo->modificheNonSalvate());
        // Opening sends nothing: the editor has all it shows.
        QCOMPARE(b.inviate().size(), metodi.isEmpty() ? 1 : 2);
    }

    // A failed query shows the list, empty, and the failure through the shared path.
    void failedListShowsItsMessage_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("refused") << 200
                                 << FixtureServer::envelope(
                                        "-1", QStringLiteral("Sessione non valida o scaduta: accedere di nuovo."))
                                 << QStringLiteral("Sessione non valida o scaduta: accedere di nuovo.");
        // Status 0 with an empty body stands for no answer at all and has its own message, apart
        // from an HTTP error.
        QTest::newRow("unreachable") << 0 << QByteArray() << Config::MSG_IRRAGGIUNGIBILE;
        QTest::newRow("HTTP error") << 500 << QByteArray("guasto") << Config::MSG_000;
        // A well-formed answer with status 200 but for another action must not be taken as an
        // empty list without a word.
        QTest::newRow("another code") << 200 << FixtureServer::envelope(Config::ACTION_CO_SHOW) << Config::MSG_000;
    }
    void failedListShowsItsMessage()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, corpo);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.accesso());
        b.rete.accoda(ReteRegistrata::risposta(status, corpo));
        QVERIFY(b.nav->push(QStringLiteral("PagamentoLista"), {}, true));
        auto* lista = b.cima<PagamentoLista>();
        QVERIFY(lista);
        QTRY_COMPARE(lista->state(), PagamentoLista::STATO_LISTA);
        // The comparison is with the full list of messages, so a second box for the same failure
        // would fail the test. The service's own text is shown as it came for the refusal; the
        // other rows expect fixed messages.
        QCOMPARE(b.messaggi(), QStringList { kAttenzione + messaggio });
        QVERIFY(lista->lista().isEmpty());
    }

    // A new method's first save sends its name and text without an id, with the waiter up; the
    // answer's methods become the session's at once (a new invoice preselects the new default),
    // the id goes into the form, the notice shows and the editor stays; the next save updates
    // the same method.
    void saveSendsAndRefreshesTheSession()
    {
        Banco b;
        QVERIFY(b.accesso());
        // Pushed with an empty map, which opens the editor on a new method.
        QVERIFY(b.nav->push(QStringLiteral("PagamentoDettaglio"), {}, true));
        auto* e = b.cima<PagamentoDettaglio>();
        QVERIFY(e);
        // setProperty() with an undeclared name would only add a dynamic property, so a renamed
        // property is not noticed here; the values compared in the request below are what catches
        // it.
        e->setProperty("descrizione", QStringLiteral("Bonifico a 60 giorni"));
        e->setProperty("testo", QStringLiteral("IBAN: IT02A0301503200000003517230 & C."));
        e->setProperty("isDefault", true);
        QVERIFY(e->modificheNonSalvate());

        const Metodo nuovo { "12", "Bonifico a 60 giorni", "IBAN: IT02A0301503200000003517230 & C.", true };
        // The old default loses its flag in the answer, so that the new method is the only default
        // and the invoice at the end can preselect just one.
        Metodo bonifico = kBonifico;
        bonifico.isDefault = false;
        // Held back so that the waiter, and the session still unchanged, can be seen between the
        // request and its answer.
        b.rete.accoda(ReteRegistrata::trattenuto(risposta({ bonifico, kContanti, nuovo }, "12")));
        e->salva();
        QVERIFY(b.attendiInvii(1));
        QVERIFY(b.waiter());
        ReteRegistrata::Inviata q = b.inviate().constLast();
        QCOMPARE(q.azione(), QStringLiteral("UT60.01"));
        // The missing id is what marks the save as a new method; the second save below must carry
        // "12".
        QVERIFY(!q.contiene("idModPagamento"));
        QCOMPARE(q.valore("descrizione"), QStringLiteral("Bonifico a 60 giorni"));
        QCOMPARE(q.valore("testo"), QStringLiteral("IBAN: IT02A0301503200000003517230 & C."));
        QCOMPARE(q.valore("isDefault"), QStringLiteral("true"));
        QCOMPARE(q.valore("token"), QStringLiteral("tok-7"));
        // Still the two methods from sign-in: the session follows the answer, not what was typed.
        QCOMPARE(etichette(b.sessione()), (QStringList { "Bonifico bancario", "Contanti" }));
        b.rete.rilascia();
        QVERIFY(b.inQuiete());

        // Success is told by the notice alone, without a message box to close.
        QCOMPARE(b.messaggi(), QStringList());
        QVERIFY(b.app->nav()->avviso()->visibile());
        QCOMPARE(e->id_mod(), QStringLiteral("12"));
        QVERIFY(e->cancellabile());
        // Already the default: switching it off here would change nothing at the service.
        QVERIFY(!e->defaultModificabile());
        QVERIFY(!e->modificheNonSalvate());
        // The same object, not just the same type: a save must not close the editor and open
        // another.
        QCOMPARE(b.cima<PagamentoDettaglio>(), e);
        QCOMPARE(etichette(b.sessione()), (QStringList { "Bonifico bancario", "Contanti", "Bonifico a 60 giorni" }));

        e->setProperty("testo", QStringLiteral("IBAN: IT02A0301503200000003517230"));
        // Only the request is checked for this save, so the answer can repeat the methods of the
        // first one.
        b.rete.accoda(risposta({ bonifico, kContanti, nuovo }, "12"));
        e->salva();
        QVERIFY(b.attendiInvii(2));
        QVERIFY(b.inQuiete());
        q = b.inviate().constLast();
        QCOMPARE(q.valore("idModPagamento"), QStringLiteral("12"));
        QCOMPARE(q.valore("testo"), QStringLiteral("IBAN: IT02A0301503200000003517230"));

        // A new invoice opened now offers and preselects the new default.
        b.rete.accoda(FixtureServer::envelope(
            Config::ACTION_FA_NUMERO, {}, QStringLiteral("<fattura><numero>8</numero></fattura>")));
        QVERIFY(b.nav->push(QStringLiteral("DettaglioFattAttiva"), { { "isProforma", "false" } }, true));
        auto* fattura = b.cima<DettaglioFattAttiva>();
        QVERIFY(fattura);
        // Retried because the invoice screen gets its number from the network first. The "12" can
        // only come from the session as the save left it.
        QTRY_COMPARE(fattura->idPagamento(), QStringLiteral("12"));
        QCOMPARE(fattura->desPagamento(), QStringLiteral("Bonifico a 60 giorni"));
    }

    // A refused or failed save shows its message and keeps the form as typed, the id it had and
    // the session's methods; the user's Back would still ask about the changes.
    void refusedSaveKeepsTheInput_data()
    {
        QTest::addColumn<QByteArray>("corpo");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("refused") << FixtureServer::envelope(
            "-1", QStringLiteral("Il campo 'Descrizione' è obbligatorio"))
                                 << 200 << QStringLiteral("Il campo 'Descrizione' è obbligatorio");
        QTest::newRow("unreachable") << QByteArray() << 0 << Config::MSG_IRRAGGIUNGIBILE;
        QTest::newRow("another code") << FixtureServer::envelope(Config::ACTION_UT_LOAD) << 200 << Config::MSG_000;
        // The answer is a good list of methods but names no saved id, so it counts as a failure
        // with the general message.
        QTest::newRow("no saved id") << risposta({ kBonifico }) << 200 << Config::MSG_000;
    }
    void refusedSaveKeepsTheInput()
    {
        QFETCH(QByteArray, corpo);
        QFETCH(int, status);
        QFETCH(QString, messaggio);
        Banco b;
        QVERIFY(b.accesso());
        // The editor is opened directly, without a list under it, so the save is the first request
        // counted.
        PagamentoDettaglio* e = b.apriMetodo(kContanti);
        QVERIFY(e);
        // An emptied name does not stop the save from being sent: the refusal in the first row
        // comes with the answer.
        e->setProperty("descrizione", QString());
        e->setProperty("testo", QStringLiteral("Contanti alla consegna"));
        // A copy of the session's methods as they were, to compare with after the failure.
        const QVariantList prima = b.sessione();

        b.rete.accoda(ReteRegistrata::risposta(status, corpo));
        e->salva();
        QVERIFY(b.attendiInvii(1));
        QVERIFY(b.inQuiete());
        QCOMPARE(b.inviate().constLast().valore("idModPagamento"), QStringLiteral("4"));
        QCOMPARE(b.messaggi(), QStringList { kAttenzione + messaggio });
        QVERIFY(!b.app->nav()->avviso()->visibile());
        QCOMPARE(b.cima<PagamentoDettaglio>(), e);
        QCOMPARE(e->descrizione(), QString());
        QCOMPARE(e->testo(), QStringLiteral("Contanti alla consegna"));
        QCOMPARE(e->id_mod(), QStringLiteral("4"));
        QVERIFY(e->modificheNonSalvate());
        // The "no saved id" row is left out of this comparison, since its answer does carry a list
        // of methods.
        if (corpo != risposta({ kBonifico }))
            QCOMPARE(b.sessione(), prima);
    }

    // Deleting asks first: "No" sends nothing; "Sì" sends the id, the session drops the method
    // and the list is back, asked afresh; a refused deletion keeps the editor.
    void deleteAsksThenDeletes_data()
    {
        QTest::addColumn<QString>("bottone");
        QTest::addColumn<bool>("accettata");
        QTest::newRow("no") << "noBtn" << false;
        QTest::newRow("yes") << "yesBtn" << true;
        // For "no" the second column plays no part, as the test returns before any answer is
        // needed.
        QTest::newRow("yes, refused") << "yesBtn" << false;
    }
    void deleteAsksThenDeletes()
    {
        QFETCH(QString, bottone);
        QFETCH(bool, accettata);
        Banco b;
        QVERIFY(b.accesso());
        // The list's own query is request 1, so the deletion is request 2 and the query of the
        // returning list request 3. The indexes below depend on this.
        PagamentoLista* lista = b.apriLista({ kBonifico, kContanti });
        QVERIFY(lista);
        // Row 1 is "Contanti", id "4", the id expected in the deletion.
        lista->listChangeHandler(1);
        auto* e = b.cima<PagamentoDettaglio>();
        QVERIFY(e && e->cancellabile());

        // The actions are opened first so the test can see that cancella() closes them before the
        // question appears.
        e->setAzioniAperte(true);
        e->cancella();
        QVERIFY(!e->azioniAperte());
        MessageBox* domanda = b.box();
        QVERIFY(domanda);
        QCOMPARE(domanda->type(), MessageBox::MB_YESNO);
        QCOMPARE(domanda->title(), QStringLiteral("Attenzione"));
        QCOMPARE(domanda->message(), QStringLiteral("Vuoi procedere con la cancellazione?"));
        QCOMPARE(b.inviate().size(), 1);

        const bool si = bottone == QLatin1String("yesBtn");
        if (si) {
            // The answers are used in the order they are queued: the deletion's first, then the
            // list's. The second has to be there before the button is pressed, because the list
            // asks by itself as soon as it is back.
            b.rete.accoda(accettata
                    ? risposta({ kBonifico }, "4")
                    : FixtureServer::envelope("-1", QStringLiteral("Modalità di pagamento non trovata.")));
            if (accettata)
                b.rete.accoda(risposta({ kBonifico }));
        }
        domanda->press(bottone);
        if (!si) {
            // Nothing happening cannot be waited for as a condition, so a short pause gives a
            // wrongly sent request time to show up.
            QTest::qWait(50);
            QCOMPARE(b.inviate().size(), 1);
            QCOMPARE(b.cima<PagamentoDettaglio>(), e);
            QVERIFY(!e->cancelCammand());
            return;
        }
        QVERIFY(b.attendiInvii(2));
        // Taken by index and not as the last one: after an accepted deletion the list's query may
        // already have followed it.
        const ReteRegistrata::Inviata q = b.inviate().at(1);
        QCOMPARE(q.azione(), QStringLiteral("UT60.02"));
        QCOMPARE(q.valore("idModPagamento"), QStringLiteral("4"));
        // A deletion carries the id without the form's fields.
        QVERIFY(!q.contiene("descrizione"));
        if (!accettata) {
            QVERIFY(b.inQuiete());
            QCOMPARE(b.messaggi(), QStringList { kAttenzione + "Modalità di pagamento non trovata." });
            QCOMPARE(b.cima<PagamentoDettaglio>(), e);
            QVERIFY(!e->cancelCammand());
            QCOMPARE(etichette(b.sessione()), (QStringList { "Bonifico bancario", "Contanti" }));
            return;
        }
        QVERIFY(b.attendiInvii(3));
        QCOMPARE(b.inviate().at(2).azione(), QStringLiteral("UT60.03"));
        // This is the list that came back, not the one opened at the start, so the pointer is
        // renewed.
        lista = b.cima<PagamentoLista>();
        QVERIFY(lista);
        QTRY_COMPARE(lista->state(), PagamentoLista::STATO_LISTA);
        QCOMPARE(etichette(lista->lista()), QStringList { "Bonifico bancario" });
        QCOMPARE(etichette(b.sessione()), QStringList { "Bonifico bancario" });
        QCOMPARE(b.messaggi(), QStringList());
    }

    // The owner rule: a method of another profile (or of none named) opens read-only, and neither
    // a save nor a deletion can be sent for it; the user's own opens editable.
    void otherOwnersMethodIsReadOnly_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("soloLettura");
        QTest::newRow("another profile") << "55" << true;
        QTest::newRow("no owner") << QString() << true;
        // "u7" is the user id sent with the requests. It must not count as ownership, though it
        // belongs to the same user, because only the profile id "7" does.
        QTest::newRow("the user id, not the profile id") << "u7" << true;
        QTest::newRow("own") << "7" << false;
    }
    void otherOwnersMethodIsReadOnly()
    {
        QFETCH(QString, owner);
        QFETCH(bool, soloLettura);
        Banco b;
        QVERIFY(b.accesso());
        Metodo m = kCondiviso;
        m.owner = owner;
        PagamentoDettaglio* e = b.apriMetodo(m);
        QVERIFY(e);
        QCOMPARE(e->soloLettura(), soloLettura);
        QCOMPARE(e->salvabile(), !soloLettura);
        QCOMPARE(e->cancellabile(), !soloLettura);
        QCOMPARE(e->defaultModificabile(), !soloLettura);
        if (!soloLettura)
            return;
        // The calls are made directly, past the controls that would be disabled, to show that the
        // editor itself refuses them.
        e->setProperty("descrizione", QStringLiteral("Cambiata"));
        e->salva();
        e->cancella();
        QTest::qWait(50);
        QVERIFY(b.inviate().isEmpty());
        // A deletion that is not allowed must stop before the question, not only before the
        // request.
        QCOMPARE(b.app->messageBoxes()->count(), 0);
    }

    // The menu's entry opens the list; drawn, its rows say which method is the default and which
    // can only be read, and a row and the add button open the editor through the accessibility
    // tree.
    void drawnListFromTheMenu()
    {
        Banco b;
        QVERIFY(b.accesso());
        b.rete.accoda(risposta({ kBonifico, kCondiviso }));
        // The menu takes a dotted path; the screen opened is named by its last part, as the next
        // line checks.
        b.app->nav()->menu()->visualizzaPagina(QStringLiteral("views.configurazione.pagamento.PagamentoLista"));
        QCOMPARE(b.nav->currentName(), QStringLiteral("PagamentoLista"));
        QVERIFY(b.attendiInvii(1));
        QCOMPARE(b.inviate().constLast().azione(), QStringLiteral("UT60.03"));

        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Quillora\nPagamentoLista {}\n", QUrl(QStringLiteral("qrc:/tst/Lista.qml")));
        // A second list is made apart from the navigator but on the same app, so it shares its
        // session and network. The app is given as an initial property to be there before the
        // component completes. The pointer keeps ownership of the item: setParentItem() below
        // makes only a visual parent.
        std::unique_ptr<QObject> radice(component.createWithInitialProperties(
            { { "app", QVariant::fromValue(b.app.get()) } }, engine.rootContext()));
        QVERIFY2(radice, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(390, 700);
        auto* vista = qobject_cast<QQuickItem*>(radice.get());
        vista->setParentItem(window.contentItem());
        vista->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        b.rete.accoda(ReteRegistrata::trattenuto(risposta({ kBonifico, kCondiviso })));
        // No navigator shows this view, so init() is called by hand. Its query is request 2, after
        // the one from the menu's list.
        QVERIFY(QMetaObject::invokeMethod(vista, "init"));
        QVERIFY(b.attendiInvii(2));
        const auto item = [&](const char* nome) { return vista->findChild<QQuickItem*>(QString::fromLatin1(nome)); };
        QVERIFY(item("attesa")->isVisible());
        // The list waits with its own indicator and leaves the app's waiter down.
        QVERIFY(!b.waiter());
        b.rete.rilascia();
        QTRY_VERIFY(!item("attesa")->isVisible());

        auto* elenco = item("elenco");
        QVERIFY(elenco && elenco->isVisible());
        QTRY_COMPARE(elenco->property("count").toInt(), 2);
        QStringList nomi;
        QList<QQuickItem*> righe;
        // The content item may hold children that are not rows, so only those with the list item
        // role are kept. Their order is not bound to the order on screen, hence the sort by y.
        for (QQuickItem* figlio : elenco->property("contentItem").value<QQuickItem*>()->childItems()) {
            QAccessibleInterface* voce = QAccessible::queryAccessibleInterface(figlio);
            if (voce && voce->role() == QAccessible::ListItem)
                righe.append(figlio);
        }
        std::sort(righe.begin(), righe.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        for (QQuickItem* riga : righe)
            nomi.append(QAccessible::queryAccessibleInterface(riga)->text(QAccessible::Name));
        QCOMPARE(nomi,
            (QStringList { QStringLiteral("Bonifico bancario, predefinita"),
                QStringLiteral("Carta dello studio, sola lettura") }));
        // The line break in the method's text is shown as " · ", which keeps the description on
        // one line.
        QCOMPARE(QAccessible::queryAccessibleInterface(righe.first())->text(QAccessible::Description),
            QStringLiteral("Pagamento a mezzo bonifico · IBAN: IT60X0542811101000000123456"));

        // The last row is the shared card, id "9". The press acts on the app's navigator, so the
        // editor is found on top there and not in this window.
        QAccessible::queryAccessibleInterface(righe.last())
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        auto* dettaglio = b.cima<PagamentoDettaglio>();
        QVERIFY(dettaglio);
        QCOMPARE(dettaglio->id_mod(), QStringLiteral("9"));
        QVERIFY(dettaglio->soloLettura());
        // The menu's list under it is built again and asks afresh.
        b.rete.accoda(risposta({ kBonifico, kCondiviso }));
        b.nav->popView();
        QVERIFY(b.attendiInvii(3));

        // The drawn view is not on the navigator, so it is still there after the pop and its
        // button can be used.
        QQuickItem* nuovo = item("bNuovo");
        QVERIFY(nuovo && nuovo->isVisible());
        QAccessibleInterface* bottone = QAccessible::queryAccessibleInterface(nuovo);
        QCOMPARE(bottone->text(QAccessible::Name), QStringLiteral("Nuova modalità di pagamento"));
        bottone->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        dettaglio = b.cima<PagamentoDettaglio>();
        QVERIFY(dettaglio);
        QCOMPARE(dettaglio->id_mod(), QString());
        QCOMPARE(dettaglio->testo(), kTemplate);
    }

    // The drawn editor: the fields, the notice and the actions as the owner rule has them, each
    // control with its accessible name; the actions drop-down's save sends what the field shows.
    void drawnEditor_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::newRow("own") << "7";
        QTest::newRow("another owner") << "55";
    }
    void drawnEditor()
    {
        QFETCH(QString, owner);
        const bool soloLettura = owner != QLatin1String("7");
        Banco b;
        QVERIFY(b.accesso());
        Metodo m = kCondiviso;
        m.owner = owner;
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import Quillora\nPagamentoDettaglio {}\n", QUrl(QStringLiteral("qrc:/tst/Vista.qml")));
        // The record goes in as "dati", the same map the navigator would hand over, so the editor
        // has its method before init() is called.
        std::unique_ptr<QObject> radice(component.createWithInitialProperties(
            { { "app", QVariant::fromValue(b.app.get()) }, { "dati", record(m) } }, engine.rootContext()));
        QVERIFY2(radice, qPrintable(component.errorString()));
        QQuickWindow window;
        window.resize(390, 700);
        auto* vista = qobject_cast<QQuickItem*>(radice.get());
        vista->setParentItem(window.contentItem());
        vista->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QMetaObject::invokeMethod(vista, "init"));

        const auto item = [&](const char* nome) { return vista->findChild<QQuickItem*>(QString::fromLatin1(nome)); };
        QQuickItem* descrizione = item("descrizione");
        QQuickItem* testo = item("testo");
        QQuickItem* predefinita = item("isDefault");
        QQuickItem* myCB = item("myCB");
        QVERIFY(descrizione && testo && predefinita && myCB);
        QTRY_COMPARE(descrizione->property("text").toString(), m.label);
        QCOMPARE(testo->property("text").toString(), m.testo);
        for (QQuickItem* campo : { descrizione, testo, predefinita })
            QCOMPARE(campo->isEnabled(), !soloLettura);
        QCOMPARE(item("msgText")->isVisible(), soloLettura);
        QCOMPARE(item("msgLine")->isVisible(), soloLettura);
        QCOMPARE(myCB->isVisible(), !soloLettura);
        if (soloLettura) {
            // The height is checked besides the visibility, since a notice could be visible and
            // yet squeezed to nothing.
            QVERIFY(item("msgText")->height() >= 40);
            QCOMPARE(item("msgText")->property("text").toString(), PagamentoDettaglio::MSG_SOLO_LETTURA);
            return;
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(myCB)->text(QAccessible::Name), QStringLiteral("Azioni"));
        QCOMPARE(QAccessible::queryAccessibleInterface(predefinita)->text(QAccessible::Name),
            QStringLiteral("Predefinita nei nuovi documenti"));
        QCOMPARE(QAccessible::queryAccessibleInterface(testo)->text(QAccessible::Name), QStringLiteral("Testo"));

        // The name written in the field travels with the save pressed in the drop-down.
        descrizione->setProperty("text", QStringLiteral("Carta aziendale"));
        b.rete.accoda(risposta({ m }, m.data));
        // The point (5, 5) lies inside the control and is mapped to the scene, because
        // mouseClick() wants window coordinates.
        QTest::mouseClick(&window, Qt::LeftButton, {}, myCB->mapToScene(QPointF(5, 5)).toPoint());
        QQuickItem* salva = item("bSalva");
        QTRY_VERIFY(salva && salva->isVisible());
        QAccessibleInterface* voce = QAccessible::queryAccessibleInterface(salva);
        QCOMPARE(voce->text(QAccessible::Name), QStringLiteral("Salva"));
        voce->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(b.attendiInvii(1));
        // The new name was set on the text field and not on the editor, so finding it in the
        // request proves that the field writes back before the save.
        QCOMPARE(b.inviate().constLast().valore("descrizione"), QStringLiteral("Carta aziendale"));
        QCOMPARE(b.inviate().constLast().valore("idModPagamento"), m.data);
    }
};

// The test class is declared in a .cpp, so its moc file is included here at the end, after the
// declaration it refers to.
QTEST_MAIN(TestPagamenti)
#include "tst_pagamenti.moc"
