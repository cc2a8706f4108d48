#include "SqlDialect.h"

namespace quillora::service {

const SqlDialect& SqlDialect::sqlite()
{
    static const SqlDialect dialect {
        QStringLiteral("sqlite"),
        QStringLiteral("QSQLITE"),
        QString(),
        {
            // busy_timeout first: switching to WAL itself may wait for another process.
            QStringLiteral("PRAGMA busy_timeout = 5000"),
            QStringLiteral("PRAGMA journal_mode = WAL"),
            QStringLiteral("PRAGMA synchronous = NORMAL"),
            QStringLiteral("PRAGMA foreign_keys = ON"),
        },
        { QStringLiteral("BEGIN IMMEDIATE") },
        { QStringLiteral("BEGIN IMMEDIATE") },
    };
    return dialect;
}

const SqlDialect& SqlDialect::postgres()
{
    static const SqlDialect dialect {
        QStringLiteral("postgresql"),
        QStringLiteral("QPSQL"),
        QStringLiteral("connect_timeout=10"),
        {
            QStringLiteral("SET client_encoding = 'UTF8'"),
            QStringLiteral("SET client_min_messages = warning"),
            QStringLiteral("SET lock_timeout = '5s'"),
        },
        // An advisory lock held until the transaction ends; the key is arbitrary but fixed.
        { QStringLiteral("BEGIN"), QStringLiteral("SELECT pg_advisory_xact_lock(7346215)") },
        { QStringLiteral("BEGIN") },
    };
    return dialect;
}

const SqlDialect& SqlDialect::forKind(DatabaseConfig::Kind kind)
{
    return kind == DatabaseConfig::Kind::Postgres ? postgres() : sqlite();
}

} // namespace quillora::service
