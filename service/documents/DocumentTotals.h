#pragma once

#include <QtGlobal>

namespace quillora::service {

// The stored totals of a document, in cents: the fees, the contributions charged to the client,
// the taxable amount and its VAT, the withholdings, the total and what the client pays.
struct DocumentTotals {
    qint64 competenzeTotale = 0;
    qint64 cassaPrevidenziale = 0;
    qint64 inpsPrevidenziale = 0;
    qint64 imponibile = 0;
    qint64 importoIva = 0;
    qint64 ritAcconto = 0;
    qint64 ritPrevidenziale = 0;
    qint64 totale = 0;
    qint64 nettoAPagare = 0;

    friend bool operator==(const DocumentTotals&, const DocumentTotals&) = default;
};

} // namespace quillora::service
