/*
 * Builds a new manager on every call, as the QML engine may ask from several threads.
 */
#include "ReteQml.h"

#include <QNetworkAccessManager>

QNetworkAccessManager* ReteQml::create(QObject* parent)
{
    auto* rete = new QNetworkAccessManager(parent);
    rete->setTransferTimeout(m_timeoutMs);
    rete->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    return rete;
}
