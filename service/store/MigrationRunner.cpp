/*
 * Brings a database up to the schema this build knows, as one unit: the version table, the version
 * check, every missing migration and its record share a single transaction, so a failure at any
 * point leaves nothing half done.
 */
#include "MigrationRunner.h"

#include "Logging.h"
#include "Sql.h"
#include "Store.h"
#include "StoreError.h"

#include <QDateTime>

namespace quillora::service {

namespace {

const QString createVersionTable = QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version ("
                                                  " version INTEGER PRIMARY KEY,"
                                                  " descrizione VARCHAR(200) NOT NULL,"
                                                  " applicata_il VARCHAR(32) NOT NULL)");

int readVersion(const QSqlDatabase& db)
{
    // MAX over an empty table still yields one row, holding NULL, which toInt() turns into 0: a
    // new database counts as version 0.
    QSqlQuery q = sql::exec(db, QStringLiteral("SELECT MAX(version) FROM schema_version"));
    return q.next() ? q.value(0).toInt() : 0;
}

bool recorded(const QSqlDatabase& db, int version)
{
    return sql::exec(db, QStringLiteral("SELECT 1 FROM schema_version WHERE version = ?"), { version }).next();
}

} // namespace

int MigrationRunner::apply(const QSqlDatabase& db, const SqlDialect& dialect, const std::vector<Migration>& migrations)
{
    // Begun outside the try, so a failed begin is not followed by a rollback of a transaction that
    // never started.
    Store::begin(db, dialect.beginExclusive);
    try {
        sql::execDirect(db, createVersionTable);
        const int current = readVersion(db);
        const int latest = migrations.empty() ? 0 : migrations.back().version;
        // Thrown inside the try, so the rollback in the catch also takes back a version table just
        // created.
        if (current > latest) {
            throw StoreError(QStringLiteral("the database has schema version %1, this service knows only up to %2")
                                 .arg(current)
                                 .arg(latest)
                                 .toStdString());
        }
        int applied = 0;
        int previous = 0;
        // Numbers are given out ahead of time, so the list may skip one that is not in this build
        // yet; a database is then migrated past it, and the skipped one is applied when it comes.
        for (const Migration& m : migrations) {
            // Starting from 0, this refuses zero, negative, repeated and descending numbers;
            // migrations already run in this loop are rolled back with the rest.
            if (m.version <= previous)
                throw StoreError("migrations are not numbered in ascending order from 1");
            previous = m.version;
            // Being below the highest version does not prove a migration ran. With 11 and 13
            // recorded, current is 13; a 12 added later has no row and is applied now. Above
            // current no row can exist, so the lookup is skipped.
            if (m.version <= current && recorded(db, m.version))
                continue;
            m.apply(db, dialect);
            sql::exec(db,
                QStringLiteral("INSERT INTO schema_version (version, descrizione, applicata_il) VALUES (?, ?, ?)"),
                { m.version, m.description, QDateTime::currentDateTimeUtc().toString(Qt::ISODate) });
            qCInfo(lcStore, "applied migration %d: %s", m.version, qUtf8Printable(m.description));
            ++applied;
        }
        Store::commit(db);
        return applied;
    } catch (...) {
        Store::rollback(db);
        throw;
    }
}

int MigrationRunner::currentVersion(const QSqlDatabase& db)
{
    // Unlike apply(), this does not create the table: on a database without schema_version the
    // query throws StoreError.
    return readVersion(db);
}

} // namespace quillora::service
