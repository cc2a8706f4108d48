#pragma once

#include "fiscal/FiscalInput.h"
#include "http/Parameters.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace quillora::service {

// The arithmetic's input from a request that carries a document's lines: the rows of `item`,
// the four percentages and the working user's profile figures. The recalculation reads it, and
// so can every action that must store the totals the recalculation showed.
class FiscalInputReader {
public:
    struct Result {
        std::optional<FiscalInput> input;
        QString error; // return_mes of a refusal

        [[nodiscard]] bool ok() const { return input.has_value(); }
    };

    // `item` absent or empty: no lines. A percentage absent or empty: 0. Throws StoreError.
    [[nodiscard]] static Result read(const Parameters& parameters, const QSqlDatabase& db, qint64 idUtente);
};

} // namespace quillora::service
