/*
 * Sends a HEAD request to one fixed address and turns its end into one yes-or-no signal, keeping a
 * single current probe.
 */
#include "MonitorRete.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
constexpr int kTimeoutMs = 8000;
}

MonitorRete::MonitorRete(QNetworkAccessManager* rete, const QString& indirizzo, QObject* parent)
    : QObject(parent)
    , m_rete(rete)
    , m_indirizzo(indirizzo)
{
}

void MonitorRete::verifica()
{
    if (m_sonda) {
        // Disconnected before the abort: abort() emits finished(), which would report the dropped
        // probe as unreachable.
        m_sonda->disconnect(this);
        m_sonda->abort();
        m_sonda->deleteLater();
    }
    QNetworkRequest req { QUrl(m_indirizzo) };
    req.setTransferTimeout(kTimeoutMs);
    // A redirect is already an answer: a 302 ends the probe with its status and is not followed.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_rete->head(req);
    m_sonda = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (m_sonda != reply)
            return;
        m_sonda = nullptr;
        // An HTTP status, even an error one, means the address answered.
        const bool risposto = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        emit raggiungibile(risposto);
    });
}
