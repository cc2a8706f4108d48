#pragma once

#include "CondivisioneFile.h"
#include "ReteRegistrata.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <QVariantMap>

#include <functional>
#include <memory>

class Keystore;
class SorgenteFoto;
class MessageBox;
class Navigatore;
class QuilloraSmartphone;

// The bench of the fast screen tests: an application signed in on the recording network (profile
// `id`, user id "u<id>", token "tok-<id>"), whose content stack can build the screens by their
// names from their C++ classes (conSchermi; without it the shell's registry does, once drawn).
// What the screens send is read back from the network; the answers are queued on it.
class BancoSchermi {
public:
    struct Profilo {
        QString id = QStringLiteral("7");
        QString ragSociale = QStringLiteral("Studio Neri");
        QString user = QStringLiteral("anna");
        // Payloads of the reference lists ("160") and extra elements of the profile and the
        // sign-in answer ("UT62": payment methods, percentages, VAT rate).
        QString liste;
        QString profiloExtra;
        QString accessoExtra;
        QDateTime adesso; // invalid: the system clock
        QString dispositivo; // the platform's version text
        Keystore* keystore = nullptr; // the device keystore; none: the app keeps no sign-in pair
        SorgenteFoto* fotocamera = nullptr; // none: a device without a camera
        SorgenteFoto* archivioFoto = nullptr; // none: a device without a photo library
        // Runs before the sign-in (to draw the shell, so the sign-in opens real views); with it
        // the stack and the boxes stay as the sign-in left them, and `dopoAccesso` is queued
        // behind the sign-in's answer for the requests of the views it opens.
        std::function<void(QuilloraSmartphone&)> primaDellAccesso;
        QList<QByteArray> dopoAccesso;
    };

    BancoSchermi();
    explicit BancoSchermi(const Profilo& profilo);
    ~BancoSchermi();
    BancoSchermi(const BancoSchermi&) = delete;
    BancoSchermi& operator=(const BancoSchermi&) = delete;

    // The content stack builds the screens from their C++ classes, undrawn; `altre` first.
    void conSchermi();
    // The sign-in got through.
    [[nodiscard]] bool accesso() const;
    // The requests sent since the sign-in, all of them or those to one endpoint ("/GestioneRubrica.do").
    [[nodiscard]] QList<ReteRegistrata::Inviata> inviate(const QString& endpoint = QString()) const;
    [[nodiscard]] MessageBox* box() const;
    // The shared waiter is up.
    [[nodiscard]] bool waiter() const;
    // The boxes other than the waiter, each as "title: text", oldest first.
    [[nodiscard]] QStringList messaggi() const;
    // Lets the network deliver what it has and waits until no request is under way.
    [[nodiscard]] bool inQuiete() const;

    ReteRegistrata rete;
    // The addresses the application opened outside itself (browser, store, mail), in order.
    QList<QUrl> aperti;
    // Where the files the app hands to the device are kept: a folder of the test's own.
    QTemporaryDir scaricati;
    CondivisioneFile condivisione { scaricati.path() };
    std::unique_ptr<QuilloraSmartphone> app;
    Navigatore* nav = nullptr;
    // Asked first for a screen by its name: a test's own stand-in for a caller (null: none).
    std::function<QObject*(const QString& nome, const QVariantMap& dati)> altre;

private:
    qsizetype m_accesso = 0; // requests of the sign-in, before the screens' own
};
