/*
 * Picks round steps for a count axis and scales counts to pixels.
 */
#include "spc/charts/common/ChartCountStep.h"

#include <algorithm>
#include <cmath>

int CountStep(double q) {
    double mantissa = q, power = 1;
    if (q >= 1) {
        power = std::pow(10.0, std::floor(std::log10(q)));
        mantissa = q / power;
    }
    // For q = 37, power is 10 and mantissa 3.7, so the step is 20.
    const double multiplier = mantissa < 2 ? 1 : mantissa < 5 ? 2 : 5;
    return std::max(1, static_cast<int>(multiplier * power));
}

int CountPixels(double count, double top, int extent) {
    return top > 0 ? static_cast<int>(std::trunc(count / top * extent + 0.5)) : 0;
}
