#include "Servizio.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUuid>

namespace {
// A name inside a quoted header parameter: a quote, a backslash or a line break would end the
// parameter or the header early, so none reaches the header.
QString virgolettato(const QString& nome)
{
    QString out;
    for (const QChar c : nome) {
        if (c != u'"' && c != u'\\' && c != u'\r' && c != u'\n')
            out.append(c);
    }
    return out;
}

// No answer came at all: the service, or the way to it, is not there.
bool irraggiungibile(QNetworkReply::NetworkError errore)
{
    switch (errore) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer timeout ends a request this way
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}
} // namespace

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

void Servizio::send(const Richiesta& richiesta)
{
    invia(richiesta, m_url, this, nullptr, nullptr, { .attesa = false });
}

Richiesta Servizio::conIdRichiesta(const Richiesta& richiesta)
{
    // A new id for every send: the network stack's own resend of this body (after a connection
    // closed before the answer) carries the same one, and the service answers it as the first.
    Richiesta copia = richiesta;
    copia.set(QStringLiteral("idRichiesta"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    return copia;
}

QNetworkRequest Servizio::richiestaRete(const QString& indirizzo) const
{
    QNetworkRequest req { QUrl(indirizzo) };
    req.setTransferTimeout(m_timeoutMs);
    // Requests carry the session token: never follow a redirect to another origin with it.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return req;
}

void Servizio::invia(const Richiesta& richiesta, const QString& indirizzo, QObject* contesto, SuRisultato suRisultato,
    SuGuasto suGuasto, const Opzioni& opzioni)
{
    QNetworkRequest req = richiestaRete(indirizzo);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    segui(m_rete->post(req, conIdRichiesta(richiesta).toForm()), contesto, std::move(suRisultato), std::move(suGuasto),
        opzioni);
}

void Servizio::invia(const Richiesta& richiesta, const FileInvio& file, const QString& indirizzo, QObject* contesto,
    SuRisultato suRisultato, SuGuasto suGuasto, const Opzioni& opzioni)
{
    auto* corpo = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    auto disposizione
        = [](const QString& nome) { return QStringLiteral("form-data; name=\"%1\"").arg(virgolettato(nome)); };
    const Richiesta inviata = conIdRichiesta(richiesta);
    for (const auto& [nome, valore] : inviata.parametri()) {
        QHttpPart parte;
        parte.setHeader(QNetworkRequest::ContentDispositionHeader, disposizione(nome));
        parte.setBody(valore.toUtf8());
        corpo->append(parte);
    }
    QHttpPart parte;
    parte.setHeader(QNetworkRequest::ContentDispositionHeader,
        disposizione(file.campo) + QStringLiteral("; filename=\"%1\"").arg(virgolettato(file.nomeFile)));
    parte.setHeader(QNetworkRequest::ContentTypeHeader, file.tipo);
    parte.setBody(file.contenuto);
    corpo->append(parte);

    QNetworkReply* reply = m_rete->post(richiestaRete(indirizzo), corpo);
    // The body lives as long as the request that sends it.
    corpo->setParent(reply);
    segui(reply, contesto, std::move(suRisultato), std::move(suGuasto), opzioni);
}

void Servizio::segui(
    QNetworkReply* reply, QObject* contesto, SuRisultato suRisultato, SuGuasto suGuasto, const Opzioni& opzioni)
{
    if (!contesto)
        contesto = this;
    if (opzioni.ultimaVince && !opzioni.tipo.isEmpty()) {
        QList<QNetworkReply*> superate;
        for (auto it = m_inCorso.cbegin(); it != m_inCorso.cend(); ++it) {
            if (it->tipo == opzioni.tipo)
                superate.append(it.key());
        }
        // Left to finish: the service may already be at work on it, and only its answer is of no use.
        for (QNetworkReply* r : superate)
            lascia(r, false);
    }

    InCorso voce;
    voce.contesto = contesto;
    voce.suRisultato = std::move(suRisultato);
    voce.suGuasto = std::move(suGuasto);
    voce.tipo = opzioni.tipo;
    if (opzioni.attesa && m_attesa)
        voce.attesa = m_attesa();
    if (contesto != this)
        voce.fineContesto = connect(contesto, &QObject::destroyed, this, [this, reply] { lascia(reply, true); });
    const bool primo = m_inCorso.isEmpty();
    m_inCorso.insert(reply, std::move(voce));
    if (primo)
        emit busyChanged();
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finito(reply); });
}

void Servizio::abortAll()
{
    const QList<QNetworkReply*> replies = m_inCorso.keys();
    for (QNetworkReply* reply : replies)
        lascia(reply, true);
}

void Servizio::lascia(QNetworkReply* reply, bool interrompi)
{
    auto it = m_inCorso.find(reply);
    if (it == m_inCorso.end())
        return;
    disconnect(it->fineContesto);
    InCorso voce = std::move(*it);
    m_inCorso.erase(it);
    reply->disconnect(this);
    if (interrompi) {
        reply->abort();
        reply->deleteLater();
    } else {
        // Its outcome still shows on the signals, which report every request that reached its end.
        connect(reply, &QNetworkReply::finished, this, [this, reply] { esito(reply, nullptr); });
    }
    voce.attesa.reset();
    if (m_inCorso.isEmpty())
        emit busyChanged();
}

void Servizio::finito(QNetworkReply* reply)
{
    auto it = m_inCorso.find(reply);
    if (it == m_inCorso.end())
        return; // dropped
    disconnect(it->fineContesto);
    InCorso voce = std::move(*it);
    m_inCorso.erase(it);
    // The waiter ends before the answer is handled, so that what the answer starts (a new request,
    // another screen) shows its own wait.
    voce.attesa.reset();
    if (m_inCorso.isEmpty())
        emit busyChanged();
    esito(reply, &voce);
}

void Servizio::esito(QNetworkReply* reply, const InCorso* voce)
{
    reply->deleteLater();
    const bool vivo = voce && !voce->contesto.isNull();
    // A callback may take this object's owner off the screen and delete it.
    const QPointer<Servizio> questo(this);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        const QString motivo
            = status > 0 ? QStringLiteral("HTTP %1").arg(status) : QStringLiteral("rete: %1").arg(int(reply->error()));
        const Guasto::Tipo tipo
            = status == 0 && irraggiungibile(reply->error()) ? Guasto::Tipo::Irraggiungibile : Guasto::Tipo::Errore;
        if (vivo && voce->suGuasto)
            voce->suGuasto(Guasto(tipo, motivo));
        if (questo)
            emit fault(motivo);
        return;
    }
    QString errore;
    const Risposta risposta = Risposta::parse(reply->readAll(), &errore);
    if (!risposta.isValid()) {
        if (vivo && voce->suGuasto)
            voce->suGuasto(Guasto(Guasto::Tipo::Errore, errore));
        if (questo)
            emit fault(errore);
        return;
    }
    if (vivo) {
        if (risposta.isErrore()) {
            if (voce->suGuasto)
                voce->suGuasto(Guasto(Guasto::Tipo::Rifiuto, risposta.returnCod(), risposta));
        } else if (voce->suRisultato) {
            voce->suRisultato(risposta);
        }
    }
    if (questo)
        emit result(risposta);
}
