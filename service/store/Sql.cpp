#include "Sql.h"

#include "StoreError.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>

#include <memory>
#include <unordered_map>

namespace quillora::service::sql {

namespace {

// Whether the driver's error says only that other work held the database: SQLite's SQLITE_BUSY
// and SQLITE_LOCKED (also as extended codes), PostgreSQL's lock_not_available (the lock timeout),
// deadlock_detected and serialization_failure.
bool isBusy(const QSqlDatabase& db, const QString& code)
{
    if (db.driverName() == u"QSQLITE") {
        bool ok = false;
        const int n = code.toInt(&ok);
        return ok && ((n & 0xff) == 5 || (n & 0xff) == 6);
    }
    return code == u"55P03" || code == u"40P01" || code == u"40001";
}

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
    throw StoreError(text.toStdString(), isBusy(db, error.nativeErrorCode()));
}

// The prepared queries of one connection. The driver is watched: a connection closed and opened
// anew under the same name has a new driver, and the old one's queries are of no use.
struct ConnectionQueries {
    QPointer<QSqlDriver> driver;
    std::unordered_map<QString, std::unique_ptr<QSqlQuery>> byStatement;
};

// Statements are program constants, a handful per connection; the bound only guards the memory.
constexpr std::size_t maxQueriesPerConnection = 64;

// Connections belong to the thread that opened them, so each thread keeps its own queries.
thread_local std::unordered_map<QString, ConnectionQueries> preparedQueries;

ConnectionQueries& queriesOf(const QSqlDatabase& db)
{
    // Drops what connections removed since left behind (a thread may see several stores).
    if (preparedQueries.size() > 4)
        std::erase_if(preparedQueries, [](const auto& entry) { return entry.second.driver.isNull(); });
    ConnectionQueries& queries = preparedQueries[db.connectionName()];
    if (queries.driver != db.driver()) {
        queries.byStatement.clear();
        queries.driver = db.driver();
    }
    return queries;
}

} // namespace

void query(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
    const std::function<void(QSqlQuery&)>& read)
{
    // The query leaves the cache while it runs: a nested run of the same statement prepares its own.
    std::unique_ptr<QSqlQuery> q;
    {
        ConnectionQueries& queries = queriesOf(db);
        const auto found = queries.byStatement.find(statement);
        if (found != queries.byStatement.end()) {
            q = std::move(found->second);
            queries.byStatement.erase(found);
        }
    }
    if (!q) {
        q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        if (!q->prepare(statement))
            fail(db, statement, q->lastError());
    }
    for (const QVariant& v : values)
        q->addBindValue(v);
    if (!q->exec())
        fail(db, statement, q->lastError());
    read(*q);
    // Reset, so that no statement of this connection stays open between requests.
    q->finish();
    ConnectionQueries& queries = queriesOf(db);
    if (queries.byStatement.size() < maxQueriesPerConnection)
        queries.byStatement.emplace(statement, std::move(q));
}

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
