/*
 * Rounded integer division and the powers of ten used to scale figures for it; a zero divisor or
 * an exponent out of range throws.
 */
#include "Rounding.h"

#include <stdexcept>

namespace quillora::service {

Int128 Rounding::divide(Int128 n, Int128 d)
{
    if (d == 0)
        throw std::invalid_argument("Rounding::divide: division by zero");
    // The sign moves to n because the half test below needs a positive d; split can pass a
    // negative total.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const Int128 magnitude = n < 0 ? -n : n;
    // 5 / 2 leaves 1, which doubled reaches 2, so the result is 3; -5 / 2 gives -3.
    const Int128 rounded = (magnitude / d) + ((magnitude % d) * 2 >= d ? 1 : 0);
    return n < 0 ? -rounded : rounded;
}

Int128 Rounding::pow10(int e)
{
    if (e < 0 || e > 36)
        throw std::out_of_range("Rounding::pow10: exponent out of range");
    Int128 p = 1;
    while (e-- > 0)
        p *= 10;
    return p;
}

} // namespace quillora::service
