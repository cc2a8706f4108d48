/*
 * Signs a real client application in against the loopback peer and draws its sign-in form for
 * tests. accediDiProva() queues each answer before the step that asks for it, then waits for the
 * state or token that proves the answer was handled. apriVistaAccesso() works on any application
 * it is given.
 */
#include "AccessoDiProva.h"

#include "FixtureServer.h"
#include "MessageBoxLayer.h"
#include "QuilloraSmartphone.h"
#include "Settings.h"

#include <QQmlEngine>
#include <QQuickView>
#include <QTest>

std::unique_ptr<QuilloraSmartphone> accediDiProva(FixtureServer& peer, QNetworkAccessManager& rete, const QString& id,
    const QString& ragSociale, const QString& user, const std::function<void(QuilloraSmartphone&)>& prima)
{
    Settings s;
    s.set(QStringLiteral("serviceUrl"), peer.baseUrl());
    s.set(QStringLiteral("probeUrl"), peer.baseUrl());
    auto app = std::make_unique<QuilloraSmartphone>(s, &rete);
    if (prima)
        prima(*app);
    peer.enqueue(FixtureServer::envelope(QStringLiteral("160")));
    app->start();
    // On a timeout the application is returned without the expected token, which is how the caller
    // notices.
    if (!QTest::qWaitFor([&] { return app->state() == QLatin1String("login"); }, 10000))
        return app;
    const QString token = QStringLiteral("tok-") + id;
    // With id "7" the answer carries token "tok-7" and user id "u7".
    peer.enqueue(FixtureServer::envelope(QStringLiteral("UT62"), {},
        QStringLiteral("<token>%1</token><profilo><id>%2</id><idUtente>u%2</idUtente>"
                       "<ragSociale>%3</ragSociale></profilo>")
            .arg(token, id, ragSociale)));
    app->setProperty("user", user);
    app->setProperty("password", QStringLiteral("pw"));
    app->accedi();
    if (!QTest::qWaitFor([&] { return app->token() == token; }, 10000))
        return app;
    // Notices of the sign-in itself are none of the tested view's business.
    while (app->messageBoxes()->count() > 0)
        app->messageBoxes()->remove(app->messageBoxes()->top());
    return app;
}

void apriVistaAccesso(QQuickView& view, QuilloraSmartphone* app)
{
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Set before setSource(), which creates the view with them. The pointer is not owned, so the
    // application must outlive the view.
    view.setInitialProperties({ { QStringLiteral("app"), QVariant::fromValue(app) } });
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quillora/views/Accesso.qml")));
    QCOMPARE(view.status(), QQuickView::Ready);
    view.resize(390, 780);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
}
