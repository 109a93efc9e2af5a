// The padding a base width gets in whole pixels, by the spreadsheet programs' rule.
#include "sheet/model/shapes/DefaultColWidth.h"

#include <cmath>

namespace sheet {

double DefaultColWidthOfBase(double base, double w) {
    // The file's sizes round half to even, the default rounding mode.
    const int roundedBase = static_cast<int>(std::nearbyint(base));
    const int roundedW = static_cast<int>(std::nearbyint(w));
    double p = 8 * (std::trunc((w + 3) / 16) + 1) + (roundedBase % 8) * (4 - ((roundedW + 4) % 8));
    const double hi = 2 * std::trunc((w - 1) / 4) + 10;
    while (p < hi - 7)
        p += 8;
    while (p > hi)
        p -= 8;
    return w > 0 ? std::trunc(((base * w + p) / w) * 256) / 256 : base;
}

} // namespace sheet
