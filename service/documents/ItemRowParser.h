#pragma once

#include "ItemRow.h"

#include <QString>

#include <vector>

namespace quillora::service {

// Reads the parameter `item`: `row` elements one after the other, with no enclosing element,
// their children in the sales order or in the purchase order (read by name, so either serves),
// descriptions in CDATA sections, split where the text holds "]]>". A real XML parser reads it,
// as a fragment; a DOCTYPE is refused and no entity is expanded beyond XML's own five and
// character references.
class ItemRowParser {
public:
    static constexpr qsizetype maxRows = 1000; // FiscalCalculator::maxLines
    static constexpr qsizetype maxNota = 10000;
    static constexpr qsizetype maxDesIva = 300;
    static constexpr qsizetype maxDesListino = 1000;
    static constexpr qsizetype maxShortField = 30; // identifiers, kinds and figures

    struct Result {
        std::vector<ItemRow> rows;
        QString error; // return_mes of a refusal; empty when the rows were read

        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    // An empty text is no rows. Checks the form of every field: figures are Decimal text or
    // empty, identifiers digits (idListino also "-1"), tipoImporto one of its two words; the
    // meaning of the figures (a known VAT code, a discount within 0 to 100) is the caller's.
    [[nodiscard]] static Result parse(const QString& item);
};

} // namespace quillora::service
