#pragma once

#include "Guasto.h"
#include "Richiesta.h"
#include "Risposta.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// How one send of a service object relates to the others and to the shared waiter.
struct OpzioniInvio {
    // The kind of the send (empty: none).
    QString tipo;
    // "Latest wins": this send drops the answers of the earlier sends of its kind still under way.
    bool ultimaVince = false;
    // Whether the shared waiter shows while the request is under way.
    bool attesa = true;
};

// A file sent beside a request's parameters (an upload): the form field's name, the file's own
// name as the service sees it, its bytes and their media type.
struct FileInvio {
    QString campo;
    QString nomeFile;
    QByteArray contenuto;
    QByteArray tipo = QByteArrayLiteral("application/octet-stream");
};

// The service object. A screen sends each request with what to do on its answer, beside it:
//
//     servizio->invia(xml, indirizzo, this, [this](const Risposta& r) { ... }, [this](const Guasto& g) { ... },
//         { .tipo = QStringLiteral("conteggi"), .ultimaVince = true });
//
// Exactly one of the two callbacks runs for every send, unless the context object is destroyed
// first (the request is aborted and nothing runs) or, in "latest wins" mode, a newer send of the
// same kind replaces it (its answer is dropped). A negative return_cod is a refusal and goes to
// the fault callback. The shared waiter, when the send asks for it, shows while the request is
// under way and ends by itself on every one of those paths.
//
// The plain `send` is the raw form of the application's own sign-in sequence, which tells answers
// apart by their code: it answers with the `result` and `fault` signals, which also report the raw
// outcome of every `invia` that reached its end (a dropped answer too, an aborted request never).
class Servizio : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Servizio is created by the views")
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using SuRisultato = std::function<void(const Risposta&)>;
    using SuGuasto = std::function<void(const Guasto&)>;
    // A wait under way: the shared waiter shows while one is held, and ends when the last is released.
    using Attesa = std::shared_ptr<void>;

    using Opzioni = OpzioniInvio;

    explicit Servizio(QNetworkAccessManager* rete, int timeoutMs = 30000, QObject* parent = nullptr);
    ~Servizio() override;

    [[nodiscard]] QString url() const { return m_url; }
    void setUrl(const QString& url);
    // A request whose answer still counts is under way.
    [[nodiscard]] bool busy() const { return !m_inCorso.isEmpty(); }
    // Where a send that asks for the waiter takes it from; without one there is no waiter.
    void setAttesa(std::function<Attesa()> attesa) { m_attesa = std::move(attesa); }

    // Sends every parameter set at this moment as a form body (POST) to `indirizzo`. The callbacks
    // run only while `contesto` lives (null: while this object lives).
    void invia(const Richiesta& richiesta, const QString& indirizzo, QObject* contesto, SuRisultato suRisultato,
        SuGuasto suGuasto, const Opzioni& opzioni = {});
    // The same with a file: the parameters as text fields and the file as a file part of one
    // multipart/form-data body (POST).
    void invia(const Richiesta& richiesta, const FileInvio& file, const QString& indirizzo, QObject* contesto,
        SuRisultato suRisultato, SuGuasto suGuasto, const Opzioni& opzioni = {});
    // The raw form: to `url`, answered through the signals only, without the waiter.
    void send(const Richiesta& richiesta);
    // Drops every request still under way; none of them will answer.
    void abortAll();

signals:
    void result(const Risposta& risposta);
    void fault(const QString& motivo);
    void urlChanged();
    void busyChanged();

private:
    struct InCorso {
        QPointer<QObject> contesto;
        SuRisultato suRisultato;
        SuGuasto suGuasto;
        QString tipo;
        Attesa attesa;
        QMetaObject::Connection fineContesto;
    };

    [[nodiscard]] QNetworkRequest richiestaRete(const QString& indirizzo) const;
    // The request with the id the service keeps a creating request's answer under.
    [[nodiscard]] static Richiesta conIdRichiesta(const Richiesta& richiesta);
    // Follows a request just sent until its one outcome.
    void segui(
        QNetworkReply* reply, QObject* contesto, SuRisultato suRisultato, SuGuasto suGuasto, const Opzioni& opzioni);
    void finito(QNetworkReply* reply);
    // Reads the outcome, runs the request's callback (`voce`, when its answer still counts) and
    // reports the outcome on the signals.
    void esito(QNetworkReply* reply, const InCorso* voce);
    // Forgets a request: no callback will run, its waiter ends; the reply is aborted or left to finish.
    void lascia(QNetworkReply* reply, bool interrompi);

    QNetworkAccessManager* m_rete;
    int m_timeoutMs;
    QString m_url;
    std::function<Attesa()> m_attesa;
    QHash<QNetworkReply*, InCorso> m_inCorso;
};
