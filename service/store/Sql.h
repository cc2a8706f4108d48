#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

namespace quillora::service::sql {

// Prepares `statement`, binds `values` to its "?" placeholders in order and executes it; throws
// StoreError on failure. Statements are constant text: every value travels bound.
QSqlQuery exec(const QSqlDatabase& db, const QString& statement, const QVariantList& values = {});

// Like exec(), on a query prepared once per connection and thread and kept for that connection's
// next run of the same statement; `read` steps through the rows, and the query is reset after it
// returns (it must not keep the query). For the statements of every request: preparing costs more
// than running them.
void query(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
    const std::function<void(QSqlQuery&)>& read);

// A text to bind: Qt binds a null QString as SQL NULL, this binds it as ''.
[[nodiscard]] QVariant text(const QString& value);

// For statements without placeholders that some drivers cannot prepare (PRAGMA, BEGIN, SET).
void execDirect(const QSqlDatabase& db, const QString& statement);

} // namespace quillora::service::sql
