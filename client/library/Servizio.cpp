#include "Servizio.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

Servizio::Servizio(QNetworkAccessManager* rete, int timeoutMs, QObject* parent)
    : QObject(parent)
    , m_rete(rete)
    , m_timeoutMs(timeoutMs)
{
}

Servizio::~Servizio()
{
    abortAll();
}

void Servizio::setUrl(const QString& url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
}

quint64 Servizio::send(const Richiesta& richiesta)
{
    const quint64 sequenza = ++m_ultima;
    QNetworkRequest req { QUrl(m_url) };
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    req.setTransferTimeout(m_timeoutMs);
    // Requests carry the session token: never follow a redirect to another origin with it.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* reply = m_rete->post(req, richiesta.toForm());
    m_inCorso.insert(reply);
    if (m_inCorso.size() == 1)
        emit busyChanged();
    connect(reply, &QNetworkReply::finished, this, [this, reply, sequenza] { finito(reply, sequenza); });
    return sequenza;
}

void Servizio::abortAll()
{
    const auto replies = m_inCorso;
    m_inCorso.clear();
    for (QNetworkReply* reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (!replies.isEmpty())
        emit busyChanged();
}

void Servizio::finito(QNetworkReply* reply, quint64 sequenza)
{
    if (!m_inCorso.remove(reply))
        return; // dropped by abortAll
    reply->deleteLater();
    if (m_inCorso.isEmpty())
        emit busyChanged();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        const QString motivo
            = status > 0 ? QStringLiteral("HTTP %1").arg(status) : QStringLiteral("rete: %1").arg(int(reply->error()));
        emit fault(motivo, sequenza);
        return;
    }
    QString errore;
    Risposta risposta = Risposta::parse(reply->readAll(), &errore);
    if (!risposta.isValid()) {
        emit fault(errore, sequenza);
        return;
    }
    risposta.setSequenza(sequenza);
    emit result(risposta);
}
