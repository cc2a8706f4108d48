#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The reachability monitor: probes one address each time it is asked to (at every change of the
// network) and reports whether the address answered. Any HTTP answer counts as reachable; no
// connection, a name that does not resolve or a timeout as unreachable.
class MonitorRete : public QObject {
    Q_OBJECT

public:
    MonitorRete(QNetworkAccessManager* rete, const QString& indirizzo, QObject* parent = nullptr);

    // Probes now; a probe still under way is dropped, so only the latest change is reported.
    void verifica();

signals:
    void raggiungibile(bool si);

private:
    QNetworkAccessManager* m_rete;
    QString m_indirizzo;
    QPointer<QNetworkReply> m_sonda;
};
