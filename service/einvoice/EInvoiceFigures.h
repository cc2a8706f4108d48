#pragma once

#include "ReceivedInvoice.h"
#include "documents/DocumentLine.h"
#include "fiscal/FiscalInput.h"
#include "fiscal/FiscalResult.h"
#include "fiscal/VatCode.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace quillora::service {

// A received e-invoice's figures in this service's terms: its lines with their VAT codes, the
// four percentages of the document, and the totals as the service's own arithmetic computes them
// from those, checked against the file's own figures (each line's total, the contributions, the
// summary by rate, the withholdings and the document's total) to the cent.
class EInvoiceFigures {
public:
    struct Figures {
        std::vector<DocumentLine> righe; // with their totals
        FiscalInput input;
        FiscalResult result;
        // In hundredths, as the document keeps them.
        int cassaPercentuale = 0;
        int inpsPercentuale = 0;
        int raPercentuale = 0;
        int rpPercentuale = 0;
    };
    struct Result {
        std::optional<Figures> figures;
        QString error; // an Italian message naming the figure, when figures is empty

        [[nodiscard]] bool ok() const { return figures.has_value(); }
    };

    // `vatCodes`: the VAT list (FiscalDataStore::vatCodes); a rate or nature outside it is refused.
    [[nodiscard]] static Result compute(const ReceivedInvoice& invoice, const QHash<qint64, VatCode>& vatCodes);
};

} // namespace quillora::service
