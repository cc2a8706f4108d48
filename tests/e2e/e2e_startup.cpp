/*
 * Runs the application's start-up twice, once against a real service process and once against a
 * port where nobody listens. Both runs end in the login state, so that state alone doesn't tell
 * success from failure: the message boxes and the session's reference lists do. The first run also
 * loads the full QML window and follows its waiting indicator.
 */
#include "Config.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "QuilloraSmartphone.h"
#include "ServiceProcess.h"
#include "Settings.h"

#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(QuilloraPlugin)

// Start-up against the real service: the window loads, the application waits, the reference
// lists arrive and stay on the session.
class TestStartup : public QObject {
    Q_OBJECT

    static Settings settingsFor(const QString& url)
    {
        Settings s;
        s.set(QStringLiteral("serviceUrl"), url);
        return s;
    }

private slots:
    void loadsTheReferenceListsFromTheService()
    {
        ServiceProcess service;
        QVERIFY2(service.start(), qPrintable(service.error()));
        QNetworkAccessManager rete;
        QuilloraSmartphone app(settingsFor(service.baseUrl()), &rete);

        // The whole window loads from the module without a single warning.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // Declared after app, so it is destroyed first and the QML objects go before the
        // application object they refer to.
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Has to precede load(), which creates the root object with these properties.
        engine.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(&app) } });
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/Main.qml")));
        // A failed load leaves no root object, and first() on an empty list would not be valid.
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        auto* attesa = window->findChild<QObject*>(QStringLiteral("attesa"));
        QVERIFY(attesa);

        // Checked before start(): the window is already waiting when no request has been asked for
        // yet.
        QCOMPARE(app.state(), QStringLiteral("wait"));
        QVERIFY(attesa->property("running").toBool());
        app.start();
        QCOMPARE(app.annoContabile(), QDate::currentDate().year());
        // The macro keeps the event loop running while it polls, which lets the network replies
        // arrive.
        QTRY_COMPARE_WITH_TIMEOUT(app.state(), QStringLiteral("login"), 10000);
        QVERIFY(!attesa->property("running").toBool());
        QCOMPARE(app.messageBoxes()->count(), 0);

        const Config* session = app.session();
        QVERIFY(session->ivaXCombo().size() >= 5);
        QVERIFY(!session->professione().isEmpty());
        QVERIFY(!session->tipoDocumento().isEmpty());
        QVERIFY(!session->periodicitaIva().isEmpty());
        QVERIFY(!session->iva().isEmpty());
        QVERIFY(!session->tipoContatto().isEmpty());
        QVERIFY(!session->regimeContabile().isEmpty());
        QVERIFY(!session->tipoProfilo().isEmpty());
        QVERIFY(!session->periodoContabile().isEmpty());
        // Guards the at() below, which needs a valid index; a negative one would mean that no
        // document type is selected.
        QVERIFY(session->tipoDocumentoSelectedIndex() >= 0);
        const QVariantMap invoice = session->tipoDocumento().at(session->tipoDocumentoSelectedIndex()).toMap();
        QCOMPARE(invoice.value(QStringLiteral("data")).toString(), QStringLiteral("1"));
        for (const QVariant& v : session->professione()) {
            const QVariantMap p = v.toMap();
            QVERIFY(!p.value(QStringLiteral("label")).toString().isEmpty());
            // Only the presence of this key and the next is required, whereas the label must also
            // have text.
            QVERIFY(p.contains(QStringLiteral("idIva")));
            QVERIFY(p.contains(QStringLiteral("bolloSoglia")));
        }
    }

    void aServiceThatCannotBeReachedShowsTheConnectionMessage()
    {
        // Listening without a port number makes the system pick a free one; closing the server
        // afterwards leaves an address that refuses connections.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
        closed.close();
        QNetworkAccessManager rete;
        QuilloraSmartphone app(settingsFor(url), &rete);
        app.start();
        QTRY_COMPARE_WITH_TIMEOUT(app.state(), QStringLiteral("login"), 10000);
        // Exactly one box, even though several lists stay unloaded.
        QCOMPARE(app.messageBoxes()->count(), 1);
        const MessageBox* box = app.messageBoxes()->top();
        QCOMPARE(box->type(), MessageBox::MB_OK);
        QCOMPARE(box->title(), QStringLiteral("Attenzione"));
        QCOMPARE(box->message(), QStringLiteral("E' necessaria una connessione ad Internet"));
        QVERIFY(app.session()->ivaXCombo().isEmpty());
    }
};

QTEST_MAIN(TestStartup)
#include "e2e_startup.moc"
