/*
 * Runs the statistics check as a one-shot command and turns its outcome into an exit code. The
 * data folder is prepared first, then the store is opened, and the comparison runs inside one
 * transaction. Findings go to `out` and failures to `err`.
 */
#include "StatisticsCheckCommand.h"

#include "ServiceOptions.h"
#include "StatisticsStore.h"
#include "store/OwnerOnly.h"
#include "store/Sql.h"
#include "store/Store.h"

#include <exception>

namespace quillora::service {

int StatisticsCheckCommand::run(const ServiceOptions& options, std::FILE* out, std::FILE* err)
{
    if (!OwnerOnly::folder(options.dataDir)) {
        std::fprintf(err, "quillora-service: cannot create the data folder %s\n", qPrintable(options.dataDir));
        return 1;
    }
    try {
        Store store(options.database);
        QString error;
        if (!store.open(&error)) {
            std::fprintf(err, "quillora-service: %s\n", qPrintable(error));
            return 1;
        }
        // One transaction that sees documents and sums at the same moment (on PostgreSQL its
        // statements would otherwise each see the latest commits).
        const bool postgres = store.dialect().name == u"postgresql";
        // PostgreSQL accepts a change of isolation level only before the first query of a
        // transaction, so it has to precede the reads in differences.
        const QStringList differences = store.transaction([postgres](const QSqlDatabase& db) {
            if (postgres)
                sql::execDirect(db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
            return StatisticsStore::differences(db);
        });
        // The whole list is built before printing starts, so an exception in the transaction
        // leaves `out` without a partial report.
        for (const QString& line : differences)
            std::fprintf(out, "%s\n", qPrintable(line));
        if (differences.isEmpty())
            std::fprintf(out, "Statistics: the kept sums agree with the documents.\n");
        else
            std::fprintf(out, "Statistics: %lld kept rows differ from the documents.\n",
                static_cast<long long>(differences.size()));
        std::fflush(out);
        // `differ` is 3, distinct from the 1 of a failure, so a calling script can tell wrong sums
        // from a check that did not run.
        return differences.isEmpty() ? 0 : differ;
    } catch (const std::exception& e) {
        std::fprintf(err, "quillora-service: the statistics were not checked: %s\n", e.what());
    }
    return 1;
}

} // namespace quillora::service
