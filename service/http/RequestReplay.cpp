#include "RequestReplay.h"

#include "store/Sql.h"

#include <QCryptographicHash>

#include <algorithm>
#include <utility>
#include <vector>

namespace quillora::service {

namespace {

// Parameters that say who sends, not what is asked: a resend after a new sign-in is the same request.
bool isSessionParameter(const QString& name)
{
    return name == QLatin1String(RequestReplay::parameter) || name == u"token" || name == u"jsessionid";
}

void addField(QCryptographicHash& hash, QByteArrayView bytes)
{
    // Each field with its length first, so that no two different requests give the same stream.
    const QByteArray length = QByteArray::number(bytes.size());
    hash.addData(length);
    hash.addData(QByteArrayView(":"));
    hash.addData(bytes);
}

} // namespace

bool RequestReplay::validId(const QString& id)
{
    if (id.size() < 8 || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
            || c == u'_';
    });
}

QByteArray RequestReplay::fingerprint(const QString& endpoint, const Parameters& parameters)
{
    std::vector<std::pair<QString, QString>> values;
    for (const auto& [name, value] : parameters.entries()) {
        if (!isSessionParameter(name))
            values.emplace_back(name, value);
    }
    // Stable: the order of a name's repeated values stays, the order of the names does not matter.
    std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QCryptographicHash hash(QCryptographicHash::Sha256);
    addField(hash, endpoint.toUtf8());
    for (const auto& [name, value] : values) {
        addField(hash, name.toUtf8());
        addField(hash, value.toUtf8());
    }
    for (const UploadedFile& file : parameters.files()) {
        addField(hash, file.field.toUtf8());
        addField(hash, file.fileName.toUtf8());
        addField(hash, QCryptographicHash::hash(file.content, QCryptographicHash::Sha256));
    }
    return hash.result().toHex();
}

std::optional<RequestReplay::Kept> RequestReplay::find(
    const QSqlDatabase& db, qint64 idUtente, const QString& id, qint64 now)
{
    QSqlQuery q = sql::exec(db,
        QStringLiteral("SELECT impronta, codice, risposta FROM richieste_eseguite"
                       " WHERE idUtente = ? AND idRichiesta = ? AND creataIl > ?"),
        { idUtente, id, now - keptForMs });
    if (!q.next())
        return std::nullopt;
    return Kept { q.value(0).toString().toLatin1(), q.value(1).toString(), q.value(2).toString().toUtf8() };
}

void RequestReplay::keep(const QSqlDatabase& db, qint64 idUtente, const QString& id, const QByteArray& fingerprint,
    const Answer& answer, qint64 now)
{
    // The user's own old rows only: creating requests of other users never wait for this one.
    sql::exec(db, QStringLiteral("DELETE FROM richieste_eseguite WHERE idUtente = ? AND creataIl <= ?"),
        { idUtente, now - keptForMs });
    // An expired row of the same id went just above; a live one was answered before the handler ran.
    sql::exec(db,
        QStringLiteral("INSERT INTO richieste_eseguite (idUtente, idRichiesta, impronta, codice, risposta, creataIl)"
                       " VALUES (?, ?, ?, ?, ?, ?)"),
        { idUtente, id, QString::fromLatin1(fingerprint), answer.code(), QString::fromUtf8(answer.toXml()), now });
}

void RequestReplay::purgeExpired(const QSqlDatabase& db, qint64 now, int batch)
{
    // SQLite has one writer at a time; PostgreSQL's rows are locked one by one, and another
    // user's save may be forgetting its own old rows at this moment.
    const QString lock = db.driverName() == u"QPSQL" ? QStringLiteral(" FOR UPDATE SKIP LOCKED") : QString();
    sql::exec(db,
        QStringLiteral("DELETE FROM richieste_eseguite WHERE (idUtente, idRichiesta) IN"
                       " (SELECT idUtente, idRichiesta FROM richieste_eseguite WHERE creataIl <= ? LIMIT ?%1)")
            .arg(lock),
        { now - keptForMs, batch });
}

} // namespace quillora::service
