/*
 * Checks the chart's plain calculations with tables of inputs and single values: the step between
 * grid lines, the time gap between points, the folding of power factors, pixel positions and
 * number formats. The functions are called directly, without a chart, and no test leaves state for
 * the next. The codes that TimeStep returns in place of a step in milliseconds are the ones
 * CalendarDivision then judges day by day, so the first two tests belong together. Many table rows
 * sit just on and just past a limit, so a changed comparison fails there.
 */
#include "trend/control/chart/KvChartMath.h"

#include <gtest/gtest.h>

#include <cmath>

// TimeStep works from p = R / n, with n = width / label in whole numbers. The rows of 1000 and 100
// have n = 10: R = 4915199990 gives p = 491519999 and still tsWeekly, ten more give 491520000 and
// tsWeekly2. Zero means that no step fits.
TEST(TimeStepTest, ChoosesTheFirstStepThatFits) {
    struct Case {
        int width, label;
        std::int64_t R, expected;
    } cases[] = {
        // One hour on 800 pixels with 70-pixel labels: 11 labels, p = 327 272 ms, ten minutes.
        {800, 70, 3600000, 600000},
        {800, 70, 5 * 7 * 86400000LL, tsWeekly},
        {1000, 100, 200, 20},
        {1000, 100, 210, 50}, // p = 21 is above 20
        {1000, 100, 500, 50},
        {1000, 100, 2500, 250},
        {1000, 100, 50000, 5000},
        {1000, 100, 50010, 10000},
        {1000, 100, 100000, 20000}, // p = 10 000 is not below 10 000
        {1000, 100, 864000000 - 10, 86400000},
        {1000, 100, 864000000, tsWeekly},
        {1000, 100, 4915199990LL, tsWeekly},
        {1000, 100, 4915200000LL, tsWeekly2},
        {1000, 100, 9830399990LL, tsWeekly2},
        {1000, 100, 9830400000LL, tsMonthly},
        {1000, 100, 29491199990LL, tsMonthly},
        {1000, 100, 29491200000LL, tsOddMonths},
        {1000, 100, 58982399990LL, tsOddMonths},
        {1000, 100, 58982400000LL, tsQuarterly},
        {1000, 100, 88473599990LL, tsQuarterly},
        {1000, 100, 88473600000LL, tsThirds},
        {1000, 100, 117964799990LL, tsThirds},
        {1000, 100, 117964800000LL, tsHalfYearly},
        {1000, 100, 176947199990LL, tsHalfYearly},
        {1000, 100, 176947200000LL, 0},
        {70, 70, 3600000, 7200000}, // exactly one label: n = 1
        {60, 70, 3600000, 0}, // narrower than one label
        {800, 0, 3600000, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TimeStep(c.width, c.label, c.R), c.expected) << c.width << "/" << c.label << " R " << c.R;
}

TEST(TimeStepTest, CalendarCodesMatchTheirDays) {
    // DayOfWeek counts from 1 for Sunday, so the Wednesday 1 April 2026 gets 4. It is set by hand
    // because the braces give only year, month and day.
    TCalendarTime sunday{2026, 12, 20};
    sunday.DayOfWeek = 1;
    TCalendarTime firstMar{2026, 3, 1};
    firstMar.DayOfWeek = 1;
    TCalendarTime firstApr{2026, 4, 1};
    firstApr.DayOfWeek = 4;
    EXPECT_TRUE(CalendarDivision(tsWeekly, sunday));
    EXPECT_TRUE(CalendarDivision(tsOddMonths, firstMar));
    EXPECT_FALSE(CalendarDivision(tsOddMonths, firstApr));
    EXPECT_TRUE(CalendarDivision(tsQuarterly, firstApr));
    EXPECT_FALSE(CalendarDivision(tsHalfYearly, firstApr));
    TCalendarTime firstMay{2026, 5, 1}, firstJul{2026, 7, 1}, secondJul{2026, 7, 2}, monday{2026, 12, 21};
    monday.DayOfWeek = 2;
    EXPECT_TRUE(CalendarDivision(tsThirds, firstMay));
    EXPECT_FALSE(CalendarDivision(tsThirds, firstApr));
    EXPECT_FALSE(CalendarDivision(tsQuarterly, firstMay));
    EXPECT_TRUE(CalendarDivision(tsHalfYearly, firstJul));
    EXPECT_TRUE(CalendarDivision(tsMonthly, firstApr));
    EXPECT_FALSE(CalendarDivision(tsMonthly, secondJul));
    EXPECT_FALSE(CalendarDivision(tsWeekly2, monday));
    // Zero is TimeStep's answer for no step, so it must match no day, not even the first of a
    // month.
    EXPECT_FALSE(CalendarDivision(0, firstJul));
    // Counted in days, both skips stay below the shortest distance to the next match: 5 against a
    // week's 7, 27 against the 28 of a short February.
    EXPECT_EQ(CalendarSkipAfterMatch(tsWeekly), 5);
    EXPECT_EQ(CalendarSkipAfterMatch(tsMonthly), 27);
}

// When growth is asked for, the larger of seconds * 1000 and R / 1000 wins: 60001000 / 1000 =
// 60001 just beats 60000.
TEST(GapThresholdTest, GrowsWithTheWindowWhenAsked) {
    struct Case {
        int seconds;
        bool grow;
        std::int64_t R, G;
    } cases[] = {
        {60, false, 35 * 86400000LL, 60000},
        {60, true, 35 * 86400000LL, 3024000}, // five weeks
        {60, true, 600000, 60000},            // 600 ms is below the interval
        {60, true, 60000000, 60000},          // R / 1000 = 60 000: equal
        {60, true, 60001000, 60001},
        {0, true, 35 * 86400000LL, 0},        // no interval: no gaps by time, whatever the window
        {-5, true, 35 * 86400000LL, -5000},
        {1, false, 600000, 1000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GapThreshold(c.seconds, c.grow, c.R), c.G) << c.seconds << " " << c.grow << " " << c.R;
}

// The rows follow n = H / (4 * h), x = range / n and x = m * e with e a power of ten. Above m =
// 2.5 the factor is 5: range 7 gives x = 0.7, m = 7, e = 0.1 and a step of 0.5.
TEST(NiceStepTest, Table) {
    struct Case {
        int H, h, decimals;
        double range;
        std::optional<double> step;
    } cases[] = {
        {600, 15, 2, 100, 10.0}, // n = 10, x = 10
        {600, 15, 0, 7, 1.0},    // 5e = 0.5 is below 1 with no decimals
        {600, 15, 2, 7, 0.5},
        {600, 15, 1, 7, 0.5},    // one decimal keeps 0.5
        {600, 15, 0, 30, 5.0},   // 5e = 5 needs no rounding up
        {600, 15, 2, 11, 2.0},   // m = 1.1 is above 1
        {600, 15, 2, 15, 2.0},
        {600, 15, 2, 20, 2.0},   // m = 2
        {600, 15, 2, 21, 2.5},   // m = 2.1
        {600, 15, 2, 24, 2.5},
        {600, 15, 2, 25, 2.5},   // m = 2.5
        {600, 15, 2, 26, 5.0},   // m = 2.6
        {60, 15, 2, 100, 100.0}, // n = 1
        {600, 15, 2, 0, std::nullopt},
        {600, 15, 2, -5, std::nullopt},
        {50, 15, 2, 100, std::nullopt}, // n = 0
        {600, 15, 2, std::nan(""), std::nullopt},
    };
    for (const Case &c : cases) {
        auto step = NiceStep(c.H, c.h, c.decimals, c.range);
        // ASSERT leaves the test on a mismatch, so both optionals hold a value when they are
        // dereferenced below.
        ASSERT_EQ(step.has_value(), c.step.has_value()) << c.range;
        if (step) {
            EXPECT_DOUBLE_EQ(*step, *c.step) << c.range;
        }
    }
}

// Full power, 100 for type 1 and 1 for type 2, becomes zero on the axis, and the sign is kept: -95
// gives -(100 - 95) = -5. Types 0 and 3 pass through unchanged.
TEST(PowerFactorTest, FoldsAroundFullPower) {
    EXPECT_DOUBLE_EQ(PfToAxis(1, 95), 5);
    EXPECT_DOUBLE_EQ(PfToAxis(1, -95), -5);
    EXPECT_DOUBLE_EQ(PfToAxis(2, 0.9), 0.1);
    EXPECT_DOUBLE_EQ(PfToAxis(0, 42), 42);
    EXPECT_DOUBLE_EQ(PfToAxis(1, 0), 100);
    EXPECT_DOUBLE_EQ(PfToAxis(2, -0.9), -0.1);
    EXPECT_DOUBLE_EQ(PfToAxis(2, 0), 1);
    EXPECT_DOUBLE_EQ(PfToAxis(3, -0.9), -0.9);
    EXPECT_DOUBLE_EQ(AxisToPf(1, 5), 95);
    EXPECT_DOUBLE_EQ(AxisToPf(1, -5), -95);
    EXPECT_DOUBLE_EQ(AxisToPf(2, 2 - 1e-10), 1); // -0.99999... shows as 1
    EXPECT_NEAR(AxisToPf(2, 2 - 1e-7), -1 + 1e-7, 1e-12); // beyond 1e-8 it stays
    EXPECT_DOUBLE_EQ(AxisToPf(2, -0.1), -0.9);
    EXPECT_DOUBLE_EQ(AxisToPf(1, 0), 100);
    // The way back is no mirror for type 0: PfToAxis returns its input, AxisToPf returns 0.
    EXPECT_DOUBLE_EQ(AxisToPf(0, 5), 0);
}

TEST(PenScaleTest, MapsTheVisiblePartOfTheScale) {
    // 0..100 with the axis at 80 % top and 40 % span shows 40 to 80.
    TKvPenScale s = MakePenScale(0, 100, 0, 80, 40);
    EXPECT_DOUBLE_EQ(s.VMin(), 40);
    EXPECT_DOUBLE_EQ(s.VMax(), 80);
    EXPECT_EQ(s.ToPixel(40, 0, 400), 400);
    EXPECT_EQ(s.ToPixel(80, 0, 400), 0);
    // Pixels count up from the bottom and the share is truncated: 400.5 * 0.5 = 200.25 becomes
    // 200.
    EXPECT_EQ(s.ToPixel(60, 0, 400), 400 - static_cast<int>(400.5 * 0.5));
    // Huge values stay representable.
    EXPECT_LT(s.ToPixel(1e300, 0, 400), -100000);
}

TEST(PixelMappingTest, WindowEndsLandOnThePlotEdges) {
    TRect plot = Rect(10, 0, 810, 100);
    EXPECT_EQ(XToPixel(plot, 1000, 61000, 60000), 10);
    EXPECT_EQ(XToPixel(plot, 61000, 61000, 60000), 810);
    // 30000 of 60000 ms before the end is half of the 800 pixels, so 810 - 400 = 410.
    EXPECT_EQ(XToPixel(plot, 31000, 61000, 60000), 410);
    EXPECT_EQ(SecondsToPixels(plot, 6, 60000), 80);
}

TEST(FormatTest, NumberFormatsFromSettingsAreSafe) {
    EXPECT_EQ(FormatKvNumber("%f", 1.5), "1.500000");
    // 2.25 is exact in binary, so one decimal is a tie, and it goes to the even digit.
    EXPECT_EQ(FormatKvNumber("%.1f kW", 2.25), "2.2 kW");
    EXPECT_EQ(FormatKvNumber("%5.2e%%", 1234), "1.23e+03%");
    // Conversions that would read arguments that are not there fall back to %g.
    EXPECT_EQ(FormatKvNumber("%s", 3), "3");
    EXPECT_EQ(FormatKvNumber("%f %f", 3), "3");
    // In printf, %n writes through a pointer argument, and a double is passed here.
    EXPECT_EQ(FormatKvNumber("%n", 3), "3");
    EXPECT_EQ(FormatKvNumber("value", 3), "3");
}
