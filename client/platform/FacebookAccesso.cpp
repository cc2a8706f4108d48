#include "FacebookAccesso.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QRandomGenerator>

namespace {
constexpr auto kPermessi = "public_profile,email";
constexpr std::chrono::minutes kTempoMassimo { 5 };
// The provider's code for an access token that is expired, revoked or otherwise no longer valid.
constexpr int kGraphTokenNonValido = 190;

[[nodiscard]] bool indirizzoValido(const QString& testo)
{
    const QUrl url(testo);
    return url.isValid() && !url.isRelative() && !url.host().isEmpty();
}

// A fresh PKCE code verifier: 32 random bytes, base64url without padding (43 characters).
[[nodiscard]] QByteArray nuovoVerificatore()
{
    QByteArray casuali(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(casuali.data()), casuali.size() / 4);
    return casuali.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

[[nodiscard]] QString testoId(const QJsonValue& valore)
{
    if (valore.isString())
        return valore.toString();
    if (valore.isDouble())
        return QString::number(valore.toInteger());
    return {};
}
}

FacebookAccesso::FacebookAccesso(
    const Settings& settings, QNetworkAccessManager* rete, ApriBrowser apriBrowser, QObject* parent)
    : AccessoSocial(parent)
    , m_settings(settings)
    , m_rete(rete)
    , m_apriBrowser(
          apriBrowser ? std::move(apriBrowser) : ApriBrowser([](const QUrl& url) { QDesktopServices::openUrl(url); }))
{
    m_limite.setSingleShot(true);
    m_limite.setInterval(kTempoMassimo);
    connect(&m_limite, &QTimer::timeout, this, [this] {
        if (m_fase == Fase::Autorizzazione || m_fase == Fase::Token)
            concludi(&AccessoSocial::accessoAnnullato);
    });
}

FacebookAccesso::~FacebookAccesso()
{
    if (m_profilo) {
        m_profilo->disconnect(this);
        m_profilo->abort();
        m_profilo->deleteLater();
    }
    QObject::disconnect(m_osservaToken);
    delete m_flusso;
}

bool FacebookAccesso::disponibile() const
{
    return !m_settings.facebookAppId.isEmpty() && indirizzoValido(m_settings.facebookAuthUrl)
        && indirizzoValido(m_settings.facebookTokenUrl) && indirizzoValido(m_settings.facebookProfileUrl);
}

bool FacebookAccesso::collegato() const
{
    return !m_token.isEmpty() && (!m_scadenza.isValid() || QDateTime::currentDateTimeUtc() < m_scadenza);
}

void FacebookAccesso::setTempoMassimo(std::chrono::milliseconds tempo)
{
    m_limite.setInterval(tempo);
}

void FacebookAccesso::accedi()
{
    if (!disponibile() || m_fase != Fase::Inattiva)
        return;
    if (collegato())
        richiediProfilo();
    else
        avviaAutorizzazione();
}

void FacebookAccesso::esci()
{
    if (!disponibile() || !collegato())
        return;
    if (m_profilo) {
        // A profile still on its way belongs to the session being left: it must not lead to a sign-up.
        QNetworkReply* const reply = m_profilo;
        m_profilo = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        m_fase = Fase::Inattiva;
    }
    m_token.clear();
    m_scadenza = QDateTime();
    emit uscitaEseguita();
}

void FacebookAccesso::avviaAutorizzazione()
{
    // A fresh flow for every sign-in: a new state value each time, and no status left over from an
    // earlier sign-in that ended halfway.
    auto* const flusso = new QOAuth2AuthorizationCodeFlow(
        m_settings.facebookAppId, QUrl(m_settings.facebookAuthUrl), QUrl(m_settings.facebookTokenUrl), m_rete, this);
    // Bound to the loopback address only, on a port the system picks: nothing outside this device can
    // reach the redirect.
    auto* const ricevitore = new QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, flusso);
    if (!ricevitore->isListening()) {
        delete flusso;
        emit accessoFallito();
        return;
    }
    ricevitore->setCallbackText(
        QStringLiteral("Accesso con Facebook ricevuto. Puoi chiudere questa pagina e tornare a Quillora."));
    flusso->setReplyHandler(ricevitore);
    flusso->setScope(QString::fromLatin1(kPermessi));

    const QByteArray verificatore = nuovoVerificatore();
    const QByteArray sfida = QCryptographicHash::hash(verificatore, QCryptographicHash::Sha256)
                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    flusso->setModifyParametersFunction(
        [verificatore, sfida](QAbstractOAuth::Stage fase, QMultiMap<QString, QVariant>* parametri) {
            if (fase == QAbstractOAuth::Stage::RequestingAuthorization) {
                parametri->insert(QStringLiteral("code_challenge"), QString::fromLatin1(sfida));
                parametri->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
            } else if (fase == QAbstractOAuth::Stage::RequestingAccessToken) {
                parametri->insert(QStringLiteral("code_verifier"), QString::fromLatin1(verificatore));
            }
        });

    const quint64 tentativo = ++m_tentativo;
    m_flusso = flusso;
    m_ricevitore = ricevitore;
    m_fase = Fase::Autorizzazione;

