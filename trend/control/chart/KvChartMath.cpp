// Step tables, power-factor folds, pixel mappings and the date and number formats of the chart.
#include "trend/control/chart/KvChartMath.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

// One label is allowed per four text heights, and its share of the range is taken to 1, 2, 2.5 or
// 5 times a power of ten. With H = 400, h = 16 and range 100, n is 6, x is 16.7 and the step 20.
// Above 2.5 the factor stays 5 even for m near 10, so labels may close up to about two text
// heights.
std::optional<double> NiceStep(int H, int h, int decimals, double range) {
    if (h <= 0 || std::isnan(range) || range <= 0)
        return std::nullopt;
    int n = H / (4 * h);
    if (n <= 0)
        return std::nullopt;
    double x = range / n;
    double e = std::pow(10.0, std::floor(std::log10(x)));
    double m = x / e;
    if (m <= 1)
        return e;
    if (m <= 2)
        return 2 * e;
    if (m <= 2.5)
        return 2.5 * e;
    // Without decimals a step of 0.5 would print the same whole number on neighbouring labels, so
    // it is raised to 1.
    if (decimals <= 0 && 5 * e < 1)
        return 1.0;
    return 5 * e;
}

// p is the time one label's width covers, and the step is picked from the tables by it: 700
// pixels, labels of 70 and an hour give p = 360000 and a ten-minute step.
std::int64_t TimeStep(int width, int labelWidth, std::int64_t R) {
    if (labelWidth <= 0)
        return 0;
    int n = width / labelWidth;
    if (n <= 0)
        return 0;
    std::int64_t p = R / n;
    // Up to five seconds the step is the first that covers p; beyond, the first above it.
    static const std::int64_t UpTo[] = {20, 50, 100, 250, 500, 1000, 2000, 5000};
    for (std::int64_t s : UpTo)
        if (p <= s)
            return s;
    static const std::int64_t Below[] = {10000,   20000,   30000,   60000,    300000,   600000,   1200000,
                                         1800000, 3600000, 7200000, 14400000, 21600000, 43200000, 86400000};
    for (std::int64_t s : Below)
        if (p < s)
            return s;
    // From a day per label on, fixed steps give way to negative codes, which the caller resolves
    // day by day with CalendarDivision.
    if (p < 491520000)
        return tsWeekly;
    if (p < 983040000)
        return tsWeekly2;
    std::int64_t seconds = p / 1000;
    if (seconds < 2949120)
        return tsMonthly;
    if (seconds < 5898240)
        return tsOddMonths;
    if (seconds < 8847360)
        return tsQuarterly;
    if (seconds < 11796480)
        return tsThirds;
    if (seconds < 17694720)
        return tsHalfYearly;
    return 0;
}

std::int64_t GapThreshold(int invalidIntervalSeconds, bool growWithWindow, std::int64_t R) {
    std::int64_t G = static_cast<std::int64_t>(invalidIntervalSeconds) * 1000;
    // A threshold of 0 or less stays as it is, so the window cannot switch gap breaking on. With
    // 60 s and a one-day window, R / 1000 = 86400 ms wins over 60000.
    if (G > 0 && growWithWindow)
        G = std::max<std::int64_t>(R / 1000, G);
    return G;
}

bool CalendarDivision(std::int64_t code, const TCalendarTime &day) {
    switch (code) {
    case tsWeekly:
    case tsWeekly2:
        return day.DayOfWeek == 1;
    case tsMonthly:
        return day.Day == 1;
    case tsOddMonths:
        return day.Day == 1 && day.Month % 2 == 1;
    case tsQuarterly:
        return day.Day == 1 && (day.Month - 1) % 3 == 0;
    case tsThirds:
        return day.Day == 1 && (day.Month - 1) % 4 == 0;
    case tsHalfYearly:
        return day.Day == 1 && (day.Month == 1 || day.Month == 7);
    default:
        return false;
    }
}

// The caller adds its usual day to this. After a Sunday the search resumes on Saturday; after a
// first of the month on the 29th, or on 1 March when February has 28 days, so no division is
// jumped.
int CalendarSkipAfterMatch(std::int64_t code) {
    return (code == tsWeekly || code == tsWeekly2) ? 5 : 27;
}

// Both signs meet at 0: for type 1, 90 becomes 10 and -90 becomes -10; for type 2, 0.9 becomes
// 0.1.
double PfToAxis(int type, double v) {
    // Not a number counts as at or above 0.
    bool negative = v < 0;
    if (type == 1)
        return negative ? -v - 100 : 100 - v;
    if (type == 2)
        return negative ? -v - 1 : 1 - v;
    return v;
}

double AxisToPf(int type, double u) {
    if (type == 1)
        return u >= 0 ? 100 - u : -u - 100;
    if (type == 2) {
        double r = u >= 0 ? 1 - u : -u - 1;
        // A label a rounding error below 0 would read -1 where the axis centre means 1.
        return std::fabs(r + 1) < 1e-8 ? 1 : r;
    }
    return 0;
}

TKvPenScale MakePenScale(double minValue, double maxValue, int powerFactor, double axisMax, double axisRange) {
    TKvPenScale s;
    s.pf = powerFactor;
    // The limits are folded like the values, because ToPixel folds v before it compares it with lo
    // and hi.
    s.lo = powerFactor ? PfToAxis(powerFactor, minValue) : minValue;
    s.hi = powerFactor ? PfToAxis(powerFactor, maxValue) : maxValue;
    s.axisMax = axisMax;
    s.axisRange = axisRange;
    return s;
}

std::string FormatKvNumber(const std::string &format, double value) {
    // The format comes from settings: allow literal text and exactly one floating conversion.
    int conversions = 0;
    bool usable = true;
    for (size_t i = 0; i < format.size() && usable; ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos)
            ++j;
        while (j < format.size() && (std::isdigit(static_cast<unsigned char>(format[j])) || format[j] == '.'))
            ++j;
        // "%.1f %%" passes, while "%d", "%*f" or a trailing "%" ends the scan and falls back to
        // %g.
        if (j >= format.size() || std::string_view("feEgG").find(format[j]) == std::string_view::npos)
            usable = false;
        ++conversions;
        i = j;
    }
    char buf[128];
    if (!usable || conversions != 1 || format.size() > 64) {
        std::snprintf(buf, sizeof buf, "%g", value);
        return buf;
    }
    std::snprintf(buf, sizeof buf, format.c_str(), value);
    return buf;
}
