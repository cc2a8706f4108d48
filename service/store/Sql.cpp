#include "Sql.h"

#include "StoreError.h"

#include <QSqlError>

namespace quillora::service::sql {

namespace {

[[noreturn]] void fail(const QSqlDatabase& db, const QString& statement, const QSqlError& error)
{
    // A lost connection (a restarted PostgreSQL server) is closed, so that this thread's next
    // Store::connection() opens a new one instead of failing forever. Qt's SQLite driver reports
    // any failed step (a constraint, too) as a connection error: that connection stays open, so
    // that the caller's rollback still reaches it.
    if (error.type() == QSqlError::ConnectionError && db.driverName() != u"QSQLITE")
        QSqlDatabase(db).close();
    // The statement holds no values; the driver's text may (PostgreSQL's DETAIL does), so only
    // its error code goes into the message.
    const QString text = QStringLiteral("SQL error %1 (type %2) in \"%3\"")
                             .arg(error.nativeErrorCode().isEmpty() ? QStringLiteral("?") : error.nativeErrorCode())
                             .arg(int(error.type()))
                             .arg(statement.simplified().left(120));
    throw StoreError(text.toStdString());
}

} // namespace

QVariant text(const QString& value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

QSqlQuery exec(const QSqlDatabase& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        fail(db, statement, query.lastError());
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        fail(db, statement, query.lastError());
    return query;
}

void execDirect(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (!query.exec(statement))
        fail(db, statement, query.lastError());
}

} // namespace quillora::service::sql
