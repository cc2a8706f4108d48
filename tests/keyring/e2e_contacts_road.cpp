/*
 * Runs the customer and supplier lists, the contact editor and the supplier picker inside real app
 * objects that talk to one service process. Each test gets its app from nuovoUtente, which
 * installs a factory on the content stack, then registers an account and waits for the signed-in
 * state. The helpers then act as a user would: they push a list, open or create a row, save or
 * delete, and wait for the stack to return to the list and for the list to stop being busy. The
 * service, the keystore and the network manager are shared by all apps, so accounts and contacts
 * from one test still exist in the next. initTestCase must therefore start the service and empty
 * the keystore before any app is built.
 */
#include "Config.h"
#include "Home.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "RigheModel.h"
#include "RubricaClientiLista.h"
#include "RubricaDettaglio.h"
#include "RubricaFornitoriLista.h"
#include "ServiceProcess.h"
#include "Settings.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// A document editor as the content stack sees one: kept alive while covered, it records each
// object a picker hands back to it.
class EditorChiamante : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    Q_INVOKABLE void init() { }
    // Invokable through the meta-object by name, so whoever hands the record back needs no
    // knowledge of this class.
    Q_INVOKABLE void gestioneRitornoVoceDettaglio(const QVariant& ritorno) { ritorni.append(ritorno); }

    // Appended to rather than overwritten, so a test can tell a single hand-back from a repeated
    // one.
    QVariantList ritorni;
};

