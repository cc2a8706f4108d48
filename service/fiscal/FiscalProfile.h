#pragma once

#include "Decimal.h"

#include <QtGlobal>

namespace quillora::service {

// What the issuer's profile adds to a document's percentages. The defaults are the rules for
// anyone with no profession set: withholding on the whole fee, no ceiling, and the stamp duty of
// art. 13 DPR 642/72, 2.00 on amounts without VAT above 77.47.
struct FiscalProfile {
    Decimal raPercImponibile { 100, 0 }; // share of fees and rivalsa the withholding applies to, percent
    qint64 rpMassimale = 0; // cents; the base of the social-security withholding is capped at it; 0: no ceiling
    qint64 bolloImporto = 200; // cents
    qint64 bolloSoglia = 7747; // cents; the stamp is due above it
};

} // namespace quillora::service
