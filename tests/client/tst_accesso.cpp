/*
 * Drives the sign-in, registration and reminder forms of the app against a local FixtureServer.
 * Each test queues the answer to the start-up request, starts the app and waits for the login
 * state; from there an answer is queued before the action whose request consumes it. Three tests
 * draw the forms in a view, while the one about the password's travels sets the app's properties
 * and calls its methods directly. All of them share one network manager, which outlives each
 * test's server.
 */
#include "AccessoDiProva.h"
#include "FixtureServer.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "QuilloraSmartphone.h"
#include "Settings.h"

#include <QAccessible>
#include <QNetworkAccessManager>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// Needed when the QML module is linked statically: without the import its types are not registered
// for the views.
Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The sign-in, registration and reminder forms as drawn, driven by the keyboard.
class TestAccesso : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;

    // Searches the QObject tree below the root by object name. The result is null when nothing
    // matches, and the callers use it unchecked.
    static QQuickItem* campo(QQuickView& view, const char* nome)
    {
        return view.rootObject()->findChild<QQuickItem*>(QString::fromLatin1(nome));
    }

    // Sends the keys to the window, so they land in whichever item has the focus. Only Latin-1
    // text works: toLatin1() gives 0 for other characters.
    static void batti(QQuickView& view, const QString& testo)
    {
        for (const QChar c : testo)
            QTest::keyClick(&view, c.toLatin1());
    }

    // Takes the focus first, then types. It does not clear the field, so text already there stays.
    static void scrivi(QQuickView& view, QQuickItem* campo, const QString& testo)
    {
        campo->forceActiveFocus();
        batti(view, testo);
    }

