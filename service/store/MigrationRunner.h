#pragma once

#include "Migration.h"

#include <vector>

namespace quillora::service {

// Applies the migrations a database lacks, all in one transaction, and records each in the
// table schema_version (version, descrizione, applicata_il). A database newer than the code is
// refused rather than used.
class MigrationRunner {
public:
    // Returns how many were applied; throws StoreError (everything rolled back) on failure.
    static int apply(const QSqlDatabase& db, const SqlDialect& dialect, const std::vector<Migration>& migrations);
    [[nodiscard]] static int currentVersion(const QSqlDatabase& db);
};

} // namespace quillora::service
