#pragma once

#include "Decimal.h"
#include "VatCode.h"

namespace quillora::service {

// One line of a document as the arithmetic sees it.
struct FiscalLine {
    Decimal quantita { 1, 0 }; // may be negative: a credit or a deduction
    Decimal importoUnitario; // may be negative
    Decimal sconto; // percent of the unit price, 0 to 100
    VatCode iva;
    // tipoImporto "imponibile": a fee, subject to the contributions, VAT and withholdings.
    // false ("nonImponibile"): an amount outside all of them, such as expenses paid in the
    // client's name; it only joins the total.
    bool imponibile = true;
};

} // namespace quillora::service
