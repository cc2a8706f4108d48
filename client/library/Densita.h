#pragma once

// Layout units: the layouts are drawn for a 160 dpi screen. A screen's dpi is sorted into the
// class 160, 240 or 320 nearest to it, ties going to the lower class. Lengths and dpi are both
// logical (the window's pixels per inch): the platform has already applied its pixel ratio.
class Densita {
public:
    [[nodiscard]] static int classe(double dpi);
    // A length in pixels as layout units, the fraction dropped.
    [[nodiscard]] static int inUnita(int pixel, double dpi);
};
