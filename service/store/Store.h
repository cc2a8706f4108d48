#pragma once

#include "BusyDeadline.h"
#include "DatabaseConfig.h"
#include "SqlDialect.h"
#include "StoreError.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <exception>
#include <mutex>
#include <type_traits>

namespace quillora::service {

// The service's database: SQLite by default, PostgreSQL through the same interface.
// QSqlDatabase connections belong to the thread that opened them, so every worker thread gets
// its own connection, opened on first use and closed when the thread ends (or with the store).
class Store {
public:
    explicit Store(DatabaseConfig config);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens this thread's connection and applies the pending migrations in one transaction.
    // False, with a message that names the database (never its password), when either fails.
    [[nodiscard]] bool open(QString* error);

    // This thread's connection; throws StoreError when it cannot be opened.
    [[nodiscard]] QSqlDatabase connection();

    // Runs fn(db) in a write transaction on this thread's connection: commits when fn returns,
    // rolls back and rethrows when it throws. While another writer holds the database (SQLite's
    // one write lock, taken as the transaction opens), opening it is tried again until this
    // thread's BusyDeadline; only then does the busy StoreError leave. fn runs once: a failure
    // after it began is never retried here, since it may have changed what its caller holds (on
    // PostgreSQL, where writers lock rows as they go, a row held past the lock timeout fails so;
    // retryingTransaction runs such an fn again).
    template <typename F> decltype(auto) transaction(F&& fn)
    {
        QSqlDatabase db = connection();
        beginWriting(db);
        try {
            if constexpr (std::is_void_v<decltype(fn(db))>) {
                fn(db);
                commit(db);
            } else {
                auto result = fn(db);
                commit(db);
                return result;
            }
        } catch (...) {
            rollback(db);
            throw;
        }
    }

    // As transaction(), and fn runs again from the start when a busy database fails it after it
    // began (PostgreSQL's lock timeout on a row another writer holds), until this thread's
    // BusyDeadline. Only for an fn that can run again: one that changes nothing of its caller's
    // before it returns.
    template <typename F> decltype(auto) retryingTransaction(F&& fn)
    {
        const auto deadline = BusyDeadline::current(BusyDeadline::Clock::now());
        for (int attempt = 1;; ++attempt) {
            try {
                return transaction(fn);
            } catch (const StoreError& e) {
                if (!e.busy() || BusyDeadline::Clock::now() >= deadline)
                    throw;
                pauseBeforeRetry(attempt);
            }
        }
    }

    [[nodiscard]] const DatabaseConfig& config() const { return m_config; }
    [[nodiscard]] const SqlDialect& dialect() const { return m_dialect; }
    [[nodiscard]] int schemaVersion() const { return m_schemaVersion; }
    // How many migrations the last open() applied (0 when the schema was current).
    [[nodiscard]] int migrationsApplied() const { return m_migrationsApplied; }

    static void begin(const QSqlDatabase& db, const QStringList& statements);
    static void commit(const QSqlDatabase& db);
    static void rollback(const QSqlDatabase& db) noexcept;

private:
    // A short pause, growing with the attempt, that spreads the waiting writers.
    static void pauseBeforeRetry(int attempt);
    // Opens a write transaction on db, waiting for a busy database within the deadline.
    void beginWriting(const QSqlDatabase& db) const;
    [[nodiscard]] QString connectionName() const;
    [[nodiscard]] QSqlDatabase createConnection(const QString& name);

    const DatabaseConfig m_config;
    const SqlDialect& m_dialect;
    const quint64 m_id;
    std::mutex m_mutex;
    QStringList m_connectionNames;
    int m_schemaVersion = 0;
    int m_migrationsApplied = 0;
};

} // namespace quillora::service
