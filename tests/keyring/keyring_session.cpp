/*
 * Drives the application object against a loopback server that hands out queued answers, and
 * checks the resulting states, requests, message boxes and screen names. Most tests build a Banco,
 * put the keystore in a known state, queue the answers in the order the app will ask for them, and
 * only then call start(). Control then returns to the event loop through the QTRY macros until the
 * expected state appears. The keystore lives outside the process and outlasts a Banco, so a test
 * that starts the app has to set or clear the stored pair first. Request indexes count from the
 * lists request, which is number 0.
 */
#include "CredenzialiPrecedenti.h"
#include "FixtureServer.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "Registro.h"
#include "Settings.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// The keystore answers through a session bus and a keyring daemon: on a loaded machine that can
// take longer than Qt's default five seconds, so the waits here are longer.
#undef QTRY_COMPARE
// The macro polls and returns as soon as the values match, so the ten seconds are spent only when
// a comparison fails. The #undef has to come first because QTest already defines this name.
#define QTRY_COMPARE(expr, expected) QTRY_COMPARE_WITH_TIMEOUT(expr, expected, 10000)
#undef QTRY_VERIFY
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, 10000)

// The application's way in, against a loopback peer answering recorded answers and the real
// device keystore (a throwaway Secret Service): states, requests, boxes and the stored pair.
class TestSession : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;

    // The answer to the first request after a start, action 160. It holds a single VAT entry,
    // which is the size the first-start test expects in ivaXCombo().
    static QByteArray liste()
    {
        return FixtureServer::envelope(
            QStringLiteral("160"), {}, QStringLiteral("<ivaXCombo><data>1</data><label>22%</label></ivaXCombo>"));
    }

    // A successful sign-in answer. The id is used for three values, so "7" gives token tok-7,
    // profile id 7 and user id u7, and a test can tell whose session it sees. The default code is
    // that of a sign-in; the reload test passes UT64 instead. Both texts go into the XML
    // unescaped, so they must not contain markup characters.
    static QByteArray accesso(const QString& id, const QString& ragSociale, const QString& cod = QStringLiteral("UT62"))
    {
        return FixtureServer::envelope(cod, {},
            QStringLiteral(
                "<token>tok-%1</token><jsessionid>js-1</jsessionid>"
                "<profilo><id>%1</id><idUtente>u%1</idUtente><nome>Anna</nome><cognome>Neri</cognome>"
                "<ragSociale>%2</ragSociale><payPalAccount>pp@x.it</payPalAccount><payPalEmail>no</payPalEmail>"
                "<user>anna</user></profilo>"
                "<modalitaPagamento><data>3</data><label>Bonifico</label><isDefault>true</isDefault></"
                "modalitaPagamento>")
                .arg(id, ragSociale));
    }

    // A fresh keystore in a known state.
    static void memorizza(Keystore& k, const QString& user, const QString& password)
    {
        // The spy must exist before the call, or an early answer would be missed. A null user
        // means "clear the pair", and the same condition picks both the signal and the call. An
        // empty but non-null user would be stored.
        QSignalSpy fatto(&k, user.isNull() ? &Keystore::cancellato : &Keystore::salvato);
        if (user.isNull())
            k.cancella();
        else
            k.salva(user, password);
        // A failed QVERIFY returns from this helper only: the test is marked as failed, but the
        // calling function carries on.
        QVERIFY(fatto.wait(10000));
        QVERIFY(fatto.first().first().toBool());
    }

    // Reads the stored pair back, waiting for the keystore's signal: argument 0 tells whether a
    // pair was read, 1 is the user and 2 the password. A timeout and a missing pair both give
    // nullopt, so a caller cannot tell them apart.
    static std::optional<std::pair<QString, QString>> letto(Keystore& k)
    {
        QSignalSpy spy(&k, &Keystore::letto);
        k.leggi();
        // wait() counts only signals emitted after it begins, so this relies on the keystore
        // answering from the event loop and not inside leggi().
        if (!spy.wait(10000) || !spy.first().at(0).toBool())
            return std::nullopt;
        return std::make_pair(spy.first().at(1).toString(), spy.first().at(2).toString());
    }

    // The bench of one test. Members are destroyed in reverse order, so the app goes first, while
    // the keystore and the former credentials it holds pointers to still exist. Keep app as the
    // last member.
    struct Banco {
        FixtureServer peer;
        QtKeychainKeystore keystore;
        QTemporaryDir cartella;
        std::unique_ptr<CredenzialiPrecedenti> precedenti;
        std::unique_ptr<QuilloraSmartphone> app;

        explicit Banco(QNetworkAccessManager& rete)
        {
            // The temporary folder stands in for the place of the former database, so a test can
            // put a quillora.db there before start().
            precedenti = std::make_unique<CredenzialiPrecedenti>(&keystore, cartella.path());
            Settings s;
            // Both addresses lead to the loopback peer, the service's as well as the one used for
            // the network probe.
            s.set(QStringLiteral("serviceUrl"), peer.baseUrl());
            s.set(QStringLiteral("probeUrl"), peer.baseUrl());
            QuilloraSmartphone::Piattaforma p;
            p.keystore = &keystore;
            p.credenzialiPrecedenti = precedenti.get();
            p.dispositivo = QStringLiteral("LINUX TEST");
            app = std::make_unique<QuilloraSmartphone>(s, &rete, p);
            // Every screen of the registry stands for a plain object: what is tested is what the stack
            // is asked to show.
            nav()->setFabbrica([this](const QString&, const QVariantMap&) { return new QObject(app.get()); });
            // Gives the content stack a known bottom entry. A sign-in has to replace it, leaving
            // Dashboard alone, and a sign-out has to bring the stack back to it. The factory above
            // must be set before this push.
            nav()->push(QStringLiteral("Empty"));
        }
        [[nodiscard]] Navigatore* nav() const { return app->nav()->rightNav(); }
        // Screen names from the bottom of the stack to the top, so the first entry is the one with
        // nothing below it.
        [[nodiscard]] QStringList viste() const
        {
            QStringList out;
            for (int i = 0; i < nav()->depth(); ++i)
                out.append(nav()->nameAt(i));
            return out;
        }
        // The action field of every request the peer has received, in order of arrival. Comparing
        // the whole list also catches requests that should not have been sent.
        [[nodiscard]] QStringList azioni() const
        {
            QStringList out;
            for (const auto& r : peer.received())
                out.append(r.form.queryItemValue(QStringLiteral("action")));
            return out;
        }
        [[nodiscard]] MessageBox* box() const { return app->messageBoxes()->top(); }
    };

