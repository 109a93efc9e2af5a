// Time and value grid steps: a fixed ladder of clock-friendly steps for time, and 1-2-2.5-5
// steps of a power of ten for values.
#include "spc/controlchart/paint/SpcScaleStep.h"

#include <cmath>

namespace {

constexpr double kTimeSteps[] = {60, 300, 600, 900, 1800, 3600, 7200, 21600, 43200};
constexpr double kDay = 86400;

} // namespace

double renjiX(int lineCount, double chartScal) {
    if (lineCount <= 0)
        return chartScal;
    double b = std::fabs(chartScal / lineCount);
    for (double step : kTimeSteps)
        if (step >= b)
            return step;
    long days = static_cast<long>(chartScal / kDay);
    for (long d = 1; d <= days; ++d)
        if (d * kDay >= b)
            return d * kDay;
    return chartScal;
}

double renjiY(int lineCount, double chartScal) {
    if (lineCount == 0)
        return chartScal;
    double b = std::fabs(chartScal / lineCount);
    if (b == 0 || !std::isfinite(b))
        b = 1;
    double p = 1;
    if (b < 1) {
        int k = 0;
        for (double m = b; m < 1; m *= 10)
            ++k;
        p = 1 / std::pow(10.0, k);
    } else {
        p = std::pow(10.0, std::trunc(std::log10(b)));
    }
    // The logarithm can land one decade off at exact powers of ten; keep the mantissa in [1, 10).
    double m = b / p;
    while (m >= 10) {
        p *= 10;
        m = b / p;
    }
    while (m < 1) {
        p /= 10;
        m = b / p;
    }
    if (m < 2)
        return p;
    if (m < 2.5)
        return 2 * p;
    if (m < 5)
        return 2.5 * p;
    return 5 * p;
}
