#pragma once

#include "AccessoSocial.h"
#include "Settings.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QOAuth2AuthorizationCodeFlow;
class QOAuthHttpServerReplyHandler;

// Facebook sign-in in the system browser: an OAuth 2.0 authorization-code sign-in with the redirect to a
// loopback port of this device, then the user's own profile with the access token. The app is a public
// client: it carries no client secret and proves the code exchange with PKCE (S256) instead.
class FacebookAccesso : public AccessoSocial {
    Q_OBJECT

public:
    using ApriBrowser = std::function<void(const QUrl&)>;

    // An empty opener stands for the system browser.
    explicit FacebookAccesso(
        const Settings& settings, QNetworkAccessManager* rete, ApriBrowser apriBrowser = {}, QObject* parent = nullptr);
    ~FacebookAccesso() override;

    [[nodiscard]] bool disponibile() const override;
    [[nodiscard]] bool collegato() const override;
    void accedi() override;
    void esci() override;

    // How long a sign-in waits for the browser and the provider before it counts as cancelled; without
    // it a browser tab the user just closes would keep the sign-in under way, and the button dead.
    void setTempoMassimo(std::chrono::milliseconds tempo);

private:
    enum class Fase { Inattiva, Autorizzazione, Token, Profilo };

    void avviaAutorizzazione();
    void richiediProfilo();
    void leggiProfilo(QNetworkReply* reply);
    void chiudiTentativo();
    void concludi(void (AccessoSocial::*notifica)());

    const Settings m_settings;
    QNetworkAccessManager* const m_rete;
    const ApriBrowser m_apriBrowser;
    Fase m_fase = Fase::Inattiva;
    quint64 m_tentativo = 0; // tells checks queued for an ended sign-in from the current one
    QPointer<QOAuth2AuthorizationCodeFlow> m_flusso;
    QPointer<QOAuthHttpServerReplyHandler> m_ricevitore;
    QMetaObject::Connection m_osservaToken;
    QPointer<QNetworkReply> m_profilo;
    QString m_token;
    QDateTime m_scadenza; // invalid: the provider gave no lifetime
    QTimer m_limite;
};