private slots:
    void firstStartShowsTheSignInScreen()
    {
        Banco b(rete);
        memorizza(b.keystore, QString(), QString());
        b.peer.enqueue(liste());
        b.app->start();
        // Nothing has run the event loop since start(), so the answer cannot have been handled yet
        // and the waiting state is still visible.
        QCOMPARE(b.app->state(), QStringLiteral("wait"));
        QTRY_COMPARE(b.app->state(), QStringLiteral("login"));
        // Without a stored pair the lists are the only request: no sign-in is attempted.
        QCOMPARE(b.azioni(), QStringList { QStringLiteral("160") });
        QCOMPARE(b.app->session()->ivaXCombo().size(), 1);
        QCOMPARE(b.app->messageBoxes()->count(), 0);
    }

    void storedPairSignsInAfterTheLists()
    {
        Banco b(rete);
        // The password mixes a non-ASCII letter with & and =, which would split the form body if
        // they were sent unencoded. The check on the received form below depends on these
        // characters.
        memorizza(b.keystore, QStringLiteral("mario"), QStringLiteral("pässw&rd="));
        b.peer.enqueue(liste());
        b.peer.enqueue(accesso(QStringLiteral("7"), QStringLiteral("Studio Rossi")));
        QStringList stati;
        // Connected before start() so that no change of state is lost. A passing visit to the
        // login state would add an entry and fail the comparison below.
        connect(b.app.get(), &QuilloraSmartphone::stateChanged, this, [&] { stati.append(b.app->state()); });
        b.app->start();
        QTRY_COMPARE(b.app->state(), QStringLiteral("application"));
        QCOMPARE(b.azioni(), (QStringList { QStringLiteral("160"), QStringLiteral("UT62") }));
        const QUrlQuery login = b.peer.received().at(1).form;
        // FullyDecoded is needed because the default decoding of QUrlQuery leaves delimiters such
        // as %26 encoded, and the comparison with the plain text would fail.
        QCOMPARE(login.queryItemValue(QStringLiteral("user"), QUrl::FullyDecoded), QStringLiteral("mario"));
        QCOMPARE(login.queryItemValue(QStringLiteral("password"), QUrl::FullyDecoded), QStringLiteral("pässw&rd="));
        QCOMPARE(login.queryItemValue(QStringLiteral("device")), QStringLiteral("LINUX TEST"));
        QCOMPARE(login.queryItemValue(QStringLiteral("appType")), QStringLiteral("smartphone"));
        QCOMPARE(stati, QStringList { QStringLiteral("application") }); // the sign-in screen never showed
        QCOMPARE(b.viste(), QStringList { "Dashboard" }); // the bottom of the stack, nothing below it
        QCOMPARE(b.nav()->dataAt(0).value(QStringLiteral("isFirstView")).toString(), QStringLiteral("true"));
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        // Token and user id both derive from the id 7 given to accesso(), which shows that they
        // were taken from this answer.
        QCOMPARE(b.app->token(), QStringLiteral("tok-7"));
        QCOMPARE(b.app->idUtenteInLavorazione(), QStringLiteral("u7"));
        // The expected address is the text of payPalAccount in the answer. The element called
        // payPalEmail holds "no".
        QCOMPARE(b.app->utente()->getPayPalEmail(), QStringLiteral("pp@x.it"));
        QCOMPARE(b.app->utente()->getJSessionId(), QStringLiteral("js-1"));
        QCOMPARE(b.app->session()->pagamenti().size(), 1);
        QVERIFY(b.app->vociValutazioneVisibili());
        QVERIFY(!b.app->nav()->menu()->vociNascoste());
    }

    // A pair found in the former database takes precedence over the one in the keystore and
    // replaces it there.
    void formerDatabaseMovesIntoTheKeystore()
    {
        Banco b(rete);
        // A different pair is stored beforehand, so the test proves a replacement and not just the
        // filling of an empty keystore.
        memorizza(b.keystore, QStringLiteral("vecchio"), QStringLiteral("altro"));
        {
            // The inner block ends the life of both the connection handle and the query before
            // removeDatabase(), which requires that nothing still uses the connection. The
            // connection has its own name so that it does not take the place of the default one.
            auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("precedente"));
            db.setDatabaseName(b.cartella.filePath(QStringLiteral("quillora.db")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE USER (user TEXT, password TEXT)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO USER VALUES ('giulia', 'segreta-1')")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("precedente"));
        b.peer.enqueue(liste());
        b.peer.enqueue(accesso(QStringLiteral("8"), QStringLiteral("Bianchi")));
        b.app->start();
        QTRY_COMPARE(b.app->state(), QStringLiteral("application"));
        QCOMPARE(b.peer.received().at(1).form.queryItemValue(QStringLiteral("user")), QStringLiteral("giulia"));
        QCOMPARE(b.peer.received().at(1).form.queryItemValue(QStringLiteral("password")), QStringLiteral("segreta-1"));
        // The keystore is written asynchronously and may lag behind the sign-in, so the pair is
        // read again until it matches. An empty result compares unequal to the pair and simply
        // leads to another attempt.
        QTRY_VERIFY(letto(b.keystore) == std::make_pair(QStringLiteral("giulia"), QStringLiteral("segreta-1")));
    }

    // The rule is case-sensitive: "null", "Null" and the empty text count as a missing company
    // name, while "NULL" is accepted as a real one.
    void missingCompanyNamePromptsForTheProfile_data()
    {
        QTest::addColumn<QString>("ragSociale");
        QTest::addColumn<bool>("prompt");
        QTest::newRow("lower null") << "null" << true;
        QTest::newRow("capital Null") << "Null" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("a name") << "Studio Verdi" << false;
        QTest::newRow("NULL is a name") << "NULL" << false;
    }
    void missingCompanyNamePromptsForTheProfile()
    {
        QFETCH(QString, ragSociale);
        QFETCH(bool, prompt);
        Banco b(rete);
        memorizza(b.keystore, QStringLiteral("anna"), QStringLiteral("x"));
        b.peer.enqueue(liste());
        b.peer.enqueue(accesso(QStringLiteral("9"), ragSociale));
        b.app->start();
        QTRY_COMPARE(b.app->state(), QStringLiteral("application"));
        QCOMPARE(b.viste(), QStringList { "Dashboard" }); // the dashboard first
        // The prompt's OK opens the billing profile: while that screen does not exist, no prompt.
        const bool profilo = Registro::trova(QStringLiteral("ProfiloFatturazioneView")) != nullptr;
        // The condition groups as (prompt && profilo) ? 1 : 0. With "null" and the profile screen
        // registered one box is expected; with "Studio Verdi", or without that screen, none.
        QCOMPARE(b.app->messageBoxes()->count(), prompt && profilo ? 1 : 0);
        if (!prompt || !profilo)
            return;
        QCOMPARE(b.box()->title(), QStringLiteral("Info"));
        QCOMPARE(b.box()->message(), QStringLiteral("Prima di utilizzare Quillora compila la tua scheda profilo."));
        // The button's effect is expected at once, so the stack is compared without waiting. The
        // profile lies above the dashboard and does not replace it.
        b.box()->press(QStringLiteral("okayBtn"));
        QCOMPARE(b.viste(), (QStringList { "Dashboard", "ProfiloFatturazioneView" }));
        QCOMPARE(b.nav()->dataAt(1).value(QStringLiteral("isFirstView")).toString(), QStringLiteral("true"));
    }

    // Profile id 3483 hides the rating entries, and its neighbour 3484 shows them. Both run in one
    // app object, which proves that the visibility is worked out again at each sign-in and not
    // left over from the former user.
    void ratingEntriesHiddenForOneProfile()
    {
        Banco b(rete);
        memorizza(b.keystore, QStringLiteral("anna"), QStringLiteral("x"));
        b.peer.enqueue(liste());
        b.peer.enqueue(accesso(QStringLiteral("3483"), QStringLiteral("X")));
        b.app->start();
        QTRY_COMPARE(b.app->state(), QStringLiteral("application"));
        QVERIFY(!b.app->vociValutazioneVisibili());
        QVERIFY(b.app->nav()->menu()->vociNascoste());
        // Another profile signing in shows them again. The sign-out ends the session first.
        b.peer.enqueue(FixtureServer::envelope(QStringLiteral("UT70")));
        // The queue follows the order of the requests: the sign-out's UT70, the lists loaded
        // again, then the sign-in of the second profile.
        b.peer.enqueue(liste());
        b.peer.enqueue(accesso(QStringLiteral("3484"), QStringLiteral("X")));
        b.app->resetApp();
        QTRY_COMPARE(b.app->state(), QStringLiteral("login"));
        // Only the user is filled in. Who ends up signed in is decided by the queued answer with
        // id 3484, not by what is typed here.
        b.app->setProperty("user", QStringLiteral("anna"));
        b.app->accedi();
        QTRY_COMPARE(b.app->state(), QStringLiteral("application"));
        QVERIFY(b.app->vociValutazioneVisibili());
        QVERIFY(!b.app->nav()->menu()->vociNascoste());
    }

    // Each row gives six field values and the message expected for them; an empty message means
    // the request goes out. Only the first failing check is reported: "all empty" names Nome, and
    // "surname", which also lacks email, user and password, names Cognome. A profession of "-1"
    // counts as not chosen. The last row fixes that a single blank is accepted, so the fields are
    // not trimmed before the check.
    void registrationChecks_data()
    {
        QTest::addColumn<QStringList>("campi"); // nome, cognome, idProfessione, email, user2, password2
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("all empty") << QStringList { "", "", "-1", "", "", "" } << "Il campo 'Nome' è obbligatorio";
        QTest::newRow("only profession missing")
            << QStringList { "A", "B", "-1", "e@x.it", "u", "p" } << "Il campo 'Professione' è obbligatorio";
        QTest::newRow("surname") << QStringList { "A", "", "2", "", "", "" } << "Il campo 'Cognome' è obbligatorio";
        QTest::newRow("email") << QStringList { "A", "B", "2", "", "u", "p" } << "Il campo 'Email' è obbligatorio";
        QTest::newRow("user") << QStringList { "A", "B", "2", "e", "", "p" } << "Il campo 'Nome utente' è obbligatorio";
        QTest::newRow("password") << QStringList { "A", "B", "2", "e", "u", "" }
                                  << "Il campo 'Password' è obbligatorio";
        QTest::newRow("blanks pass") << QStringList { " ", " ", "2", " ", " ", " " } << "";
    }
    void registrationChecks()
    {
        QFETCH(QStringList, campi);
        QFETCH(QString, messaggio);
        Banco b(rete);
        memorizza(b.keystore, QString(), QString());
        b.peer.enqueue(liste());
        b.app->start();
        QTRY_COMPARE(b.app->state(), QStringLiteral("login"));
        b.app->vaiA(QStringLiteral("subscribe"));
        QCOMPARE(b.app->state(), QStringLiteral("subscribe"));
        // The order must match the columns of campi, since the loop below pairs names and values
        // by index.
        const char* nomi[] = { "nome", "cognome", "idProfessione", "email", "user2", "password2" };
        for (int i = 0; i < 6; ++i)
            b.app->setProperty(nomi[i], campi.at(i));
        // Queued in every row, even where a check stops the registration. In those rows the answer
        // just stays unused.
        b.peer.enqueue(FixtureServer::envelope(QStringLiteral("-1"), QStringLiteral("Nome utente già in uso")));
        b.app->registra();
        if (!messaggio.isEmpty()) {
            QCOMPARE(b.app->messageBoxes()->count(), 1);
            QCOMPARE(b.box()->title(), QStringLiteral("Info"));
            QCOMPARE(b.box()->message(), messaggio);
            // Gives the event loop time to deliver a request sent by mistake. Without the wait the
            // count would still be 1, for the lists, whether or not something had been sent.
            QTest::qWait(100);
            QCOMPARE(b.peer.received().size(), 1); // nothing sent
            return;
        }
        // All checks pass: the waiter, then the service's refusal keeps the form and its contents.
        QCOMPARE(b.app->msgWait()->message(), QStringLiteral("Operazione in corso"));
        // Two requests in all: the lists and the registration, which is therefore at index 1.
        QTRY_COMPARE(b.peer.received().size(), 2);
        const QUrlQuery reg = b.peer.received().at(1).form;
        QCOMPARE(reg.queryItemValue(QStringLiteral("action")), QStringLiteral("UT66"));
        // The test leaves the promotion code unset, and the form is expected to carry a single
        // blank for it.
        QCOMPARE(reg.queryItemValue(QStringLiteral("codPromozione"), QUrl::FullyDecoded), QStringLiteral(" "));
        // The waiter was open right after registra(), so its absence means the answer has been
        // handled and the state and the boxes can be read.
        QTRY_VERIFY(!b.app->msgWait());
        QCOMPARE(b.app->state(), QStringLiteral("subscribe"));
        QCOMPARE(b.box()->message(), QStringLiteral("Nome utente già in uso"));
        QCOMPARE(b.app->property("user2").toString(), QStringLiteral(" "));
    }

    // An HTTP error during the registration is shown as a missing connection. It must leave the
    // user on the form with the typed values intact, just like a refusal from the service.
    void faultDuringRegistrationKeepsTheForm()
    {
        Banco b(rete);
        memorizza(b.keystore, QString(), QString());
        b.peer.enqueue(liste());
        b.app->start();
        QTRY_COMPARE(b.app->state(), QStringLiteral("login"));
        b.app->vaiA(QStringLiteral("subscribe"));
        const char* nomi[] = { "nome", "cognome", "idProfessione", "email", "user2", "password2" };
        // "7" passes as a value for each of the six fields, the profession included, so the
        // request really goes out and meets the 500 answer.
        for (const char* n : nomi)
            b.app->setProperty(n, QStringLiteral("7"));
        b.peer.enqueue({ 500, QByteArray("boom"), 0 });
        b.app->registra();
        QTRY_VERIFY(!b.app->msgWait());
        QCOMPARE(b.app->state(), QStringLiteral("subscribe"));
        QCOMPARE(b.box()->title(), QStringLiteral("Attenzione"));
        QCOMPARE(b.box()->message(), QStringLiteral("E' necessaria una connessione ad Internet"));
        QCOMPARE(b.app->property("nome").toString(), QStringLiteral("7"));
    }

    // A sign-out must win over a reload still in progress. The reload is requested, its answer is
    // held back, and the user leaves meanwhile; when the answer arrives it must not restore the
    // session.
    void noReloadAfterSignOut()
    {
        Banco b(rete);
        memorizza(b.keystore, QStringLiteral("anna"), QStringLiteral("x"));
        b.peer.enqueue(liste());
        b.peer.enqueue(accesso(QStringLiteral("5"), QStringLiteral("X")));
        b.app->start();
        QTRY_COMPARE(b.app->state(), QStringLiteral("application"));
        // Activation while signed in reloads, with the session parameters. Its answer is slow:
        // the user signs out while it is under way.
        b.peer.enqueue({ 200, accesso(QStringLiteral("5"), QStringLiteral("X"), QStringLiteral("UT64")), 100 });
        // The app goes to the background and comes back. Only one further request is expected from
        // the two calls.
        b.app->attivazione(false);
        b.app->attivazione(true);
        // The third request, after the lists and the sign-in, is counted when it arrives at the
        // peer. Its delayed answer is still to come, which is the moment the sign-out below needs.
        QTRY_COMPARE(b.peer.received().size(), 3);
        const QUrlQuery reload = b.peer.received().at(2).form;
        QCOMPARE(reload.queryItemValue(QStringLiteral("action")), QStringLiteral("UT64"));
        QCOMPARE(reload.queryItemValue(QStringLiteral("token")), QStringLiteral("tok-5"));
        QCOMPARE(reload.queryItemValue(QStringLiteral("idUtenteInLavorazione")), QStringLiteral("u5"));

        // Queued before resetApp(), in the order it sends its requests: first the end of the
        // session, then the lists.
        b.peer.enqueue(FixtureServer::envelope(QStringLiteral("UT70")));
        b.peer.enqueue(liste());
        b.app->resetApp();
        QCOMPARE(b.app->state(), QStringLiteral("wait"));
        QTRY_COMPARE(b.app->state(), QStringLiteral("login"));
        QCOMPARE(b.viste(), QStringList { "Empty" }); // the content stack is emptied
        QVERIFY(!b.app->utente());
        QVERIFY(!letto(b.keystore)); // the stored pair is gone
        // The sign-out ends the old session on the service, with its token; the lists request after
        // it carries neither the session nor the old pair.
        QTRY_COMPARE(b.peer.received().size(), 5);
        const QUrlQuery uscita = b.peer.received().at(3).form;
        QCOMPARE(uscita.queryItemValue(QStringLiteral("action")), QStringLiteral("UT70"));
        QCOMPARE(uscita.queryItemValue(QStringLiteral("token")), QStringLiteral("tok-5"));
        QCOMPARE(uscita.queryItemValue(QStringLiteral("idUtenteInLavorazione")), QStringLiteral("u5"));
        const QUrlQuery dopo = b.peer.received().at(4).form;
        // Each field must be absent altogether. An empty value would also fail, because
        // hasQueryItem() looks at the name alone.
        for (const char* n : { "token", "idUtenteInLavorazione", "user", "password" })
            QVERIFY2(!dopo.hasQueryItem(QString::fromLatin1(n)), n);
        // Long after the reload's answer was due, the old user has not come back with it.
        QTest::qWait(500);
        QCOMPARE(b.app->state(), QStringLiteral("login"));
        QVERIFY(!b.app->utente());
        b.app->attivazione(true);
        QTest::qWait(200);
        // The whole exchange in order: lists, sign-in, reload, sign-out, lists. The activation
        // just above happened while signed out, so a sixth entry would mean that it had sent a
        // reload.
        QCOMPARE(b.azioni().join(u','), QStringLiteral("160,UT62,UT64,UT70,160"));
    }

    // Asking for the forgotten credentials returns to the sign-in form by itself and leaves a
    // notice open there.
    void reminder()
    {
        Banco b(rete);
        memorizza(b.keystore, QString(), QString());
        b.peer.enqueue(liste());
        b.app->start();
        QTRY_COMPARE(b.app->state(), QStringLiteral("login"));
        b.app->vaiA(QStringLiteral("remind"));
        b.app->setProperty("email", QStringLiteral("anna@example.it"));
        b.peer.enqueue(FixtureServer::envelope(QStringLiteral("UT67")));
        b.app->ricorda();
        QVERIFY(!b.app->msgWait()); // no waiter for the reminder
        QTRY_COMPARE(b.app->state(), QStringLiteral("login"));
        QCOMPARE(b.peer.received().at(1).form.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded),
            QStringLiteral("anna@example.it"));
        QCOMPARE(b.box()->message(), QStringLiteral("A breve ti verrà notificata una mail con la tua utenza."));
    }

    // The waiter is a single box and not a counter: two calls to show it need only one call to
    // close it. The app is not started here, so the keystore needs no preparation.
    void waiterDoesNotCount()
    {
        Banco b(rete);
        b.app->showWaiter(true);
        b.app->showWaiter(true);
        QCOMPARE(b.app->messageBoxes()->count(), 1);
        QCOMPARE(b.box()->type(), MessageBox::MB_WAIT);
        QCOMPARE(b.box()->title(), QStringLiteral("Info"));
        b.app->showWaiter(false);
        QCOMPARE(b.app->messageBoxes()->count(), 0);
        // A view's own wait box held in msgWait goes with the next end of the waiter.
        b.app->setMsgWait(MessageBox::show(b.app->messageBoxes(), MessageBox::MB_WAIT, "Info", "Caricamento foto"));
        b.app->showWaiter(false);
        QCOMPARE(b.app->messageBoxes()->count(), 0);
    }

    void oneNetworkNoticeAtMost()
    {
        // Listening once makes the system pick a free port. After the close nothing answers there,
        // so the first probe fails, and the number is kept to listen again later.
        QTcpServer sonda;
        QVERIFY(sonda.listen(QHostAddress::LocalHost));
        const quint16 porta = sonda.serverPort();
        const QString assente = QStringLiteral("http://127.0.0.1:%1/").arg(porta);
        sonda.close();

        Settings s;
        s.set(QStringLiteral("probeUrl"), assente);
        QuilloraSmartphone app(s, &rete);
        app.reteCambiata();
        QTRY_COMPARE(app.messageBoxes()->count(), 1);
        QCOMPARE(app.msgNetwork()->type(), MessageBox::MB_WAIT);
        QCOMPARE(app.msgNetwork()->title(), QStringLiteral("Attenzione"));
        QCOMPARE(app.msgNetwork()->message(), QStringLiteral("Connessione rete assente, attendere"));
        // A second failed probe must reuse the open notice. The 300 ms give its result time to
        // arrive, since a count read at once would prove nothing.
        app.reteCambiata();
        QTest::qWait(300);
        QCOMPARE(app.messageBoxes()->count(), 1);

        // The address answers again: the notice goes.
        connect(&sonda, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* c = sonda.nextPendingConnection();
            connect(c, &QTcpSocket::readyRead, c, [c] {
                c->readAll();
                // The empty body with an explicit length and the closing of the connection let the
                // client finish its reply without waiting for more data.
                c->write("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                c->disconnectFromHost();
            });
        });
        // The same port has to be taken again, because the probe address was fixed when the app
        // was built.
        QVERIFY(sonda.listen(QHostAddress::LocalHost, porta));
        app.reteCambiata();
        QTRY_COMPARE(app.messageBoxes()->count(), 0);
        // The pointer must be cleared along with the box, or a later caller would reach a notice
        // that is no longer shown.
        QVERIFY(!app.msgNetwork());
    }
};

QTEST_MAIN(TestSession)
#include "keyring_session.moc"
