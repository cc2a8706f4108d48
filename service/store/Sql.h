#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace quillora::service::sql {

// Prepares `statement`, binds `values` to its "?" placeholders in order and executes it; throws
// StoreError on failure. Statements are constant text: every value travels bound.
QSqlQuery exec(const QSqlDatabase& db, const QString& statement, const QVariantList& values = {});

// A text to bind: Qt binds a null QString as SQL NULL, this binds it as ''.
[[nodiscard]] QVariant text(const QString& value);

// For statements without placeholders that some drivers cannot prepare (PRAGMA, BEGIN, SET).
void execDirect(const QSqlDatabase& db, const QString& statement);

} // namespace quillora::service::sql