// The address book end to end: the app's list and editor views against the real service process,
// for a user who registered and signed in through the app.
class TestContactsRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    // One process for the whole class: its accounts outlive each test, which is why every call to
    // nuovoUtente passes a user name and e-mail not used before.
    ServiceProcess service;
    // Every app gets the address of this one object, so a pair stored for one user is what the
    // next app finds when it starts.
    QtKeychainKeystore keystore;

    // A new user, registered through the app and signed in, with a content stack that builds the
    // address-book views by name.
    std::unique_ptr<QuilloraSmartphone> nuovoUtente(const QString& user, const QString& email)
    {
        Settings s;
        s.set(QStringLiteral("serviceUrl"), service.baseUrl());
        QuilloraSmartphone::Piattaforma p;
        p.keystore = &keystore;
        p.dispositivo = QStringLiteral("LINUX TEST");
        auto app = std::make_unique<QuilloraSmartphone>(s, &rete, p);
        // The lambdas below capture this raw pointer. It stays valid after the function returns,
        // because moving the unique_ptr to the caller does not move the app itself.
        QuilloraSmartphone* a = app.get();
        a->nav()->rightNav()->setFabbrica([a](const QString& nome, const QVariantMap& dati) -> QObject* {
            if (nome == QLatin1String("RubricaClientiLista") || nome == QLatin1String("RubricaFornitoriLista")) {
                // The two branches create different classes, and the conditional operator needs a
                // common type, so one of them is cast to the shared base.
                RubricaLista* lista = nome == QLatin1String("RubricaClientiLista")
                    ? static_cast<RubricaLista*>(new RubricaClientiLista(a, a))
                    : new RubricaFornitoriLista(a, a);
                // The push data goes in before the view is returned, so the stack receives a list
                // that already knows, for instance, that it is to act as a picker.
                lista->setDati(dati);
                return lista;
            }
            if (nome == QLatin1String("RubricaDettaglio")) {
                auto* dettaglio = new RubricaDettaglio(a);
                dettaglio->setDati(dati);
                dettaglio->setApp(a);
                return dettaglio;
            }
            // Stands in for the document editors: "DettaglioFattAttiva" matches, while
            // "RubricaDettaglio" does not start with the prefix and has been handled above.
            if (nome.startsWith(QLatin1String("Dettaglio")))
                return new EditorChiamante(a);
            // Any other name, "Empty" among them, yields a bare object, so navigation outside the
            // address book still has an item to show.
            return new QObject(a);
        });
        // Must follow setFabbrica, since the factory builds this item too. It is the bottom of the
        // stack, left in place when a test pops its list.
        a->nav()->rightNav()->push(QStringLiteral("Empty"));

        // The pair an earlier user left in the keystore signs in by itself: out first.
        a->start();
        // Either state may come first, depending on what the keystore holds. Failures are reported
        // as null because the QtTest check macros return without a value and so do not fit a
        // function with a result; the callers verify the pointer.
        if (!QTest::qWaitFor(
                [a] { return a->state() == QLatin1String("login") || a->state() == QLatin1String("application"); },
                15000))
            return nullptr;
        if (a->state() == QLatin1String("application")) {
            a->resetApp();
            if (!QTest::qWaitFor([a] { return a->state() == QLatin1String("login"); }, 15000))
                return nullptr;
        }
        chiudiBox(*a);
        // The registration below takes the first profession, and first() must not be called on an
        // empty list.
        if (a->session()->professione().isEmpty())
            return nullptr;
        a->vaiA(QStringLiteral("subscribe"));
        a->setProperty("nome", QStringLiteral("Giulia"));
        a->setProperty("cognome", QStringLiteral("Conti"));
        a->setProperty(
            "idProfessione", a->session()->professione().first().toMap().value(QStringLiteral("data")).toString());
        a->setProperty("email", email);
        a->setProperty("user2", user);
        a->setProperty("password2", QStringLiteral("Pass-per-") + user + QStringLiteral("-1"));
        // Registration completes asynchronously; its success is seen only as the change of state
        // awaited next, and a refusal ends as a timeout and a null result.
        a->registra();
        if (!QTest::qWaitFor([a] { return a->state() == QLatin1String("application"); }, 15000))
            return nullptr;
        chiudiBox(*a); // the prompt for the billing profile
        return app;
    }

    // Dismisses boxes from the top down, answering no to questions and okay to the rest. A wait
    // box stops it, with whatever lies beneath left in place. The loop ends only if each press
    // takes its box off the top.
    static void chiudiBox(QuilloraSmartphone& app)
    {
        while (MessageBox* box = app.messageBoxes()->top()) {
            if (box->type() == MessageBox::MB_WAIT)
                return;
            box->press(box->type() == MessageBox::MB_YESNO ? QStringLiteral("noBtn") : QStringLiteral("okayBtn"));
        }
    }

    static Navigatore* nav(const QuilloraSmartphone& app) { return app.nav()->rightNav(); }
    // Null when the top item is of another class, so a failed navigation shows up in the caller's
    // check. Asking for the base RubricaLista accepts both the customer and the supplier list.
    template <class T> static T* cima(const QuilloraSmartphone& app)
    {
        return qobject_cast<T*>(nav(app)->currentItem());
    }

    // The condition is tested before any waiting, so this is meaningful only if the list is
    // already busy when the call that starts a request returns. False means the request did not
    // end within 15 seconds.
    static bool attesa(const RubricaLista* lista)
    {
        return QTest::qWaitFor([lista] { return !lista->busy(); }, 15000);
    }

    // The names of the rows, in the list's order.
    static QStringList nomi(const RubricaLista* lista)
    {
        QStringList out;
        for (int i = 0; i < lista->lista()->count(); ++i)
            out.append(lista->lista()->testo(i, QStringLiteral("ragSociale")));
        return out;
    }

    // An empty text removes the filter and brings the whole list back, which the tests also use to
    // force a new fetch.
    static bool cerca(RubricaLista* lista, const QString& testo)
    {
        lista->setTestoRicerca(testo);
        lista->avviaRicerca();
        return attesa(lista);
    }

    // Saves the form on top and waits for the list beneath to show the address book again.
    static bool salvaETorna(QuilloraSmartphone& app, RubricaDettaglio* dettaglio, RubricaLista* lista)
    {
        // The two waits run in this order because the list beneath may be idle while the save is
        // still in progress. A refused save leaves the editor on top, so this returns false after
        // the timeout; tests that expect a refusal call salva directly.
        dettaglio->salva();
        return QTest::qWaitFor([&] { return nav(app)->currentItem() == lista; }, 15000) && attesa(lista);
    }

    static QString messaggio(const QuilloraSmartphone& app)
    {
        // A wait box counts as no message, so a test polling for a text keeps waiting until the
        // real answer replaces it.
        const MessageBox* box = app.messageBoxes()->top();
        return box && box->type() != MessageBox::MB_WAIT ? box->message() : QString();
    }

    // A new contact through the list's add button.
    static bool crea(QuilloraSmartphone& app, RubricaLista* lista, const QMap<QString, QString>& campi)
    {
        // A new contact has no record to load, so the form has to be ready at once; apri, by
        // contrast, must wait for it.
        lista->nuovoContatto();
        auto* dettaglio = cima<RubricaDettaglio>(app);
        if (!dettaglio || dettaglio->state() != RubricaDettaglio::STATO_FORM)
            return false;
        for (auto it = campi.cbegin(); it != campi.cend(); ++it)
            dettaglio->setCampo(it.key(), it.value());
        return salvaETorna(app, dettaglio, lista);
    }

    // Opens the row of that name and waits for the service's copy in the form.
    static RubricaDettaglio* apri(QuilloraSmartphone& app, RubricaLista* lista, const QString& nome)
    {
        // Exact match on the name; with duplicates the first row wins, and -1 for an absent name
        // becomes a null result.
        const int riga = int(nomi(lista).indexOf(nome));
        if (riga < 0)
            return nullptr;
        lista->listChangeHandler(riga);
        auto* dettaglio = cima<RubricaDettaglio>(app);
        // The editor is on top at once but reaches the form state only when the record has
        // arrived. Reading fields earlier would compare against an unfilled form.
        if (!dettaglio
            || !QTest::qWaitFor([dettaglio] { return dettaglio->state() == RubricaDettaglio::STATO_FORM; }, 15000))
            return nullptr;
        return dettaglio;
    }

    // Every field of the form, filled so that nothing is left to a default.
    static QMap<QString, QString> campiCompleti(const QString& ragSociale, const QString& email)
    {
        // The values include a slash, a plus sign, an accented letter and a line break, so
        // comparing them after the round trip also shows whether encoding and storage keep them
        // intact.
        return {
            { "ragSociale", ragSociale },
            { "riferimento", "Paola Ferri" },
            { "indirizzo", "Corso Francia 12/B" },
            { "cap", "10143" },
            { "citta", "Torino (TO)" },
            { "paese", "Italia" },
            { "piva", "IT01234567897" },
            { "codFiscale", "FRRPLA80A41L219P" },
            { "telefono", "011 7654321" },
            { "cellulare", "+39 347 1234567" },
            { "fax", "011 7654322" },
            { "email", email },
            { "web", "https://www.example.it/città" },
            { "nota", "Consegna al mattino.\nFattura elettronica: codice SDI M5UXCR1" },
        };
    }

    // Create, find by name and by e-mail, edit and delete, in one list of one kind.
    void ciclo(QuilloraSmartphone& app, const QString& vista, const QString& tipoId)
    {
        QVERIFY(nav(app)->push(vista, {}, true));
        auto* lista = cima<RubricaLista>(app);
        QVERIFY(lista);
        QVERIFY(attesa(lista));
        // The account is new when the first kind runs. On the second run one customer is still
        // stored, so a count of zero also shows that it does not appear among the suppliers.
        QCOMPARE(lista->lista()->count(), 0);

        // The surviving contact has a different name for each kind, so later checks can tell which
        // list a row came from.
        const QString primo = tipoId == QLatin1String("1") ? QStringLiteral("Rossi & Figli S.r.l.")
                                                           : QStringLiteral("Ferramenta Bianchi");
        const QString secondo = QStringLiteral("Verdi Impianti s.n.c.");
        const QMap<QString, QString> completi
            = campiCompleti(primo, QStringLiteral("amministrazione@primo.example.it"));
        QVERIFY(crea(app, lista, completi));
        // Only two fields are filled, which covers a sparse contact beside the complete one. For
        // tipoId "2" the address becomes fatture@verdi-2.example.it.
        QVERIFY(crea(app, lista,
            { { "ragSociale", secondo }, { "email", QStringLiteral("fatture@verdi-%1.example.it").arg(tipoId) } }));
        // Creation order and alphabetical order agree for these names, so the check does not say
        // which of the two the list uses.
        QCOMPARE(nomi(lista), (QStringList { primo, secondo }));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(lista->lista()->testo(i, QStringLiteral("tipoId")), tipoId);

        // By name, without regard to case; by e-mail, which is not in the name.
        QVERIFY(cerca(lista, primo.left(5).toUpper()));
        QCOMPARE(nomi(lista), QStringList { primo });
        QVERIFY(cerca(lista, QStringLiteral("fatture@verdi")));
        QCOMPARE(nomi(lista), QStringList { secondo });
        QVERIFY(cerca(lista, QStringLiteral("nessuno così")));
        QCOMPARE(nomi(lista), QStringList());

        // The service's copy fills every field; a change comes back in the list, which keeps the search.
        QVERIFY(cerca(lista, QString()));
        // Needs the unfiltered list from the line above: the previous search left no rows to open.
        RubricaDettaglio* dettaglio = apri(app, lista, primo);
        QVERIFY(dettaglio);
        QCOMPARE(dettaglio->tipoId(), tipoId);
        QVERIFY(!dettaglio->isNewContatto());
        for (auto it = completi.cbegin(); it != completi.cend(); ++it)
            QCOMPARE(dettaglio->campo(it.key()), it.value());
        nav(app)->popView(); // the back button: nothing saved
        // The comparison is by pointer: the list under the editor is the same object, so lista
        // stays usable. The old dettaglio pointer is not used after the pop and is replaced by the
        // next apri.
        QCOMPARE(nav(app)->currentItem(), lista);
        QVERIFY(attesa(lista));
        QVERIFY(cerca(lista, primo));
        dettaglio = apri(app, lista, primo);
        QVERIFY(dettaglio);
        // One field is changed, one is emptied and the rest are left alone. The row read back must
        // show the new phone, an empty fax rather than the old number, and the city untouched.
        dettaglio->setCampo(QStringLiteral("telefono"), QStringLiteral("011 0000000"));
        dettaglio->setCampo(QStringLiteral("fax"), QString());
        QVERIFY(salvaETorna(app, dettaglio, lista));
        QCOMPARE(lista->testoRicerca(), primo);
        QCOMPARE(nomi(lista), QStringList { primo });
        QCOMPARE(lista->lista()->testo(0, QStringLiteral("telefono")), QStringLiteral("011 0000000"));
        QCOMPARE(lista->lista()->testo(0, QStringLiteral("fax")), QString());
        QCOMPARE(lista->lista()->testo(0, QStringLiteral("citta")), QStringLiteral("Torino (TO)"));

        // Deleted after a yes; the search that found it finds nothing now.
        QVERIFY(cerca(lista, QStringLiteral("fatture@verdi")));
        dettaglio = apri(app, lista, secondo);
        QVERIFY(dettaglio);
        // Only raises the question, which must be there as soon as the call returns; the contact
        // goes after the yes.
        dettaglio->cancella();
        QVERIFY(app.messageBoxes()->top());
        QCOMPARE(app.messageBoxes()->top()->type(), MessageBox::MB_YESNO);
        app.messageBoxes()->top()->press(QStringLiteral("yesBtn"));
        // Deletion is asynchronous, and the editor leaves the stack only when it has succeeded, so
        // the top item is polled.
        QTRY_COMPARE_WITH_TIMEOUT(nav(app)->currentItem(), lista, 15000);
        QVERIFY(attesa(lista));
        QCOMPARE(nomi(lista), QStringList());
        // Without the filter, the other contact must still be there: the deletion removed one row
        // and no more.
        QVERIFY(cerca(lista, QString()));
        QCOMPARE(nomi(lista), QStringList { primo });
        QCOMPARE(messaggio(app), QString());
        // Takes the list off so the next run starts from the same bottom item. The first contact
        // stays stored on purpose: addressBookOfOneUser looks for it later.
        nav(app)->popView();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.error()));
        // The spy is attached before the call so the signal cannot be missed. wait() counts only
        // what arrives while it runs, so this relies on cancellato being delivered from the event
        // loop, after cancella has returned.
        QSignalSpy fatto(&keystore, &Keystore::cancellato);
        keystore.cancella();
        QVERIFY(fatto.wait(10000));
    }

    void addressBookOfOneUser()
    {
        auto app = nuovoUtente(QStringLiteral("giulia.conti"), QStringLiteral("giulia.conti@example.it"));
        QVERIFY(app);
        ciclo(*app, QStringLiteral("RubricaClientiLista"), QStringLiteral("1"));
        // A failed check inside ciclo returns from ciclo alone, so the caller has to ask whether
        // the test has failed before going on.
        if (QTest::currentTestFailed())
            return;
        ciclo(*app, QStringLiteral("RubricaFornitoriLista"), QStringLiteral("2"));
        if (QTest::currentTestFailed())
            return;

        // Each list holds its own kind only.
        QVERIFY(nav(*app)->push(QStringLiteral("RubricaClientiLista"), {}, true));
        auto* clienti = cima<RubricaLista>(*app);
        QVERIFY(attesa(clienti));
        QCOMPARE(nomi(clienti), QStringList { "Rossi & Figli S.r.l." });
        nav(*app)->popView();

        // The supplier picker hands the service's record to the kept editor that called it.
        QVERIFY(nav(*app)->push(QStringLiteral("DettaglioFattAttiva")));
        // The editor must be pushed before the picker, since the item directly beneath the picker
        // is the one that receives the choice.
        auto* editor = cima<EditorChiamante>(*app);
        QVERIFY(nav(*app)->push(QStringLiteral("RubricaFornitoriLista"), { { "isSelectedEvent", true } }, true));
        auto* picker = cima<RubricaLista>(*app);
        QVERIFY(attesa(picker));
        QCOMPARE(nomi(picker), QStringList { "Ferramenta Bianchi" });
        // With isSelectedEvent set, choosing a row closes the list and hands the record back
        // instead of opening the editor. Both effects are checked without waiting, so they must
        // happen within this call.
        picker->listChangeHandler(0);
        QCOMPARE(nav(*app)->currentItem(), editor);
        QCOMPARE(editor->ritorni.size(), 1);
        const QVariantMap scelto = editor->ritorni.first().toMap();
        // The tag names the picker that answered. The VAT number and the id show that the whole
        // record came across, not just the name on the row.
        QCOMPARE(scelto.value(QStringLiteral("tipologiaDati")).toString(), QStringLiteral("rubricaFornitori"));
        QCOMPARE(scelto.value(QStringLiteral("ragSociale")).toString(), QStringLiteral("Ferramenta Bianchi"));
        QCOMPARE(scelto.value(QStringLiteral("piva")).toString(), QStringLiteral("IT01234567897"));
        QCOMPARE(scelto.value(QStringLiteral("tipoId")).toString(), QStringLiteral("2"));
        QVERIFY(!scelto.value(QStringLiteral("id")).toString().isEmpty());
    }

    // Another user's contact is refused on load, save and delete, and stays as it was.
    void anotherUsersContactIsRefused()
    {
        auto anna = nuovoUtente(QStringLiteral("anna.ferri"), QStringLiteral("anna.ferri@example.it"));
        QVERIFY(anna);
        QVERIFY(nav(*anna)->push(QStringLiteral("RubricaClientiLista"), {}, true));
        auto* suoi = cima<RubricaLista>(*anna);
        QVERIFY(attesa(suoi));
        QVERIFY(
            crea(*anna, suoi, campiCompleti(QStringLiteral("Cliente di Anna"), QStringLiteral("a@anna.example.it"))));
        QCOMPARE(nomi(suoi), QStringList { "Cliente di Anna" });
        const QString id = suoi->lista()->testo(0, QStringLiteral("id"));
        QVERIFY(!id.isEmpty());

        // Anna's app stays alive while this one starts and signs out whatever the shared keystore
        // held; her session is used again at the end of the test.
        auto marco = nuovoUtente(QStringLiteral("marco.galli"), QStringLiteral("marco.galli@example.it"));
        QVERIFY(marco);
        QVERIFY(nav(*marco)->push(QStringLiteral("RubricaClientiLista"), {}, true));
        auto* propri = cima<RubricaLista>(*marco);
        QVERIFY(attesa(propri));
        QCOMPARE(nomi(propri), QStringList());

        // Anna's id handed to Marco's editor: the service's refusal is what he reads.
        const QString nonTrovato = QStringLiteral("Contatto non trovato: potrebbe essere stato eliminato.");
        // The id travels in the push data through the factory to setDati, a route Marco's own list
        // would not offer, as it has no such row.
        QVERIFY(nav(*marco)->push(QStringLiteral("RubricaDettaglio"), { { "id", id }, { "tipoId", "1" } }, true));
        auto* dettaglio = cima<RubricaDettaglio>(*marco);
        QVERIFY(dettaglio);
        QTRY_COMPARE_WITH_TIMEOUT(messaggio(*marco), nonTrovato, 15000);
        // The form state is never reached and the name stays empty, so nothing of Anna's record is
        // shown.
        QCOMPARE(dettaglio->state(), RubricaDettaglio::STATO_ATTESA);
        QVERIFY(dettaglio->campo(QStringLiteral("ragSociale")).isEmpty());
        // The box has to go before the next request: its text is the same, so the following wait
        // would otherwise succeed at once on the old message.
        chiudiBox(*marco);

        // Saving from an editor that never loaded puts the decision on the service rather than on
        // the form.
        dettaglio->setCampo(QStringLiteral("ragSociale"), QStringLiteral("Preso da Marco"));
        dettaglio->salva();
        QTRY_COMPARE_WITH_TIMEOUT(messaggio(*marco), nonTrovato, 15000);
        QCOMPARE(nav(*marco)->currentItem(), dettaglio);
        chiudiBox(*marco);

        dettaglio->cancella();
        // Each app has its own layer of boxes, so Marco's question must not appear in Anna's.
        QCOMPARE(anna->messageBoxes()->count(), 0);
        QVERIFY(marco->messageBoxes()->top());
        marco->messageBoxes()->top()->press(QStringLiteral("yesBtn"));
        QTRY_COMPARE_WITH_TIMEOUT(messaggio(*marco), nonTrovato, 15000);
        QCOMPARE(nav(*marco)->currentItem(), dettaglio);
        chiudiBox(*marco);

        // Anna's contact as she saved it; Marco still has none.
        QVERIFY(cerca(suoi, QString()));
        QCOMPARE(nomi(suoi), QStringList { "Cliente di Anna" });
        RubricaDettaglio* suo = apri(*anna, suoi, QStringLiteral("Cliente di Anna"));
        QVERIFY(suo);
        QCOMPARE(suo->idContatto(), id);
        QCOMPARE(suo->campo(QStringLiteral("email")), QStringLiteral("a@anna.example.it"));
        nav(*marco)->popView();
        QCOMPARE(nav(*marco)->currentItem(), propri);
        QVERIFY(attesa(propri));
        QCOMPARE(nomi(propri), QStringList());
    }
};

// The generated moc code has to be included below because the Q_OBJECT classes are defined in this
// source file and not in a header.
QTEST_MAIN(TestContactsRoad)
#include "e2e_contacts_road.moc"
