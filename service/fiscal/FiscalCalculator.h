#pragma once

#include "Decimal.h"
#include "FiscalInput.h"
#include "FiscalLine.h"
#include "FiscalResult.h"

#include <QtGlobal>

#include <optional>
#include <vector>

namespace quillora::service {

// The Italian document arithmetic, as docs/fiscal.md states it: money in integer cents, every
// figure rounded to the cent, halves away from zero, at each step.
class FiscalCalculator {
public:
    // Bounds of one document: beyond them the figures stop being an invoice's.
    static constexpr qsizetype maxLines = 1000;
    static constexpr qint64 maxLineCents = 99'999'999'999; // 999 999 999.99 per line

    // Whether a percentage of the document or of the profile lies within 0 to 100.
    [[nodiscard]] static bool validPercentage(const Decimal& percent);
    // The line's total: quantity x unit price less the discount, computed exactly and rounded
    // once; nullopt beyond maxLineCents. The discount must be a valid percentage.
    [[nodiscard]] static std::optional<qint64> lineTotal(const FiscalLine& line);
    // percent % of cents, rounded.
    [[nodiscard]] static qint64 percentOf(qint64 cents, const Decimal& percent);
    // `amount` divided over `weights` in proportion, each part rounded, the parts summing to the
    // amount exactly: a cent left over (or missing) goes to the part whose rounding took the most
    // from it (or gave it the most), the earlier part on a tie. Zero weights in all: zeros, and
    // then amount must be zero.
    [[nodiscard]] static std::vector<qint64> split(qint64 amount, const std::vector<qint64>& weights);

    // All the totals. Throws std::invalid_argument for input outside the bounds above (more than
    // maxLines lines, a line beyond maxLineCents, a percentage or discount outside 0 to 100, a
    // negative amount in the profile or a negative VAT rate): callers check their input first.
    [[nodiscard]] static FiscalResult compute(const FiscalInput& input);
};

} // namespace quillora::service
