#include "FixtureServer.h"
#include "QuilloraSmartphone.h"
#include "Settings.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// The sign-in, registration and reminder forms as drawn, driven by the keyboard.
class TestAccesso : public QObject {
    Q_OBJECT

    QNetworkAccessManager rete;

    static QQuickItem* campo(QQuickView& view, const char* nome)
    {
        return view.rootObject()->findChild<QQuickItem*>(QString::fromLatin1(nome));
    }

    static void batti(QQuickView& view, const QString& testo)
    {
        for (const QChar c : testo)
            QTest::keyClick(&view, c.toLatin1());
    }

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
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&app) } });
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/views/Accesso.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.resize(390, 780);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        // Enter in the user field moves on to the password; Enter there signs in.
        scrivi(view, campo(view, "user"), QStringLiteral("mario"));
        QTest::keyClick(&view, Qt::Key_Return);
        QVERIFY(campo(view, "password")->hasActiveFocus());
        batti(view, QStringLiteral("s3greta"));
        QCOMPARE(peer.received().size(), 1);
        peer.enqueue(
            FixtureServer::envelope(QStringLiteral("-1"), QStringLiteral("Nome utente o password non corretti.")));
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(app.state(), QStringLiteral("wait"));
        QTRY_COMPARE(peer.received().size(), 2);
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
        QVERIFY(!campo(view, "nome")->isVisible());
        QCOMPARE(campo(view, "email")->property("text").toString(), QStringLiteral("anna@example.it"));
        QCOMPARE(app.property("email").toString(), QStringLiteral("anna@example.it"));

        // Sign-out empties the sign-in fields.
        app.vaiA(QStringLiteral("login"));
        peer.enqueue(FixtureServer::envelope(QStringLiteral("160")));
        app.resetApp();
        QTRY_COMPARE(app.state(), QStringLiteral("login"));
        QCOMPARE(campo(view, "user")->property("text").toString(), QString());
        QCOMPARE(campo(view, "password")->property("text").toString(), QString());
    }
};

QTEST_MAIN(TestAccesso)
#include "tst_accesso.moc"
