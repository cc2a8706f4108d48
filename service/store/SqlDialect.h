#pragma once

#include "DatabaseConfig.h"

#include <QString>
#include <QStringList>

namespace quillora::service {

// Everything that differs between SQLite and PostgreSQL, in one place. The schema and the queries
// use the portable subset (INTEGER, BIGINT, VARCHAR(n), TEXT, explicit keys, "?" placeholders);
// what cannot be portable is listed here.
struct SqlDialect {
    QString name;
    QString driver; // the Qt SQL driver
    QString connectOptions;
    QStringList sessionSetup; // run on every new connection
    // Opens the migration transaction so that a second process starting at the same time waits
    // for the first one's migrations instead of applying them again.
    QStringList beginExclusive;
    // Opens a transaction that will write (a deferred SQLite transaction could not wait for the
    // write lock once it has read).
    QStringList beginWrite;
    // The column definition of a generated key: the database numbers new rows, never reusing
    // the number of a deleted one. Rows are inserted with "INSERT ... RETURNING id".
    QString identityKey;

    [[nodiscard]] static const SqlDialect& sqlite();
    [[nodiscard]] static const SqlDialect& postgres();
    [[nodiscard]] static const SqlDialect& forKind(DatabaseConfig::Kind kind);
};

} // namespace quillora::service
