/*
 * A reply that holds its whole answer from the start but lets none of it be read until it is
 * finished. Either concludi() or abort() finishes it, whichever comes first; the other then
 * returns at once, so finished() is emitted once.
 */
#include "RispostaRegistrata.h"

#include <cstring>

RispostaRegistrata::RispostaRegistrata(ReteRegistrata* rete, QNetworkAccessManager::Operation op,
    const QNetworkRequest& request, const ReteRegistrata::Esito& esito)
    : QNetworkReply(rete)
    , m_rete(rete)
    , m_esito(esito)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(op);
    open(QIODevice::ReadOnly);
}

void RispostaRegistrata::concludi()
{
    if (isFinished())
        return;
    if (m_esito.status > 0) {
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, m_esito.status);
        setHeader(QNetworkRequest::ContentLengthHeader, m_esito.corpo.size());
    }
    if (m_esito.errore != QNetworkReply::NoError)
        setError(m_esito.errore, QStringLiteral("recorded fault"));
    // Set before the signals, because a slot on readyRead may read at once and reading gives
    // nothing until the reply is finished.
    setFinished(true);
    emit metaDataChanged();
    if (!m_esito.corpo.isEmpty())
        emit readyRead();
    if (m_esito.errore != QNetworkReply::NoError)
        emit errorOccurred(m_esito.errore);
    emit finished();
}

void RispostaRegistrata::abort()
{
    if (isFinished())
        return;
    if (m_rete)
        ++m_rete->m_interrotte;
    // An aborted reply has nothing left to read.
    m_esito.corpo.clear();
    setError(QNetworkReply::OperationCanceledError, QStringLiteral("aborted"));
    setFinished(true);
    emit errorOccurred(QNetworkReply::OperationCanceledError);
    emit finished();
}

qint64 RispostaRegistrata::bytesAvailable() const
{
    // Nothing can be read before the answer has come.
    return (isFinished() ? m_esito.corpo.size() - m_letti : 0) + QNetworkReply::bytesAvailable();
}

qint64 RispostaRegistrata::readData(char* data, qint64 maxSize)
{
    if (!isFinished())
        return 0;
    // With 10 bytes of body and 8 read, a call for 5 copies 2; the next returns -1, the end of the
    // data.
    const qint64 n = qMin(maxSize, qint64(m_esito.corpo.size()) - m_letti);
    if (n <= 0)
        return isFinished() ? -1 : 0;
    std::memcpy(data, m_esito.corpo.constData() + m_letti, size_t(n));
    m_letti += n;
    return n;
}
