/*
 * Keeps one named database connection per thread and store, and opens, commits and rolls back
 * transactions on it. connection() looks the thread's name up in Qt's connection list and falls
 * back to createConnection(), which opens it, runs the dialect's session statements and records
 * the name both in the store and in a thread-local list. open() brings the schema up to date, so
 * it belongs before any work that needs the tables. The transaction templates in the header then
 * go through beginWriting() and end in commit() or rollback().
 */
#include "Store.h"

#include "BusyDeadline.h"

#include "Logging.h"
#include "MigrationRunner.h"
#include "Migrations.h"
#include "OwnerOnly.h"
#include "Sql.h"
#include "StoreError.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <vector>

namespace quillora::service {

namespace {

// Ids are not reused within a process, so thread-local entries left by a destroyed store cannot
// match a later one.
std::atomic<quint64> nextStoreId { 1 };

// Removes the connections a thread opened when that thread ends (httplib's pool threads end
// when the server stops). A connection its store already removed is skipped silently.
struct ThreadConnections {
    std::vector<QString> names;
    ~ThreadConnections()
    {
        for (const QString& name : names) {
            if (!QSqlDatabase::contains(name))
                continue;
            // The handle is a temporary that is gone before the next statement: Qt warns when a
            // connection is removed while a copy of it is still in use.
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
};

thread_local ThreadConnections threadConnections;

// The stores this thread is inside a transaction of (by id), with how deep.
thread_local QHash<quint64, int> transactionDepth;

} // namespace

// m_config is declared before m_dialect and so is initialised first; the dialect is a static
// object that outlives the store.
Store::Store(DatabaseConfig config)
    : m_config(std::move(config))
    , m_dialect(SqlDialect::forKind(m_config.kind))
    , m_id(nextStoreId++)
{
}

Store::~Store()
{
    std::lock_guard lock(m_mutex);
    for (const QString& name : std::as_const(m_connectionNames)) {
        if (!QSqlDatabase::contains(name))
            continue;
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

bool Store::open(QString* error)
{
    try {
        const QSqlDatabase db = connection();
        // The version is read after the migrations ran, so it is the resulting one. Only
        // StoreError becomes a false return; other exceptions pass through.
        m_migrationsApplied = MigrationRunner::apply(db, m_dialect, migrations());
        m_schemaVersion = MigrationRunner::currentVersion(db);
        qCInfo(lcStore, "%s: schema version %d, %d migration(s) applied", qUtf8Printable(m_config.describe()),
            m_schemaVersion, m_migrationsApplied);
        return true;
    } catch (const StoreError& e) {
        if (error)
            *error = QStringLiteral("cannot open the database (%1): %2")
                         .arg(m_config.describe(), QString::fromUtf8(e.what()));
        return false;
    }
}

QString Store::connectionName() const
{
    // Asked for on every request: the name a thread gives this store's connection is made once.
    thread_local QHash<quint64, QString> names;
    // operator[] inserts an empty name on first use, which the test below then fills in through
    // the reference.
    QString& name = names[m_id];
    if (name.isEmpty())
        name = QStringLiteral("quillora-%1-%2").arg(m_id).arg(quintptr(QThread::currentThreadId()));
    return name;
}

QSqlDatabase Store::connection()
{
    const QString name = connectionName();
    // One look-up in Qt's list of connections: an unknown name gives an invalid one.
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen())
        return db;
    // Known to Qt but closed: the local handle is cleared before the name is removed and opened
    // afresh. The name is then recorded a second time, which the contains() checks at clean-up
    // tolerate.
    if (db.isValid()) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    return createConnection(name);
}

QSqlDatabase Store::createConnection(const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(m_dialect.driver, name);
    if (m_config.kind == DatabaseConfig::Kind::Sqlite) {
        // A folder or an unreadable path fails in open() below, with the driver's reason.
        if (!QFileInfo(m_config.path).isDir())
            (void)OwnerOnly::databaseFiles(m_config.path);
        db.setDatabaseName(m_config.path);
    } else {
        db.setHostName(m_config.host);
        db.setPort(m_config.port);
        db.setDatabaseName(m_config.databaseName);
        db.setUserName(m_config.user);
        db.setPassword(m_config.password);
    }
    db.setConnectOptions(m_dialect.connectOptions);
    if (!db.isValid() || !db.open()) {
        // The reason is copied out first, because clearing the handle loses the driver's last
        // error.
        const QString reason
            = db.isValid() ? db.lastError().text() : QStringLiteral("driver %1 missing").arg(m_dialect.driver);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw StoreError(reason.toStdString());
    }
    try {
        for (const QString& statement : m_dialect.sessionSetup)
            sql::execDirect(db, statement);
        if (m_config.kind == DatabaseConfig::Kind::Sqlite) {
            // SQLite reports the mode really in force, since a refused switch to WAL need not be
            // an error. Another mode still works, so this only warns.
            QSqlQuery mode = sql::exec(db, QStringLiteral("PRAGMA journal_mode"));
            if (mode.next() && mode.value(0).toString().compare(u"wal", Qt::CaseInsensitive) != 0)
                qCWarning(lcStore, "SQLite is not in WAL mode on this file system; concurrent access will block");
        }
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    {
        // Worker threads register their connections concurrently in this shared list; the
        // thread-local one needs no lock. A connection whose setup failed never gets here.
        std::lock_guard lock(m_mutex);
        m_connectionNames.append(name);
    }
    threadConnections.names.push_back(name);
    return db;
}

void Store::begin(const QSqlDatabase& db, const QStringList& statements)
{
    // Order matters: PostgreSQL's advisory lock lasts as long as the transaction BEGIN opened. A
    // failure leaves the earlier statements in effect, for the caller to roll back.
    for (const QString& statement : statements)
        sql::execDirect(db, statement);
}

bool Store::inTransaction() const
{
    return transactionDepth.value(m_id) > 0;
}

Store::Depth::Depth(const Store& store)
    : m_store(store)
{
    ++transactionDepth[m_store.m_id];
}

Store::Depth::~Depth()
{
    // Nested scopes count 1, 2, 1, 0; at 0 the entry goes, so the hash holds only stores with a
    // transaction in progress.
    if (--transactionDepth[m_store.m_id] <= 0)
        transactionDepth.remove(m_store.m_id);
}

void Store::pauseBeforeRetry(int attempt)
{
    // Attempt 1 waits 30 ms, attempt 2 waits 40 ms, and from attempt 10 on it stays at 120 ms.
    QThread::msleep(20 + 10 * std::min(attempt, 10));
}

void Store::beginWriting(const QSqlDatabase& db) const
{
    const auto start = BusyDeadline::Clock::now();
    const auto deadline = BusyDeadline::current(start);
    for (int attempt = 1;; ++attempt) {
        try {
            begin(db, m_dialect.beginWrite);
            return;
        } catch (const StoreError& e) {
            // PostgreSQL's BEGIN succeeded before the lock timed out: that transaction is aborted.
            // (SQLite's refused BEGIN IMMEDIATE opened none.)
            if (m_config.kind == DatabaseConfig::Kind::Postgres)
                rollback(db);
            // Errors other than busy leave at once. The deadline is checked only after a failed
            // attempt, so at least one is made and the last may end past it.
            if (!e.busy() || BusyDeadline::Clock::now() >= deadline)
                throw;
            qCInfo(lcStore, "the database is busy: opening the write transaction again (attempt %d)", attempt + 1);
            // Each attempt already waited the driver's own busy timeout.
            pauseBeforeRetry(attempt);
        }
    }
}

void Store::commit(const QSqlDatabase& db)
{
    sql::execDirect(db, QStringLiteral("COMMIT"));
}

// Runs inside catch blocks, so its own failure is only logged and the error that caused the
// rollback reaches the caller.
void Store::rollback(const QSqlDatabase& db) noexcept
{
    try {
        sql::execDirect(db, QStringLiteral("ROLLBACK"));
    } catch (const std::exception& e) {
        qCWarning(lcStore, "rollback failed: %s", e.what());
    }
}

} // namespace quillora::service
