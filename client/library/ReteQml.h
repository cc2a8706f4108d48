#pragma once

#include <QQmlNetworkAccessManagerFactory>

// The network access of the QML engine (images loaded by address, such as the page preview):
// the same inactivity timeout as the service objects, and no redirect to another origin, since
// those addresses carry the session token.
class ReteQml : public QQmlNetworkAccessManagerFactory {
public:
    explicit ReteQml(int timeoutMs)
        : m_timeoutMs(timeoutMs)
    {
    }
    QNetworkAccessManager* create(QObject* parent) override;

private:
    int m_timeoutMs;
};
