#include "ReteRegistrata.h"

#include "RispostaRegistrata.h"

#include <QTimer>

ReteRegistrata::ReteRegistrata(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

ReteRegistrata::~ReteRegistrata() = default;

ReteRegistrata::Esito ReteRegistrata::http(int status, const QByteArray& corpo)
{
    const QNetworkReply::NetworkError errore = status == 404 ? QNetworkReply::ContentNotFoundError
        : status >= 500                                      ? QNetworkReply::InternalServerError
                                                             : QNetworkReply::UnknownContentError;
    return { corpo, status, errore };
}

QList<ReteRegistrata::Inviata> ReteRegistrata::inviate(const QString& azione) const
{
    QList<Inviata> out;
    for (const Inviata& i : m_inviate) {
        if (i.azione() == azione)
            out.append(i);
    }
    return out;
}

qsizetype ReteRegistrata::trattenute() const
{
    qsizetype n = 0;
    for (const auto& r : m_trattenute)
        n += r && !r->isFinished() ? 1 : 0;
    return n;
}

void ReteRegistrata::rilascia(qsizetype indice)
{
    m_trattenute.removeIf([](const QPointer<RispostaRegistrata>& r) { return r.isNull() || r->isFinished(); });
    if (indice < 0 || indice >= m_trattenute.size()) {
        qWarning("ReteRegistrata: no held answer at %lld", static_cast<long long>(indice));
        return;
    }
    const QPointer<RispostaRegistrata> risposta = m_trattenute.takeAt(indice);
    // Delivered on a later turn, as every answer is.
    QTimer::singleShot(0, risposta, [risposta] {
        if (risposta)
            risposta->concludi();
    });
}

QNetworkReply* ReteRegistrata::createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    Inviata inviata;
    inviata.endpoint = request.url().path();
    if (outgoingData)
        inviata.parametri = QUrlQuery(QString::fromUtf8(outgoingData->readAll()).replace(u'+', u' '));
    m_inviate.append(inviata);

    Esito esito;
    if (m_coda.isEmpty()) {
        qWarning("ReteRegistrata: no answer queued for %s action %s", qPrintable(inviata.endpoint),
            qPrintable(inviata.azione()));
        esito = http(500);
    } else {
        esito = m_coda.takeFirst();
    }
    auto* risposta = new RispostaRegistrata(this, op, request, esito);
    if (esito.trattenuto) {
        m_trattenute.append(risposta);
    } else {
        const QPointer<RispostaRegistrata> r(risposta);
        QTimer::singleShot(0, risposta, [r] {
            if (r)
                r->concludi();
        });
    }
    return risposta;
}
