#pragma once

#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace quillora::service {

// One numbered schema change. Once released a migration is never edited: a change of schema or
// of seeded data is a new migration with the next number.
struct Migration {
    int version = 0;
    QString description;
    // Runs inside the migration transaction; throws StoreError on failure.
    std::function<void(const QSqlDatabase&, const SqlDialect&)> apply;
};

} // namespace quillora::service
