#pragma once

#include <QtGlobal>

namespace quillora::service {

// Quantity x unit price x discount, or an amount x a percentage with six decimals, needs more than
// 64 bits before it is divided back to cents.
__extension__ typedef __int128 Int128;

// The one rounding of the document arithmetic: to the nearest whole number, halves away from zero
// (0.5 cent up, -0.5 cent down), so that a credit line mirrors the line it reverses.
class Rounding {
public:
    // n / d rounded; d must not be zero.
    [[nodiscard]] static Int128 divide(Int128 n, Int128 d);
    // 10 to the power e, 0 <= e <= 36.
    [[nodiscard]] static Int128 pow10(int e);
};

} // namespace quillora::service