    connect(flusso, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) { m_apriBrowser(url); });
    connect(flusso, &QAbstractOAuth::statusChanged, this, [this, tentativo](QAbstractOAuth::Status stato) {
        if (tentativo == m_tentativo && m_fase == Fase::Autorizzazione
            && stato == QAbstractOAuth::Status::TemporaryCredentialsReceived)
            m_fase = Fase::Token;
    });
    connect(flusso, &QAbstractOAuth::granted, this, [this, tentativo] {
        if (tentativo != m_tentativo || m_fase != Fase::Token)
            return;
        m_token = m_flusso->token();
        m_scadenza = m_flusso->expirationAt();
        chiudiTentativo();
        if (m_token.isEmpty()) {
            emit accessoFallito();
            return;
        }
        richiediProfilo();
        emit accessoEseguito();
    });
    // The provider's error answer on the redirect: "access_denied" is the user saying no.
    connect(flusso, &QAbstractOAuth2::error, this, [this, tentativo](const QString& errore) {
        if (tentativo == m_tentativo && m_fase != Fase::Inattiva)
            concludi(errore == QLatin1String("access_denied") ? &AccessoSocial::accessoAnnullato
                                                              : &AccessoSocial::accessoFallito);
    });
    connect(flusso, &QAbstractOAuth::requestFailed, this, [this, tentativo] {
        if (tentativo == m_tentativo && m_fase != Fase::Inattiva)
            concludi(&AccessoSocial::accessoFallito);
    });
    // The flow drops a redirect it does not accept (another state, no code) with no signal at all. Once it
    // has had its turn, a sign-in still waiting for the browser was refused.
    connect(
        ricevitore, &QAbstractOAuthReplyHandler::callbackReceived, this, [this, tentativo](const QVariantMap& dati) {
            if (!dati.contains(QStringLiteral("code")) && !dati.contains(QStringLiteral("error"))
                && !dati.contains(QStringLiteral("state")))
                return; // another request to the port (a browser's icon), not the redirect
            QTimer::singleShot(0, this, [this, tentativo] {
                if (tentativo == m_tentativo && m_fase == Fase::Autorizzazione)
                    concludi(&AccessoSocial::accessoFallito);
            });
        });
    // Likewise a token request that fails or gives no token ends with no signal: the token reply's
    // handling has run by the time a check queued on its end comes round.
    const QUrl indirizzoToken = flusso->accessTokenUrl();
    m_osservaToken = connect(
        m_rete, &QNetworkAccessManager::finished, this, [this, tentativo, indirizzoToken](QNetworkReply* reply) {
            if (reply->operation() != QNetworkAccessManager::PostOperation || reply->request().url() != indirizzoToken)
                return;
            QTimer::singleShot(0, this, [this, tentativo] {
                if (tentativo == m_tentativo && m_fase == Fase::Token)
                    concludi(&AccessoSocial::accessoFallito);
            });
        });

    m_limite.start();
    flusso->grant();
}

void FacebookAccesso::chiudiTentativo()
{
    m_limite.stop();
    QObject::disconnect(m_osservaToken);
    if (m_ricevitore)
        m_ricevitore->close();
    if (m_flusso) {
        m_flusso->disconnect(this);
        if (m_ricevitore)
            m_ricevitore->disconnect(this);
        // Later: this may run inside one of the flow's own signals.
        m_flusso->deleteLater();
    }
    m_flusso = nullptr;
    m_ricevitore = nullptr;
    m_fase = Fase::Inattiva;
}

void FacebookAccesso::concludi(void (AccessoSocial::*notifica)())
{
    chiudiTentativo();
    emit(this->*notifica)();
}

void FacebookAccesso::richiediProfilo()
{
    QNetworkRequest richiesta { QUrl(m_settings.facebookProfileUrl) };
    // In a header rather than in the address: addresses end up in Qt's own warnings.
    richiesta.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
    // The token goes to the provider's host and no other, whatever a redirect says.
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    richiesta.setTransferTimeout(m_settings.requestTimeoutMs);
    m_fase = Fase::Profilo;
    QNetworkReply* const reply = m_rete->get(richiesta);
    m_profilo = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (m_profilo != reply)
            return;
        m_profilo = nullptr;
        m_fase = Fase::Inattiva;
        leggiProfilo(reply);
    });
}

void FacebookAccesso::leggiProfilo(QNetworkReply* reply)
{
    const QJsonDocument documento = QJsonDocument::fromJson(reply->readAll());
    const QJsonObject oggetto = documento.object();
    if (reply->error() != QNetworkReply::NoError) {
        // A token the provider no longer accepts is forgotten, so that the next press signs in afresh
        // instead of asking again with the same dead token.
        const int stato = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const int codice = oggetto.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt();
        if (stato == 401 || codice == kGraphTokenNonValido) {
            m_token.clear();
            m_scadenza = QDateTime();
        }
        return;
    }
    ProfiloSocial profilo;
    profilo.id = testoId(oggetto.value(QLatin1String("id")));
    if (profilo.id.isEmpty())
        return; // not a profile: a failure answer, which gives no profile
    std::tie(profilo.nome, profilo.cognome)
        = ProfiloSocial::dividiNome(oggetto.value(QLatin1String("name")).toString());
    profilo.email = oggetto.value(QLatin1String("email")).toString();
    profilo.accessToken = m_token;
    emit profiloRicevuto(profilo);
}
