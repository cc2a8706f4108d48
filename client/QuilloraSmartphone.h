#pragma once

#include "Config.h"
#include "MessageBox.h"
#include "MessageBoxLayer.h"
#include "Richiesta.h"
#include "Risposta.h"
#include "Settings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QNetworkAccessManager;
class Servizio;

// The main application object: owns the session, the message-box layer and the network access,
// and runs the way into the system. Views receive it; nothing reaches for a global.
class QuilloraSmartphone : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application object is created by main()")
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(int annoContabile READ annoContabile WRITE setAnnoContabile NOTIFY annoContabileChanged)
    Q_PROPERTY(Config* session READ session CONSTANT)
    Q_PROPERTY(MessageBoxLayer* messageBoxes READ messageBoxes CONSTANT)

public:
    QuilloraSmartphone(const Settings& settings, QNetworkAccessManager* rete, QObject* parent = nullptr);
    ~QuilloraSmartphone() override;

    // Called once the window exists: sets the year and loads the reference lists.
    void start();

    [[nodiscard]] QString state() const { return m_state; }
    [[nodiscard]] int annoContabile() const { return m_annoContabile; }
    void setAnnoContabile(int anno);
    [[nodiscard]] Config* session() const { return m_session; }
    [[nodiscard]] MessageBoxLayer* messageBoxes() const { return m_messageBoxes; }
    [[nodiscard]] const Settings& settings() const { return m_settings; }
    [[nodiscard]] QString token() const { return m_token; }
    [[nodiscard]] MessageBox* msgWait() const { return m_msgWait; }
    void setMsgWait(MessageBox* box) { m_msgWait = box; }

    // A new service object on the application's network access, owned by `owner`.
    [[nodiscard]] Servizio* creaServizio(QObject* owner) const;

    // The shared waiter: a wait box titled "Info". It does not count: a second show replaces the
    // box, the first hide ends it.
    Q_INVOKABLE void showWaiter(bool mostra);

signals:
    void stateChanged();
    void annoContabileChanged();

private:
    void setState(const QString& state);
    void inviaListe();
    void httpResult(const Risposta& risposta);
    void httpFault();

    Settings m_settings;
    QNetworkAccessManager* m_rete;
    Config* m_session;
    MessageBoxLayer* m_messageBoxes;
    Servizio* m_service;
    Richiesta m_xml;
    QString m_state = QStringLiteral("wait");
    QString m_token;
    int m_annoContabile = 0;
    QPointer<MessageBox> m_msgWait;
};
