#pragma once

#include "VatCode.h"

#include <QtGlobal>

namespace quillora::service {

// One row of a document's VAT summary: a VAT code of its taxable lines with the taxable amount at
// that code (its lines, plus its shares of the rivalsa and of the fund contribution) and the VAT.
// Amounts in cents.
struct VatSummaryEntry {
    VatCode iva;
    qint64 righe = 0;
    qint64 inps = 0;
    qint64 cassa = 0;
    qint64 imponibile = 0;
    qint64 imposta = 0;

    friend bool operator==(const VatSummaryEntry&, const VatSummaryEntry&) = default;
};

} // namespace quillora::service
