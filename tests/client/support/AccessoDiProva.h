#pragma once

#include <QString>

#include <functional>
#include <memory>

class FixtureServer;
class QNetworkAccessManager;
class QQuickView;
class QuilloraSmartphone;

// A new application on the loopback peer, signed in through its own sign-in with recorded
// answers to "160" and "UT62": profile `id`, user id "u<id>", token "tok-<id>". The application
// is always returned; its token tells whether the sign-in got through. `prima` is run on the new
// application before it starts (to draw its shell first, say).
std::unique_ptr<QuilloraSmartphone> accediDiProva(FixtureServer& peer, QNetworkAccessManager& rete, const QString& id,
    const QString& ragSociale, const QString& user, const std::function<void(QuilloraSmartphone&)>& prima = {});

// The sign-in form drawn in that view for the application, in a phone-sized window, shown. Uses
// the test macros: the caller checks QTest::currentTestFailed() after it.
void apriVistaAccesso(QQuickView& view, QuilloraSmartphone* app);
