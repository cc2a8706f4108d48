#pragma once

#include "documents/DocumentTotals.h"

#include <QtGlobal>

namespace quillora::service {

// The totals of the demo documents, in cents, by the usual rules of an Italian freelancer's
// invoice with one VAT rate. A stand-in until the document arithmetic computes them.
class DemoTotals {
public:
    // cents x hundredths / 10000, to the nearest cent, halves away from zero.
    [[nodiscard]] static qint64 percentOf(qint64 cents, qint64 hundredths);
    // Quantity (in hundredths) times the unit price, less the discount (in hundredths of a percent).
    [[nodiscard]] static qint64 lineTotal(qint64 unitCents, qint64 quantityHundredths, qint64 discountHundredths);
    // From the fees (the lines' sum) and the percentages, all in hundredths: the pension fund's
    // contribution and the INPS rivalsa on the fees join the taxable amount; VAT on the taxable
    // amount; the withholding tax on the fees and the rivalsa; the social-security withholding
    // on the fees; the client pays the total less both withholdings.
    [[nodiscard]] static DocumentTotals compute(qint64 competenze, int cassaPercentuale, int inpsPercentuale,
        int raPercentuale, int rpPercentuale, int ivaPercentuale);
};

} // namespace quillora::service
