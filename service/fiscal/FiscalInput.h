#pragma once

#include "Decimal.h"
#include "FiscalLine.h"
#include "FiscalProfile.h"

#include <vector>

namespace quillora::service {

// Everything a document's totals depend on: its lines in order, the four percentages of the
// document (0 to 100) and the issuer's profile figures.
struct FiscalInput {
    std::vector<FiscalLine> lines;
    Decimal cassaPercentuale;
    Decimal inpsPercentuale;
    Decimal raPercentuale;
    Decimal rpPercentuale;
    FiscalProfile profile;
};

} // namespace quillora::service
