// Step rules and coordinate mappings that the trend chart's axes and pens share: value label
// steps, time division steps (milliseconds or calendar codes), the power-factor fold, and the
// mapping of x values and pen values to plot pixels. Pure functions, so the layout is testable.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Types.h"

#include <cstdint>
#include <optional>
#include <string>

// Calendar codes of TimeStep: divisions on days rather than fixed steps.
enum : std::int64_t {
    tsWeekly = -1,     // every Sunday (a window of about a week)
    tsWeekly2 = -2,    // every Sunday (a window of a few weeks)
    tsMonthly = -3,    // first day of every month
    tsOddMonths = -4,  // first day of January, March, ...
    tsQuarterly = -5,  // first day of January, April, July, October
    tsThirds = -6,     // first day of January, May, September
    tsHalfYearly = -7, // first day of January and July
};

// A value label step for range over H pixels with text height h; none when nothing fits.
std::optional<double> NiceStep(int H, int h, int decimals, double range);

// A division step in ms, a calendar code (negative) or 0 for no divisions.
std::int64_t TimeStep(int width, int labelWidth, std::int64_t R);

// The time in ms from which a hole between two points breaks a pen, below 1 for never; when it
// grows with the window, a wide window does not break at every sparse point.
std::int64_t GapThreshold(int invalidIntervalSeconds, bool growWithWindow, std::int64_t R);

// Whether a calendar division falls on this day.
bool CalendarDivision(std::int64_t code, const TCalendarTime &day);
// Days to skip after a match, beyond the usual one.
int CalendarSkipAfterMatch(std::int64_t code);

// Power factor folded onto a continuous axis (100 % or 1.0 at 0), and back for labels.
double PfToAxis(int type, double v);
double AxisToPf(int type, double u);

// x to pixel for a window (E - R, E] over the plot's width.
inline int XToPixel(const TRect &plot, std::int64_t x, std::int64_t E, std::int64_t R) {
    double d = static_cast<double>(plot.Right - plot.Left) * static_cast<double>(x - (E - R)) / static_cast<double>(R);
    // A point far outside the window (the one kept before it may be days away) stays drawable.
    d = d < -1e6 ? -1e6 : (d > 1e6 ? 1e6 : d);
    return plot.Left + static_cast<int>(d + 0.5);
}

inline int SecondsToPixels(const TRect &plot, double seconds, std::int64_t R) {
    double d = static_cast<double>(plot.Right - plot.Left) * 1000.0 * seconds / static_cast<double>(R);
    return static_cast<int>(d < -1e6 ? -1e6 : (d > 1e6 ? 1e6 : d));
}

// Whether c continues the straight vertical or horizontal run a -> b in the same direction:
// then a -> c covers the same pixels as a -> b -> c, and dense pens need far fewer vertices.
inline bool KvExtendsStraightRun(TPoint a, TPoint b, TPoint c) {
    if (a.X == b.X && b.X == c.X)
        return (a.Y < b.Y && b.Y < c.Y) || (a.Y > b.Y && b.Y > c.Y);
    if (a.Y == b.Y && b.Y == c.Y)
        return (a.X < b.X && b.X < c.X) || (a.X > b.X && b.X > c.X);
    return false;
}

// A pen's scale as the common value axis shows it.
struct TKvPenScale {
    double lo = 0;        // MinValueC, folded for power-factor pens
    double hi = 100;      // MaxValueC, folded
    int pf = 0;           // FbPowerFactor
    double axisMax = 100; // FVAxisMAX
    double axisRange = 100;

    int ToPixel(double v, int top, int bottom) const {
        if (pf)
            v = PfToAxis(pf, v);
        double f = hi == lo ? 0 : (v - lo) / (hi - lo);
        f = (f - (axisMax - axisRange) / 100) / (axisRange / 100);
        double d = (bottom - top + 0.5) * f;
        // Far-off values clamp to a line well outside any plot instead of overflowing an int.
        if (!(d > -1e6))
            d = -1e6;
        else if (d > 1e6)
            d = 1e6;
        return bottom - static_cast<int>(d);
    }
    double VMin() const { return lo + (axisMax - axisRange) * (hi - lo) / 100; }
    double VMax() const { return lo + (hi - lo) * axisMax / 100; }
};

TKvPenScale MakePenScale(double minValue, double maxValue, int powerFactor, double axisMax, double axisRange);


// printf with one double, for the chart's number formats; an unusable format gives the value
// with %g instead of reading past the arguments.
std::string FormatKvNumber(const std::string &format, double value);
