#pragma once

#include "Config.h"
#include "Guasto.h"
#include "Richiesta.h"
#include "Servizio.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ContestoApp;

// The shared base of the screens that are not lists: the application context it is given (`app`),
// the record it was handed (`dati`), its state, its service object with each request sent beside
// what to do on its answer, the failure path every screen shares, and the return to the list
// below. A screen subclasses it; its layout of the same name hands over `app` and `dati`.
class Schermata : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each screen creates its own logic")
    Q_PROPERTY(QObject* app READ app WRITE setApp NOTIFY appChanged)
    Q_PROPERTY(QVariantMap dati READ dati WRITE setDati NOTIFY datiChanged)
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)

public:
    static inline const QString STATO_ATTESA = QStringLiteral("wait");

    explicit Schermata(QObject* parent = nullptr);
    ~Schermata() override;

    // The application object, which implements the screens' context. A screen belongs to one
    // application for its whole life: once set, later values are ignored.
    [[nodiscard]] QObject* app() const { return m_app; }
    void setApp(QObject* app);
    // The context the screen works in; null until `app` is set (or once the application has gone).
    [[nodiscard]] ContestoApp* contesto() const;
    [[nodiscard]] QVariantMap dati() const { return m_dati; }
    void setDati(const QVariantMap& dati);
    [[nodiscard]] QString state() const { return m_state; }
    // The screen's service object; null until `app` is set.
    [[nodiscard]] Servizio* service() const { return m_service; }

signals:
    void appChanged();
    void datiChanged();
    void stateChanged();

protected:
    // The application has just been set (the service object exists).
    virtual void appImpostata() { }
    // A new handed record has just been stored.
    virtual void datiImpostati() { }
    // The record as the screen keeps it, without telling the subclass again.
    [[nodiscard]] QVariantMap& datiModificabili() { return m_dati; }
    void setState(const QString& state);

    // Sends `richiesta` with the session's parameters to `indirizzo`. The callbacks run only while
    // this screen lives; without a fault callback a fault takes the shared failure path.
    void invia(Richiesta& richiesta, const QString& indirizzo, Servizio::SuRisultato suRisultato,
        Servizio::SuGuasto suGuasto = {}, const Servizio::Opzioni& opzioni = {});
    // The same on another service object of the screen's (one it created through its context).
    void inviaSu(Servizio* servizio, Richiesta& richiesta, const QString& indirizzo, Servizio::SuRisultato suRisultato,
        Servizio::SuGuasto suGuasto = {}, const Servizio::Opzioni& opzioni = {});
    // The shared failure path: an OK box with the service's refusal message, the unreachable
    // service's text, or `generico`.
    void mostraGuasto(const Guasto& guasto, const QString& titolo = QStringLiteral("Attenzione"),
        const QString& generico = Config::MSG_000);
    void mostra(const QString& titolo, const QString& testo);
    // Pops the screen when it is still on top of the content stack: an answer that arrives after
    // the user has moved on must not pop the screen above it. True when it popped.
    bool tornaAllaLista();

private:
    QPointer<QObject> m_app;
    ContestoApp* m_contesto = nullptr;
    Servizio* m_service = nullptr;
    QVariantMap m_dati;
    QString m_state = STATO_ATTESA;
};
