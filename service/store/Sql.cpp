#include "Sql.h"

#include "StoreError.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

#include <dlfcn.h>

#include <memory>
#include <type_traits>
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
    const bool conflict = db.driverName() != u"QSQLITE" && error.nativeErrorCode() == u"23505";
    throw StoreError(text.toStdString(), isBusy(db, error.nativeErrorCode()), conflict);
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

// The query leaves the cache while it runs: a nested run of the same statement prepares its own.
std::unique_ptr<QSqlQuery> takePrepared(const QSqlDatabase& db, const QString& statement)
{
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
    return q;
}

void keepPrepared(const QSqlDatabase& db, const QString& statement, std::unique_ptr<QSqlQuery> q)
{
    ConnectionQueries& queries = queriesOf(db);
    if (queries.byStatement.size() < maxQueriesPerConnection)
        queries.byStatement.emplace(statement, std::move(q));
}

// The few functions of SQLite's interface (sqlite3.h, a stable part of it) that read a prepared
// statement's rows, from the library Qt's driver has loaded, so that building needs no SQLite
// headers. Absent (another library, or none loaded), every driver is read through Qt.
struct SqliteInterface {
    static constexpr int ok = 0;
    static constexpr int row = 100;
    static constexpr int done = 101;

    int (*bindInt64)(void*, int, long long) = nullptr;
    int (*bindText16)(void*, int, const void*, int, void (*)(void*)) = nullptr;
    int (*bindNull)(void*, int) = nullptr;
    int (*step)(void*) = nullptr;
    long long (*columnInt64)(void*, int) = nullptr;
    const unsigned char* (*columnText)(void*, int) = nullptr;
    int (*columnBytes)(void*, int) = nullptr;
    int (*reset)(void*) = nullptr;
    int (*clearBindings)(void*) = nullptr;
    void* (*dbHandle)(void*) = nullptr;
    int (*extendedErrcode)(void*) = nullptr;

    [[nodiscard]] bool complete() const
    {
        return bindInt64 && bindText16 && bindNull && step && columnInt64 && columnText && columnBytes && reset
            && clearBindings && dbHandle && extendedErrcode;
    }
};

const SqliteInterface& sqlite()
{
    static const SqliteInterface api = [] {
        SqliteInterface a;
        // Only the library already loaded: the one whose connections Qt's driver holds.
        void* library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return a;
        const auto resolve = [library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        };
        resolve(a.bindInt64, "sqlite3_bind_int64");
        resolve(a.bindText16, "sqlite3_bind_text16");
        resolve(a.bindNull, "sqlite3_bind_null");
        resolve(a.step, "sqlite3_step");
        resolve(a.columnInt64, "sqlite3_column_int64");
        resolve(a.columnText, "sqlite3_column_text");
        resolve(a.columnBytes, "sqlite3_column_bytes");
        resolve(a.reset, "sqlite3_reset");
        resolve(a.clearBindings, "sqlite3_clear_bindings");
        resolve(a.dbHandle, "sqlite3_db_handle");
        resolve(a.extendedErrcode, "sqlite3_extended_errcode");
        return a.complete() ? a : SqliteInterface {};
    }();
    return api;
}

// SQLite's statement behind a prepared query of Qt's SQLite driver (as QSqlResult::handle()
// documents it), or nullptr for any other driver.
void* sqliteStatement(const QSqlQuery& q)
{
    const QVariant handle = q.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<void* const*>(handle.constData());
}

// Whether every value binds as Qt's driver would bind it here: whole numbers, texts, null.
bool bindableDirectly(const QVariantList& values)
{
    for (const QVariant& v : values) {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::QString:
            continue;
        default:
            if (!v.isValid())
                continue;
            return false;
        }
    }
    return true;
}

[[noreturn]] void failSqlite(const QString& statement, int code)
{
    const QString text = QStringLiteral("SQL error %1 (type %2) in \"%3\"")
                             .arg(code)
                             .arg(int(QSqlError::StatementError))
                             .arg(statement.simplified().left(120));
    throw StoreError(text.toStdString(), (code & 0xff) == 5 || (code & 0xff) == 6);
}

// Binds, steps and reads `statement` (prepared by Qt's driver) through SQLite itself; false,
// having done nothing, when it cannot.
bool rowsFromSqlite(QSqlQuery& q, const QString& statement, const QVariantList& values,
    const std::function<void(const Row&)>& each, Row& row, void*& stmt)
{
    // The statement first: by then Qt's SQLite driver has loaded the library, which sqlite()
    // looks for once.
    stmt = sqliteStatement(q);
    if (!stmt)
        return false;
    const SqliteInterface& api = sqlite();
    if (!api.step || !bindableDirectly(values))
        return false;
    // Texts are bound without a copy: they live in `values` until the bindings are cleared.
    struct Unbind {
        const SqliteInterface& api;
        void* stmt;
        ~Unbind()
        {
            api.reset(stmt);
            api.clearBindings(stmt);
        }
    } unbind { api, stmt };
    int column = 0;
    for (const QVariant& v : values) {
        ++column;
        int rc = SqliteInterface::ok;
        if (v.typeId() == QMetaType::QString) {
            const QString& text = *static_cast<const QString*>(v.constData());
            rc = text.isNull() ? api.bindNull(stmt, column)
                               : api.bindText16(stmt, column, text.utf16(), int(text.size() * 2), nullptr);
        } else if (!v.isValid()) {
            rc = api.bindNull(stmt, column);
        } else {
            rc = api.bindInt64(stmt, column, v.toLongLong());
        }
        if (rc != SqliteInterface::ok)
            failSqlite(statement, rc);
    }
    for (;;) {
        const int rc = api.step(stmt);
        if (rc == SqliteInterface::row) {
            each(row);
            continue;
        }
        if (rc == SqliteInterface::done)
            return true;
        failSqlite(statement, api.extendedErrcode(api.dbHandle(stmt)));
    }
}

} // namespace

qint64 Row::integer(int column) const
{
    if (m_statement)
        return sqlite().columnInt64(m_statement, column);
    return m_query->value(column).toLongLong();
}

QString Row::text(int column) const
{
    if (!m_statement)
        return m_query->value(column).toString();
    const SqliteInterface& api = sqlite();
    const auto* utf8 = reinterpret_cast<const char*>(api.columnText(m_statement, column));
    if (!utf8)
        return QString();
    return QString::fromUtf8(utf8, api.columnBytes(m_statement, column));
}

void rows(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
    const std::function<void(const Row&)>& each)
{
    std::unique_ptr<QSqlQuery> q = takePrepared(db, statement);
    Row row;
    if (rowsFromSqlite(*q, statement, values, each, row, row.m_statement)) {
        keepPrepared(db, statement, std::move(q));
        return;
    }
    row.m_statement = nullptr;
    for (const QVariant& v : values)
        q->addBindValue(v);
    if (!q->exec())
        fail(db, statement, q->lastError());
    row.m_query = q.get();
    while (q->next())
        each(row);
    q->finish();
    keepPrepared(db, statement, std::move(q));
}

void query(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
    const std::function<void(QSqlQuery&)>& read)
{
    std::unique_ptr<QSqlQuery> q = takePrepared(db, statement);
    for (const QVariant& v : values)
        q->addBindValue(v);
    if (!q->exec())
        fail(db, statement, q->lastError());
    read(*q);
    // Reset, so that no statement of this connection stays open between requests.
    q->finish();
    keepPrepared(db, statement, std::move(q));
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