private slots:
    void keyboardAndSharedEmailField()
    {
        FixtureServer peer;
        peer.enqueue(FixtureServer::envelope(QStringLiteral("160")));
        Settings s;
        s.set(QStringLiteral("serviceUrl"), peer.baseUrl());
        QuilloraSmartphone app(s, &rete);
        app.start();
        QTRY_COMPARE(app.state(), QStringLiteral("login"));

        QQuickView view;
        apriVistaAccesso(view, &app);
        // A failed check inside a helper returns from the helper alone, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;

        // Enter in the user field moves on to the password; Enter there signs in.
        scrivi(view, campo(view, "user"), QStringLiteral("mario"));
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(campo(view, "password")->hasActiveFocus());
        // No focus is set here on purpose: the text reaches the password field only because Enter
        // moved the focus there.
        batti(view, QStringLiteral("s3greta"));
        // Still just the start-up request, so the first Enter sent nothing.
        QCOMPARE(peer.received().size(), 1);
        peer.enqueue(
            FixtureServer::envelope(QStringLiteral("-1"), QStringLiteral("Nome utente o password non corretti.")));
        QTest::keyClick(&view, Qt::Key_Return);
        // Compared without waiting: the key press itself must put the app in the wait state,
        // before the event loop brings the answer.
        QCOMPARE(app.state(), QStringLiteral("wait"));
        QTRY_COMPARE(peer.received().size(), 2);
        // Index 0 is the start-up request, index 1 the sign-in.
        const QUrlQuery login = peer.received().at(1).form;
        QCOMPARE(login.queryItemValue(QStringLiteral("action")), QStringLiteral("UT62"));
        QCOMPARE(login.queryItemValue(QStringLiteral("user")), QStringLiteral("mario"));
        QCOMPARE(login.queryItemValue(QStringLiteral("password")), QStringLiteral("s3greta"));
        QTRY_COMPARE(app.state(), QStringLiteral("login"));
        QCOMPARE(app.messageBoxes()->top()->message(), QStringLiteral("Nome utente o password non corretti."));
        app.messageBoxes()->top()->press(QStringLiteral("okayBtn"));

        // One e-mail field for both forms: typed in the registration form, found in the reminder form.
        app.vaiA(QStringLiteral("subscribe"));
        QVERIFY(campo(view, "email")->isVisible());
        QVERIFY(campo(view, "nome")->isVisible());
        scrivi(view, campo(view, "email"), QStringLiteral("anna@example.it"));
        app.vaiA(QStringLiteral("login"));
        app.vaiA(QStringLiteral("remind"));
        // With the name field hidden, the reminder form is the one drawn, and the address below
        // was typed in the other form.
        QVERIFY(!campo(view, "nome")->isVisible());
        QCOMPARE(campo(view, "email")->property("text").toString(), QStringLiteral("anna@example.it"));
        // The address is checked both in the drawn field and in the app's property behind it.
        QCOMPARE(app.property("email").toString(), QStringLiteral("anna@example.it"));

        // Sign-out empties the sign-in fields.
        app.vaiA(QStringLiteral("login"));
        // One answer is enough here, as the sign-in was refused; after a successful one,
        // formsForgetTheFormerUser() queues two.
        peer.enqueue(FixtureServer::envelope(QStringLiteral("160")));
        app.resetApp();
        QTRY_COMPARE(app.state(), QStringLiteral("login"));
        QCOMPARE(campo(view, "user")->property("text").toString(), QString());
        QCOMPARE(campo(view, "password")->property("text").toString(), QString());
    }

    // A screen reader finds the password field by its name, as a masked field, and can follow
    // the reminder link by its press action.
    void passwordAndReminderLinkForScreenReaders()
    {
        FixtureServer peer;
        peer.enqueue(FixtureServer::envelope(QStringLiteral("160")));
        Settings s;
        s.set(QStringLiteral("serviceUrl"), peer.baseUrl());
        QuilloraSmartphone app(s, &rete);
        app.start();
        QTRY_COMPARE(app.state(), QStringLiteral("login"));
        QQuickView view;
        apriVistaAccesso(view, &app);
        if (QTest::currentTestFailed())
            return;

        QAccessibleInterface* password = QAccessible::queryAccessibleInterface(campo(view, "password"));
        QVERIFY(password);
        QCOMPARE(password->text(QAccessible::Name), QStringLiteral("Password"));
        QCOMPARE(password->role(), QAccessible::EditableText);
        // The role is that of an ordinary text field; this state flag is what tells assistive
        // tools that the content is masked.
        QVERIFY(password->state().passwordEdit);

        QAccessibleInterface* link = QAccessible::queryAccessibleInterface(campo(view, "linkRicorda"));
        QVERIFY(link);
        QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Non ricordi le credenziali?"));
        QVERIFY(link->role() == QAccessible::Link || link->role() == QAccessible::Button);
        QVERIFY(link->actionInterface());
        QVERIFY(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        // Triggers the link through the accessibility interface, with no mouse or key event, and
        // the state must change within the call.
        link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(app.state(), QStringLiteral("remind"));
        // The shared manager lives on after this server is gone, so its cached connections are
        // dropped before the next test.
        rete.clearConnectionCache();
    }

    // The password travels with the request that needs it and with none after: not with the
    // reminder after a refused sign-in or registration, not with the reload after a sign-in.
    void passwordOnlyWithItsOwnRequest()
    {
        FixtureServer peer;
        peer.enqueue(FixtureServer::envelope(QStringLiteral("160")));
        Settings s;
        s.set(QStringLiteral("serviceUrl"), peer.baseUrl());
        QuilloraSmartphone app(s, &rete);
        app.start();
        QTRY_COMPARE(app.state(), QStringLiteral("login"));
        // Reads the latest request at the time of the call, so wait for the expected count first,
        // or it still shows the one before.
        const auto ultimo = [&peer] { return peer.received().last().form; };
        const auto rifiuta
            = [&] { peer.enqueue(FixtureServer::envelope(QStringLiteral("-1"), QStringLiteral("No."))); };
        // The box appears only once the answer has come through the event loop, hence the wait
        // before pressing. A failure here leaves the lambda, not the test.
        const auto chiudiBox = [&] {
            QTRY_VERIFY(app.messageBoxes()->top());
            app.messageBoxes()->top()->press(QStringLiteral("okayBtn"));
        };
        // Here n is the total of requests received once the reminder has arrived: start-up 1 and
        // refused sign-in 2 make the first reminder 3; the refused registration is 4, so the
        // second is 5.
        const auto promemoria = [&](int n) {
            app.vaiA(QStringLiteral("remind"));
            app.setProperty("email", QStringLiteral("mario@example.it"));
            peer.enqueue(FixtureServer::envelope(QStringLiteral("UT67")));
            app.ricorda();
            QTRY_COMPARE(peer.received().size(), n);
            QCOMPARE(ultimo().queryItemValue(QStringLiteral("action")), QStringLiteral("UT67"));
            QVERIFY(!ultimo().hasQueryItem(QStringLiteral("password")));
            chiudiBox();
            QTRY_COMPARE(app.state(), QStringLiteral("login"));
        };

        // A refused sign-in, then the reminder.
        app.setProperty("user", QStringLiteral("mario"));
        app.setProperty("password", QStringLiteral("s3greta"));
        rifiuta();
        app.accedi();
        QTRY_COMPARE(peer.received().size(), 2);
        QCOMPARE(ultimo().queryItemValue(QStringLiteral("password")), QStringLiteral("s3greta"));
        chiudiBox();
        promemoria(3);

        // A refused registration, then the reminder.
        app.vaiA(QStringLiteral("login"));
        app.vaiA(QStringLiteral("subscribe"));
        // Each field gets its own value, such as x-password2, so the check below can tell the
        // registration's password from the sign-in's s3greta, although both travel as "password".
        for (const char* campo : { "nome", "cognome", "user2", "password2" })
            app.setProperty(campo, QStringLiteral("x-%1").arg(QLatin1String(campo)));
        app.setProperty("idProfessione", QStringLiteral("2"));
        app.setProperty("email", QStringLiteral("mario@example.it"));
        rifiuta();
        app.registra();
        QTRY_COMPARE(peer.received().size(), 4);
        QCOMPARE(ultimo().queryItemValue(QStringLiteral("password")), QStringLiteral("x-password2"));
        chiudiBox();
        // A refused registration stays on its form, so the test returns to login itself before the
        // next reminder.
        QCOMPARE(app.state(), QStringLiteral("subscribe"));
        app.vaiA(QStringLiteral("login"));
        promemoria(5);

        // A sign-in that gets through, then a reload: the token is enough.
        app.setProperty("password", QStringLiteral("s3greta"));
        peer.enqueue(FixtureServer::envelope(QStringLiteral("UT62"), {},
            QStringLiteral("<token>tok-1</token><profilo><id>1</id><idUtente>u1</idUtente>"
                           "<ragSociale>Studio</ragSociale></profilo>")));
        app.accedi();
        QTRY_COMPARE(app.token(), QStringLiteral("tok-1"));
        // Index 5 is the sixth request: start-up, sign-in, reminder, registration, reminder, and
        // this sign-in.
        QCOMPARE(peer.received().at(5).form.queryItemValue(QStringLiteral("password")), QStringLiteral("s3greta"));
        QCOMPARE(app.property("password").toString(), QString()); // nor is it kept in the form
        peer.enqueue(FixtureServer::envelope(QStringLiteral("UT64"), {},
            QStringLiteral("<token>tok-2</token><profilo><id>1</id><idUtente>u1</idUtente></profilo>")));
        app.attivazione(true);
        QTRY_COMPARE(peer.received().size(), 7);
        QCOMPARE(ultimo().queryItemValue(QStringLiteral("action")), QStringLiteral("UT64"));
        // The request carries tok-1 from the sign-in; tok-2 comes only in the answer to it.
        QCOMPARE(ultimo().queryItemValue(QStringLiteral("token")), QStringLiteral("tok-1"));
        QVERIFY(!ultimo().hasQueryItem(QStringLiteral("password")));
        rete.clearConnectionCache();
    }

    // What one user typed is not shown to the next: after a sign-in and its sign-out, the
    // reminder and registration forms are empty.
    void formsForgetTheFormerUser()
    {
        FixtureServer peer;
        peer.enqueue(FixtureServer::envelope(QStringLiteral("160")));
        Settings s;
        s.set(QStringLiteral("serviceUrl"), peer.baseUrl());
        QuilloraSmartphone app(s, &rete);
        app.start();
        QTRY_COMPARE(app.state(), QStringLiteral("login"));

        QQuickView view;
        apriVistaAccesso(view, &app);
        if (QTest::currentTestFailed())
            return;

        // Anna asks for a reminder, then signs in.
        app.vaiA(QStringLiteral("remind"));
        // The address and the name below are typed but not sent: they are just what the forms
        // might keep for the next user.
        scrivi(view, campo(view, "email"), QStringLiteral("anna@example.it"));
        app.vaiA(QStringLiteral("login"));
        app.vaiA(QStringLiteral("subscribe"));
        scrivi(view, campo(view, "nome"), QStringLiteral("Anna"));
        app.vaiA(QStringLiteral("login"));
        scrivi(view, campo(view, "user"), QStringLiteral("anna"));
        scrivi(view, campo(view, "password"), QStringLiteral("pw"));
        peer.enqueue(FixtureServer::envelope(QStringLiteral("UT62"), {},
            QStringLiteral("<token>tok-1</token><profilo><id>1</id><idUtente>u1</idUtente>"
                           "<ragSociale>Studio</ragSociale></profilo>")));
        app.accedi();
        QTRY_COMPARE(app.state(), QStringLiteral("application"));

        // She signs out; the next visitor opens the reminder and the registration forms.
        peer.enqueue(FixtureServer::envelope(QStringLiteral("UT70")));
        peer.enqueue(FixtureServer::envelope(QStringLiteral("160")));
        app.resetApp();
        QTRY_COMPARE(app.state(), QStringLiteral("login"));
        app.vaiA(QStringLiteral("remind"));
        QCOMPARE(campo(view, "email")->property("text").toString(), QString());
        app.vaiA(QStringLiteral("login"));
        app.vaiA(QStringLiteral("subscribe"));
        // QVERIFY2 reports the name of the field that still holds text, which a plain check in a
        // loop would not show.
        for (const char* nome : { "email", "nome", "cognome", "user2", "password2" })
            QVERIFY2(campo(view, nome)->property("text").toString().isEmpty(), nome);
        QCOMPARE(app.property("email").toString(), QString());
        rete.clearConnectionCache();
    }
};

// Creates the application object the views need and runs the private slots as tests. The moc
// include below is required because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestAccesso)
#include "tst_accesso.moc"
