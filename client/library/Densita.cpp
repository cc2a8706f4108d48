/*
 * Picks a density class and scales pixel lengths by it.
 */
#include "Densita.h"

#include <cmath>

int Densita::classe(double dpi)
{
    const double d160 = std::abs(dpi - 160);
    const double d240 = std::abs(dpi - 240);
    const double d320 = std::abs(dpi - 320);
    if (d320 < d240)
        return 320;
    if (d240 < d160)
        return 240;
    return 160;
}

int Densita::inUnita(int pixel, double dpi)
{
    // 100 pixels at 240 dpi give 16000 / 240 = 66.
    return pixel * 160 / classe(dpi);
}
