/*
 * Takes the place of the real network behind QNetworkAccessManager: createRequest() parses the
 * body, records the request, takes the first queued Esito and returns a reply that finishes on a
 * later turn of the event loop. A held answer goes to m_trattenute instead, until rilascia() picks
 * it by position. Answers meet requests by order alone, so a test queues them in the order its
 * requests will go out.
 */
#include "ReteRegistrata.h"

#include "RispostaRegistrata.h"

#include <QTimer>
#include <QUrl>

ReteRegistrata::ReteRegistrata(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

ReteRegistrata::~ReteRegistrata() = default;

ReteRegistrata::Esito ReteRegistrata::http(int status, const QByteArray& corpo)
{
    // A status other than 404 or 5xx, such as 403, becomes UnknownContentError, so the result
    // always carries an error.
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
    // An aborted reply may still be listed and a deleted one leaves a null pointer; neither counts
    // as held.
    for (const auto& r : m_trattenute)
        n += r && !r->isFinished() ? 1 : 0;
    return n;
}

void ReteRegistrata::rilascia(qsizetype indice)
{
    // Dead entries go first, so the index counts only answers still held: with the first of three
    // aborted, rilascia(0) finishes the second.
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

void ReteRegistrata::leggiMultipart(const QByteArray& corpo, const QByteArray& tipo, Inviata& inviata)
{
    const qsizetype b = tipo.indexOf("boundary=");
    if (b < 0)
        return;
    // The 9 is the length of "boundary="; a quoted value loses its quotes, so boundary="abc" gives
    // the separator --abc.
    QByteArray confine = tipo.mid(b + 9);
    if (confine.startsWith('"'))
        confine = confine.mid(1, confine.indexOf('"', 1) - 1);
    const QByteArray separatore = "--" + confine;
    // Each part lies between two separators: its headers, a blank line, its bytes, a line break.
    qsizetype inizio = corpo.indexOf(separatore);
    while (inizio >= 0) {
        inizio += separatore.size();
        // Two dashes right after a separator close the whole body.
        if (corpo.mid(inizio, 2) == "--")
            break;
        inizio += 2; // the line break after the separator
        // The line break before a separator belongs to the separator, so content that ends in a
        // line break of its own keeps it.
        const qsizetype fine = corpo.indexOf("\r\n" + separatore, inizio);
        if (fine < 0)
            break;
        const QByteArray parte = corpo.mid(inizio, fine - inizio);
        const qsizetype vuota = parte.indexOf("\r\n\r\n");
        const QList<QByteArray> intestazioni = parte.left(vuota).split('\n');
        const QByteArray contenuto = parte.mid(vuota + 4);
        QByteArray disposizione;
        QByteArray tipoParte;
        for (const QByteArray& riga : intestazioni) {
            const QByteArray r = riga.trimmed();
            if (r.toLower().startsWith("content-disposition:"))
                disposizione = r;
            else if (r.toLower().startsWith("content-type:"))
                tipoParte = r.mid(13).trimmed();
        }
        auto attributo = [&disposizione](const QByteArray& nome) -> QString {
            // The leading space keeps name=" from matching inside filename=". The 3 added below
            // covers that space, the equals sign and the opening quote.
            const qsizetype i = disposizione.indexOf(" " + nome + "=\"");
            if (i < 0)
                return {};
            const qsizetype da = i + nome.size() + 3;
            return QString::fromUtf8(disposizione.mid(da, disposizione.indexOf('"', da) - da));
        };
        const QString campo = attributo("name");
        // A filename makes the part a file, even an empty one. Text is percent-encoded, so a value
        // like a&b is stored as a%26b and valore() decodes it whole.
        if (disposizione.contains(" filename=\""))
            inviata.file.append({ campo, attributo("filename"), tipoParte, contenuto });
        else
            inviata.parametri.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(campo)),
                QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(contenuto))));
        // Steps over the line break to the separator that ended this part, which also opens the
        // next one.
        inizio = fine + 2;
        inizio = corpo.indexOf(separatore, inizio);
    }
}

QNetworkReply* ReteRegistrata::createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData)
{
    Inviata inviata;
    inviata.endpoint = request.url().path();
    inviata.tipoCorpo = request.header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (outgoingData) {
        const QByteArray corpo = outgoingData->readAll();
        // A form body writes a space as '+', which QUrlQuery would leave alone; a real plus comes
        // as %2B and is not touched by the replacement.
        if (inviata.tipoCorpo.startsWith("multipart/form-data"))
            leggiMultipart(corpo, inviata.tipoCorpo, inviata);
        else
            inviata.parametri = QUrlQuery(QString::fromUtf8(corpo).replace(u'+', u' '));
    }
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
        // Finishing has to wait until the caller holds the reply and has connected to its signals.
        const QPointer<RispostaRegistrata> r(risposta);
        QTimer::singleShot(0, risposta, [r] {
            if (r)
                r->concludi();
        });
    }
    return risposta;
}
