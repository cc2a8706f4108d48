#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QString>
#include <QUrlQuery>

class RispostaRegistrata;

// The screens' network for fast tests: records every request (endpoint, action, every parameter)
// and answers each from a queue of bodies or faults, finishing asynchronously like the real
// network. An answer can be held back and released later, so that a test decides the order in
// which crossing answers arrive.
class ReteRegistrata : public QNetworkAccessManager {
    Q_OBJECT

public:
    struct Esito {
        QByteArray corpo;
        int status = 200; // 0: no HTTP answer at all (see errore)
        QNetworkReply::NetworkError errore = QNetworkReply::NoError;
        bool trattenuto = false; // finishes only when released
    };
    // A file part of a multipart body.
    struct File {
        QString campo;
        QString nomeFile;
        QByteArray tipo;
        QByteArray contenuto;
    };
    struct Inviata {
        QString endpoint; // the address's path, "/GestioneRubrica.do"
        QByteArray tipoCorpo; // the body's Content-Type
        // The parameters: of a form body, or the text fields of a multipart body.
        QUrlQuery parametri;
        QList<File> file; // the file parts of a multipart body
        [[nodiscard]] QString azione() const { return valore(QStringLiteral("action")); }
        [[nodiscard]] QString valore(const QString& nome) const
        {
            return parametri.queryItemValue(nome, QUrl::FullyDecoded);
        }
        [[nodiscard]] bool contiene(const QString& nome) const { return parametri.hasQueryItem(nome); }
    };

    explicit ReteRegistrata(QObject* parent = nullptr);
    ~ReteRegistrata() override;

    void accoda(const Esito& esito) { m_coda.append(esito); }
    void accoda(const QByteArray& corpo) { accoda(Esito { corpo }); }
    // Answers that never came: no connection, host not found, a timeout ...
    static Esito guasto(QNetworkReply::NetworkError errore) { return { {}, 0, errore }; }
    // An HTTP error status with its body.
    static Esito http(int status, const QByteArray& corpo = {});
    // 200: the body itself; 0: no answer at all (the connection refused); any other status an
    // HTTP error with that body.
    static Esito risposta(int status, const QByteArray& corpo)
    {
        if (status == 0)
            return guasto(QNetworkReply::ConnectionRefusedError);
        return status == 200 ? Esito { corpo } : http(status, corpo);
    }
    static Esito trattenuto(const QByteArray& corpo) { return { corpo, 200, QNetworkReply::NoError, true }; }

    [[nodiscard]] const QList<Inviata>& inviate() const { return m_inviate; }
    // Those of one action.
    [[nodiscard]] QList<Inviata> inviate(const QString& azione) const;
    // Queued answers not yet taken by a request.
    [[nodiscard]] qsizetype inCoda() const { return m_coda.size(); }
    // Held answers not yet released (nor aborted by the client).
    [[nodiscard]] qsizetype trattenute() const;
    // Finishes the held answer at that position among those still held, oldest first.
    void rilascia(qsizetype indice = 0);
    // How many requests the client aborted.
    [[nodiscard]] int interrotte() const { return m_interrotte; }

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    friend class RispostaRegistrata;
    // Reads a multipart/form-data body into the request's text fields and files.
    static void leggiMultipart(const QByteArray& corpo, const QByteArray& tipo, Inviata& inviata);
    QList<Inviata> m_inviate;
    QList<Esito> m_coda;
    QList<QPointer<RispostaRegistrata>> m_trattenute;
    int m_interrotte = 0;
};
