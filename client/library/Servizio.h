#pragma once

#include "Richiesta.h"
#include "Risposta.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QNetworkAccessManager;
class QNetworkReply;

// The service object: sends one request object to one endpoint and answers every send with
// exactly one of two signals, a result (the parsed answer) or a fault (no connection, timeout,
// an HTTP error, or a body that is not an answer document).
class Servizio : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Servizio is created by the views")
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit Servizio(QNetworkAccessManager* rete, int timeoutMs = 30000, QObject* parent = nullptr);
    ~Servizio() override;

    [[nodiscard]] QString url() const { return m_url; }
    void setUrl(const QString& url);
    [[nodiscard]] bool busy() const { return !m_inCorso.isEmpty(); }

    // Sends every parameter set at this moment as a form body (POST) and returns the send's number,
    // which its result or fault carries.
    quint64 send(const Richiesta& richiesta);
    // Drops every request still under way; none of them will answer.
    void abortAll();

signals:
    void result(const Risposta& risposta);
    void fault(const QString& motivo, quint64 sequenza);
    void urlChanged();
    void busyChanged();

private:
    void finito(QNetworkReply* reply, quint64 sequenza);

    QNetworkAccessManager* m_rete;
    int m_timeoutMs;
    QString m_url;
    quint64 m_ultima = 0;
    QSet<QNetworkReply*> m_inCorso;
};
