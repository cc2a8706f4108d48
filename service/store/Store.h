#pragma once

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
    // rolls back and rethrows when it throws. Called inside another transaction of this store on
    // this thread, fn joins that one: the outer one commits or rolls back both.
    template <typename F> decltype(auto) transaction(F&& fn)
    {
        QSqlDatabase db = connection();
        if (inTransaction())
            return fn(db);
        begin(db, m_dialect.beginWrite);
        const Depth depth(*this);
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

    // A transaction that lost a race with a concurrent one (StoreError::transient) runs again
    // from its start, a few times, before its error goes up. fn must be safe to run again: it
    // starts from what it was given, not from what an earlier run changed. Inside another
    // transaction it simply joins it (only the outermost one can run again).
    template <typename F> decltype(auto) retrying(F&& fn)
    {
        if (inTransaction())
            return transaction(fn);
        for (int attempt = 1;; ++attempt) {
            try {
                return transaction(fn);
            } catch (const StoreError& e) {
                if (!e.transient() || attempt >= maxAttempts)
                    throw;
                pauseBeforeRetry(attempt);
            }
        }
    }

    // Whether this thread is inside a transaction of this store.
    [[nodiscard]] bool inTransaction() const;

    [[nodiscard]] const DatabaseConfig& config() const { return m_config; }
    [[nodiscard]] const SqlDialect& dialect() const { return m_dialect; }
    [[nodiscard]] int schemaVersion() const { return m_schemaVersion; }
    // How many migrations the last open() applied (0 when the schema was current).
    [[nodiscard]] int migrationsApplied() const { return m_migrationsApplied; }

    static void begin(const QSqlDatabase& db, const QStringList& statements);
    static void commit(const QSqlDatabase& db);
    static void rollback(const QSqlDatabase& db) noexcept;

private:
    static constexpr int maxAttempts = 8;

    // Counts this thread's open transactions of this store while it lives.
    class Depth {
    public:
        explicit Depth(const Store& store);
        ~Depth();
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;

    private:
        const Store& m_store;
    };

    static void pauseBeforeRetry(int attempt);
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
