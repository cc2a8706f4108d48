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

// One row of a result, read column by column in the column's own type (0 from the left).
class Row {
public:
    // The column as a whole number; 0 for NULL.
    [[nodiscard]] qint64 integer(int column) const;
    // The column as text; a null QString for NULL.
    [[nodiscard]] QString text(int column) const;

private:
    friend void rows(const QSqlDatabase&, const QString&, const QVariantList&, const std::function<void(const Row&)>&);
    void* m_statement = nullptr; // SQLite's own statement, read directly
    const QSqlQuery* m_query = nullptr; // any other driver's
};

// Like query(), for reading only: `each` sees the rows one by one. On SQLite the rows come from
// the library's statement itself, with no QVariant per value; every driver gives the same values.
// Bound values are whole numbers, texts or null.
void rows(const QSqlDatabase& db, const QString& statement, const QVariantList& values,
    const std::function<void(const Row&)>& each);

// A text to bind: Qt binds a null QString as SQL NULL, this binds it as ''.
[[nodiscard]] QVariant text(const QString& value);

// For statements without placeholders that some drivers cannot prepare (PRAGMA, BEGIN, SET).
void execDirect(const QSqlDatabase& db, const QString& statement);

} // namespace quillora::service::sql
