/*
 * Drives the application object, without a drawn window, through registration, session reload,
 * sign-out, sign-in, a refused password and a reminder mail, against a started service process and
 * a keystore. The test slots share that service, keystore and temporary folder, and Qt Test runs
 * them in declaration order, so the account registered by the first is the one the later ones use.
 * Each slot builds its own app, calls start() and waits for state() to change before it goes on,
 * since the answers arrive through the event loop.
 */
#include "CredenzialiPrecedenti.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Navigatore.h"
#include "QtKeychainKeystore.h"
#include "QuilloraSmartphone.h"
#include "Registro.h"
#include "ServiceProcess.h"
#include "Settings.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// The way in, end to end: the app against the real service process and the device keystore.
class TestSigninRoad : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;
    ServiceProcess service;
    QtKeychainKeystore keystore;
    QTemporaryDir cartella;

    // The platform struct carries bare pointers to the keystore and to precedenti. Each test
    // therefore declares its CredenzialiPrecedenti before the app: locals are destroyed in reverse
    // order, so the app goes first.
    std::unique_ptr<QuilloraSmartphone> nuovaApp(CredenzialiPrecedenti& precedenti)
    {
        Settings s;
        s.set(QStringLiteral("serviceUrl"), service.baseUrl());
        QuilloraSmartphone::Piattaforma p;
        p.keystore = &keystore;
        p.credenzialiPrecedenti = &precedenti;
        p.dispositivo = QStringLiteral("LINUX TEST");
        auto app = std::make_unique<QuilloraSmartphone>(s, &rete, p);
        QuilloraSmartphone* a = app.get();
        // Any page name yields a plain QObject owned by the app, so navigation can be checked by
        // name and depth with no QML loaded. The factory is set before the push below, which
        // already needs a page.
        a->nav()->rightNav()->setFabbrica([a](const QString&, const QVariantMap&) { return new QObject(a); });
        a->nav()->rightNav()->push(QStringLiteral("Empty"));
        return app;
    }

    // Gives an empty string when no box is open, so a comparison can be polled while the box is
    // still to come and fails with readable values instead of dereferencing null.
    static QString messaggio(const QuilloraSmartphone& app)
    {
        return app.messageBoxes()->top() ? app.messageBoxes()->top()->message() : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(service.start(), qPrintable(service.error()));
        // A pair left in the keystore by an earlier run could make start() sign in by itself, and
        // the first test would then miss the login state it waits for. Clearing is reported by a
        // signal, which must arrive while wait() runs the event loop.
        QSignalSpy fatto(&keystore, &Keystore::cancellato);
        keystore.cancella();
        QVERIFY(fatto.wait(10000));
    }

    void registerSignInReloadSignOutAndComeBack()
    {
        CredenzialiPrecedenti precedenti(&keystore, cartella.path());
        auto app = nuovaApp(precedenti);
        app->start();
        QTRY_COMPARE_WITH_TIMEOUT(app->state(), QStringLiteral("login"), 15000);
        // Also guards the first() call below, which is not allowed on an empty list.
        QVERIFY(!app->session()->professione().isEmpty());

        // Registration: accepted, then signed in at once.
        app->vaiA(QStringLiteral("subscribe"));
        const QString professione
            = app->session()->professione().first().toMap().value(QStringLiteral("data")).toString();
        // The keys are property names given to setProperty(). A name the app does not declare
        // would just become a dynamic property, so a typo here shows up later, as a registration
        // that never reaches the application state.
        const QList<std::pair<const char*, QString>> campi = {
            { "nome", QStringLiteral("Anna") },
            { "cognome", QStringLiteral("Neri") },
            { "idProfessione", professione },
            { "email", QStringLiteral("anna.neri@example.it") },
            { "user2", QStringLiteral("anna.neri") },
            { "password2", QStringLiteral("Pass-per-Anna-1") },
        };
        for (const auto& [nome, valore] : campi)
            app->setProperty(nome, valore);
        app->registra();
        QTRY_COMPARE_WITH_TIMEOUT(app->state(), QStringLiteral("application"), 15000);
        QCOMPARE(app->utente()->getNome(), QStringLiteral("Anna"));
        QCOMPARE(app->utente()->getUser(), QStringLiteral("anna.neri"));
        QVERIFY(app->utente()->getPassword().isEmpty()); // never sent back
        QVERIFY(!app->token().isEmpty());
        QCOMPARE(app->nav()->rightNav()->currentName(), QStringLiteral("Dashboard"));
        // Depth 1 shows that Dashboard replaced the Empty page pushed by nuovaApp; stacked on top
        // of it, the depth would be 2.
        QCOMPARE(app->nav()->rightNav()->depth(), 1);
        // A new profile has no company name yet: the prompt for the billing profile, once that
        // screen exists; until then no prompt offers an OK that would open nothing.
        if (Registro::trova(QStringLiteral("ProfiloFatturazioneView"))) {
            QCOMPARE(messaggio(*app), QStringLiteral("Prima di utilizzare Quillora compila la tua scheda profilo."));
            app->messageBoxes()->top()->press(QStringLiteral("okayBtn"));
            QCOMPARE(app->nav()->rightNav()->currentName(), QStringLiteral("ProfiloFatturazioneView"));
        } else
            QCOMPARE(app->messageBoxes()->count(), 0);
        QVERIFY(!app->session()->pagamenti().isEmpty());

        // Reload on activation keeps the session.
        const QString token = app->token();
        QSignalSpy utente(app.get(), &QuilloraSmartphone::utenteChanged);
        app->attivazione(true);
        QVERIFY(utente.wait(15000));
        QCOMPARE(app->state(), QStringLiteral("application"));
        QCOMPARE(app->token(), token);

        // Sign-out, then the sign-in form. The token worked until then; the service refuses it after.
        const QString idUtente = app->idUtenteInLavorazione();
        // Sends the reload request straight to the service, outside the app, so a token can still
        // be tried after the app has dropped it. A timeout gives an empty body, which fails either
        // contains() check below. The body is read before deleteLater() gives up the reply.
        const auto ricarica = [&](const QString& t) {
            QUrl indirizzo(service.baseUrl() + QStringLiteral("GestioneUtente.do"));
            indirizzo.setQuery(QStringLiteral("action=UT64&token=%1&idUtenteInLavorazione=%2").arg(t, idUtente));
            QNetworkReply* reply = rete.get(QNetworkRequest(indirizzo));
            QSignalSpy finito(reply, &QNetworkReply::finished);
            const bool fatto = reply->isFinished() || finito.wait(15000);
            const QByteArray corpo = fatto ? reply->readAll() : QByteArray();
            reply->deleteLater();
            return corpo;
        };
        // The control for the check after sign-out: the same request is accepted now, so the later
        // -1 comes from the ended session and not from a malformed address.
        QVERIFY(ricarica(token).contains("<return_cod>UT64</return_cod>"));
        app->resetApp();
        QTRY_COMPARE_WITH_TIMEOUT(app->state(), QStringLiteral("login"), 15000);
        QVERIFY(ricarica(token).contains("<return_cod>-1</return_cod>"));
        app->setProperty("user", QStringLiteral("anna.neri"));
        app->setProperty("password", QStringLiteral("Pass-per-Anna-1"));
        app->accedi();
        QTRY_COMPARE_WITH_TIMEOUT(app->state(), QStringLiteral("application"), 15000);
        QVERIFY(app->token() != token); // a new sign-in, a new token

        // The next start signs in by itself with the stored pair.
        CredenzialiPrecedenti precedenti2(&keystore, cartella.path());
        auto seconda = nuovaApp(precedenti2);
        QStringList stati;
        // Connected before start() so that no transition is missed. The final state alone would
        // not show whether the login form had appeared on the way.
        connect(seconda.get(), &QuilloraSmartphone::stateChanged, this, [&] { stati.append(seconda->state()); });
        seconda->start();
        QTRY_COMPARE_WITH_TIMEOUT(seconda->state(), QStringLiteral("application"), 15000);
        QVERIFY(!stati.contains(QStringLiteral("login")));
        QCOMPARE(seconda->utente()->getUser(), QStringLiteral("anna.neri"));
    }

    void wrongPasswordShowsTheServicesMessage()
    {
        CredenzialiPrecedenti precedenti(&keystore, cartella.path());
        auto app = nuovaApp(precedenti);
        app->start();
        // Either state is a valid start: the first test leaves a stored pair that signs in by
        // itself, while running this test alone begins with the cleared keystore. In the first
        // case the app is signed out to reach the form.
        QTRY_VERIFY_WITH_TIMEOUT(
            app->state() == QStringLiteral("login") || app->state() == QStringLiteral("application"), 15000);
        if (app->state() == QStringLiteral("application")) {
            app->resetApp();
            QTRY_COMPARE_WITH_TIMEOUT(app->state(), QStringLiteral("login"), 15000);
        }
        // Emptying the stack matters for the wait below: a box left open would satisfy count() > 0
        // before the service had answered the wrong password.
        while (app->messageBoxes()->top()) // the profile prompt of the automatic sign-in
            app->messageBoxes()->top()->press(QStringLiteral("okayBtn"));
        app->setProperty("user", QStringLiteral("anna.neri"));
        app->setProperty("password", QStringLiteral("sbagliata"));
        app->accedi();
        QTRY_VERIFY_WITH_TIMEOUT(app->messageBoxes()->count() > 0, 15000);
        QCOMPARE(app->state(), QStringLiteral("login"));
        QCOMPARE(app->messageBoxes()->top()->title(), QStringLiteral("Info"));
        QCOMPARE(messaggio(*app), QStringLiteral("Nome utente o password non corretti."));
    }

    void reminderLandsInTheOutbox()
    {
        CredenzialiPrecedenti precedenti(&keystore, cartella.path());
        auto app = nuovaApp(precedenti);
        app->start();
        // Only the login state is accepted here, so this test relies on the one before it ending
        // signed out, with no stored pair that still works.
        QTRY_COMPARE_WITH_TIMEOUT(app->state(), QStringLiteral("login"), 15000);
        app->vaiA(QStringLiteral("remind"));
        app->setProperty("email", QStringLiteral("anna.neri@example.it"));
        app->ricorda();
        QTRY_COMPARE_WITH_TIMEOUT(
            messaggio(*app), QStringLiteral("A breve ti verrà notificata una mail con la tua utenza."), 15000);
        QCOMPARE(app->state(), QStringLiteral("login"));
        const QDir outbox(service.dataDir() + QStringLiteral("/outbox"));
        // The outbox belongs to the service's data folder and so covers the whole run: exactly one
        // mail means that the earlier tests, registration included, wrote none. It also makes
        // first() valid on the next line.
        QTRY_COMPARE(outbox.entryList({ QStringLiteral("*.eml") }, QDir::Files).size(), 1);
        QFile mail(outbox.filePath(outbox.entryList({ QStringLiteral("*.eml") }, QDir::Files).first()));
        QVERIFY(mail.open(QIODevice::ReadOnly));
        const QByteArray testo = mail.readAll();
        QVERIFY(testo.contains("anna.neri@example.it"));
        // This is the password given at registration, so the reminder must not carry it.
        QVERIFY(!testo.contains("Pass-per-Anna-1"));
    }
};

QTEST_MAIN(TestSigninRoad)
#include "e2e_signin_road.moc"
