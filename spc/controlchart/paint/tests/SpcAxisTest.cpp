// Grid steps, axis positions and label texts of the control chart, as tables of cases.
#include "PaintTestEnvironment.h"

#include "platform/system/DateTimeLabel.h"
#include "spc/controlchart/paint/SpcChartAxis.h"
#include "spc/controlchart/paint/SpcLabelFormat.h"
#include "spc/controlchart/paint/SpcScaleStep.h"

#include <cmath>

TEST(SpcScaleStep, TimeStepsClimbTheLadderThenWholeDays) {
    struct {
        int lineCount;
        double span, step;
    } cases[] = {
        {9, 1800, 300},       // 30 minutes on 700 pixels: 200 s asks for 300 s
        {0, 1800, 1800},      // no division: the whole span
        {-3, 600, 600},       //
        {10, 600, 60},        // 60 s exactly
        {9, 3600, 600},       // 400 s
        {9, 7200, 900},       // 800 s
        {9, 21600, 3600},     // 2400 s
        {9, 43200, 7200},     // 4800 s
        {9, 86400, 21600},    // 9600 s
        {9, 864000, 172800},  // 96000 s: two days
        {2, 86400, 43200},    // exactly the largest fixed step
        {1, 100000, 100000},  // 100000 s wants 2 days, but the span holds 1: the whole span
        {3, 2592000, 864000}, // 30 days in thirds: 10 days
        {2, 200000, 172800},  // the last whole day the span holds: 2 days for 100000 s
    };
    for (auto c : cases)
        EXPECT_DOUBLE_EQ(renjiX(c.lineCount, c.span), c.step) << c.lineCount << " " << c.span;
}

TEST(SpcScaleStep, ValueStepsAreOneTwoTwoAndAHalfOrFiveTimesAPowerOfTen) {
    struct {
        int lineCount;
        double span, step;
    } cases[] = {
        {0, 7.5, 7.5},       {10, 10, 1}, {10, 15, 1},    {10, 22, 2},     {10, 25, 2.5},     {10, 49, 2.5},
        {10, 50, 5},         {10, 99, 5}, {10, 100, 10},  {10, 1000, 100}, {10, 0.1, 0.01},   {10, 0.03, 0.0025},
        {4, 0.0007, 0.0001}, {10, 0, 1},  {10, -30, 2.5}, {-5, 10, 2},     {3, 1e-7, 2.5e-8},
    };
    for (auto c : cases)
        EXPECT_NEAR(renjiY(c.lineCount, c.span), c.step, c.step * 1e-9) << c.lineCount << " " << c.span;
    for (int n = 1; n < 40; ++n)
        for (double span : {1e-9, 1e-3, 0.1, 1.0, 1e3, 1e6, 1e12})
            EXPECT_GT(renjiY(n, span), 0) << n << " " << span;
}

TEST(SpcChartAxis, ValueRowsTruncateAndRejectTheUnreachable) {
    TRect r{100, 50, 800, 350}; // 300 high, middle row 200
    EXPECT_EQ(ValueToPixel(r, 10, 10, 6), 200);
    EXPECT_EQ(ValueToPixel(r, 13, 10, 6), 50);     // top edge
    EXPECT_EQ(ValueToPixel(r, 7, 10, 6), 350);     // bottom edge
    EXPECT_EQ(ValueToPixel(r, 10.01, 10, 6), 199); // 199.5 truncated
    EXPECT_EQ(ValueToPixel(r, 1e100, 10, 6), 0);
    EXPECT_EQ(ValueToPixel(r, 11, 10, 0), 0);                 // no span
    EXPECT_EQ(ValueToPixel(TRect{0, 0, 10, 11}, 0, 0, 1), 5); // 11 div 2
}

TEST(SpcChartAxis, SubgroupPositionsOnTheTimeAndTheLotAxis) {
    TRect r{50, 0, 750, 300};
    TDateTime maxTime = EncodeDate(2026, 12, 19) + EncodeTime(10, 0, 0);
    EXPECT_EQ(TimeToPixel(r, maxTime, maxTime, 3600), 750);
    EXPECT_EQ(TimeToPixel(r, maxTime - 1.0 / 24, maxTime, 3600), 50);
    EXPECT_NEAR(TimeToPixel(r, maxTime - 0.5 / 24, maxTime, 3600), 400, 1);
    // Ten slots of 700 / 11 pixels; a full window numbers the newest ten 1..10.
    EXPECT_EQ(LotToPixel(r, 1, 25, 10, 0), 50 + 63);
    EXPECT_EQ(LotToPixel(r, 10, 25, 10, 0), 50 + 636);
    EXPECT_EQ(FirstLotIndex(25, 10), 15);
    EXPECT_EQ(FirstLotIndex(4, 10), 0);
    // Four subgroups on ten slots stand at the right end, moved left by the shift.
    EXPECT_EQ(LotToPixel(r, 4, 4, 10, 0), LotToPixel(r, 10, 25, 10, 0));
    EXPECT_EQ(LotToPixel(r, 4, 4, 10, 2), LotToPixel(r, 8, 25, 10, 0));
    EXPECT_EQ(LotToPixel(r, 4, 4, 10, -3), LotToPixel(r, 10, 25, 10, 0));
    // Steps are centred on their points.
    TStepSpan s = LotStepSpan(r, 0, 10);
    EXPECT_EQ(s.X1, 50 + 32);
    EXPECT_EQ(s.X2, 50 + 95);
    EXPECT_EQ(LotStepSlot(0, 4, 10, 2), 4);
    double day = 1.0 / 24; // one hour, the span below
    TStepSpan t = TimeStepSpan(r, maxTime - 0.5 * day, maxTime - 0.75 * day, maxTime, maxTime, 3600);
    EXPECT_NEAR(t.X1, 50 + 263, 1); // 350.5 - 87.5
    EXPECT_NEAR(t.X2, 50 + 525, 1); // 350.5 + 175
}

TEST(SpcChartAxis, MinuteStepsStandOnWholeMarks) {
    // 30 minutes on 700 pixels: 6 lines 5 minutes apart, the first after the left edge 09:37.
    TRect r{60, 40, 760, 300};
    TDateTime maxTime = EncodeDate(2026, 12, 19) + EncodeTime(10, 7, 0);
    TTimeGrid g = TimeGridLines(r, 6, 700.0 / 6, 300, 1800, maxTime, 0);
    ASSERT_EQ(g.Lines.size(), 6u);
    EXPECT_EQ(g.Kind, TTimeStepKind::Minute);
    const char *expected[] = {"09:40", "09:45", "09:50", "09:55", "10:00", "10:05"};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(FormatDateTimeLabel("hh:nn", g.Lines[k].LabelTime), expected[k]);
        // within a pixel of the time's exact position
        int exact = TimeToPixel(r, g.Lines[k].LabelTime, maxTime, 1800);
        EXPECT_LE(std::abs(g.Lines[k].X - exact), 1) << k;
    }
    // A left edge on a mark: the first line is one step in.
    TTimeGrid on = TimeGridLines(r, 6, 700.0 / 6, 300, 1800, EncodeDate(2026, 12, 19) + EncodeTime(10, 30, 0), 0);
    EXPECT_EQ(FormatDateTimeLabel("hh:nn", on.Lines[0].LabelTime), "10:05");
    EXPECT_EQ(on.Lines[0].X, 60 + 117);
}

TEST(SpcChartAxis, DayStepsStandAtTheOffsetHour) {
    TRect r{0, 0, 700, 300};
    TDateTime maxTime = EncodeDate(2026, 12, 19) + EncodeTime(15, 0, 0);
    double step = renjiX(700 / 70 - 1, 864000);
    ASSERT_EQ(step, 172800);
    TTimeGrid g = TimeGridLines(r, 5, 140, step, 864000, maxTime, 8);
    EXPECT_EQ(g.Kind, TTimeStepKind::Day);
    EXPECT_FALSE(g.DayBefore);
    EXPECT_EQ(g.Lines[0].X, 120); // 12/11 08:00 lies at 119.6
    EXPECT_EQ(FormatDateTimeLabel(AxisLabelFormat("yy/mm/dd", false), g.Lines[0].LabelTime), "26/12/11");
    EXPECT_EQ(FormatDateTimeLabel(AxisLabelFormat("h:nn:ss", false), EncodeTime(8, 0, 0)), "8:00:00");
    // An offset hour after the step's time moves the lines a day back; the labels follow.
    TTimeGrid late = TimeGridLines(r, 5, 140, step, 864000, maxTime, 20);
    EXPECT_TRUE(late.DayBefore);
    EXPECT_EQ(late.Lines[0].X, 84); // 12/10 20:00 lies at 84.6
    EXPECT_EQ(FormatDateTimeLabel("yy/mm/dd", late.Lines[0].LabelTime), "26/12/10");
    // Hour steps stand on whole hours.
    TTimeGrid h = TimeGridLines(r, 6, 700.0 / 6, 3600, 21600, EncodeDate(2026, 12, 19) + EncodeTime(10, 30, 0), 0);
    EXPECT_EQ(h.Kind, TTimeStepKind::Hour);
    EXPECT_EQ(FormatDateTimeLabel(AxisLabelFormat("h:nn:ss", false), h.Lines[0].LabelTime), "5:00:00");
    EXPECT_LE(std::abs(h.Lines[0].X - 58), 1); // 05:00 is half an hour in: 58.3
}

TEST(SpcChartAxis, LotLabelsNameTheSubgroupsOfTheirLines) {
    struct {
        int k, count, lineCount, lotCnt, shift, index;
    } cases[] = {
        {1, 25, 10, 10, 0, 15}, {10, 25, 10, 10, 0, 24},                        // full window: the newest ten
        {1, 4, 10, 10, 0, -1},  {7, 4, 10, 10, 0, 0},    {10, 4, 10, 10, 0, 3}, // right-aligned
        {5, 4, 10, 10, 2, 0},   {8, 4, 10, 10, 2, 3},    {9, 4, 10, 10, 2, -1}, // shifted left by 2
        {4, 4, 10, 10, 2, -1},
    };
    for (auto c : cases)
        EXPECT_EQ(LotLabelIndex(c.k, c.count, c.lineCount, c.lotCnt, c.shift), c.index)
            << c.k << " " << c.count << " " << c.shift;
    EXPECT_DOUBLE_EQ(ValueGridBase(0.5, 10, 3), 8.5);
    EXPECT_DOUBLE_EQ(ValueGridBase(2, -3, 10), -8); // truncation toward zero
}

TEST(SpcLabelFormat, NumbersDatesAndLineBreaks) {
    EXPECT_EQ(FormatFixed(7, 2, 12.5), "  12.50"); // the width is the whole field
    EXPECT_EQ(FormatFixed(1, 4, 0.5), "0.5000");
    EXPECT_EQ(FormatShort(123456789012.0), "1.2e+11");
    EXPECT_EQ(FormatShort(0.0000123), "1.2e-05");
    EXPECT_EQ(FormatExponent(2, 12345.0), "1.23e+04");
    EXPECT_TRUE(NeedsShortForm(2e8));
    EXPECT_TRUE(NeedsShortForm(0));
    EXPECT_FALSE(NeedsShortForm(0.5));
    EXPECT_EQ(WidthDigits(123.4, 1), 3);
    EXPECT_EQ(WidthDigits(0.001, 1), 4);
    EXPECT_EQ(WidthDigits(1, 7), 7);
    EXPECT_EQ(WidthDigits(0, 7), 7);

    TDateTime t = EncodeDate(2026, 3, 4) + EncodeTime(5, 6, 7);
    EXPECT_EQ(FormatDateTimeLabel("yy/mm/dd", t), "26/03/04");
    EXPECT_EQ(FormatDateTimeLabel("yyyy/m/d h:nn:ss", t), "2026/3/4 5:06:07");
    EXPECT_EQ(FormatDateTimeLabel("hh:mm", t), "05:06"); // minutes after an hour
    EXPECT_EQ(FormatDateTimeLabel("\"at\" h", t), "at 5");
    EXPECT_EQ(AxisLabelFormat("h:nn:ss", false), "h:00:00");
    EXPECT_EQ(AxisLabelFormat("h:nn:ss", true), "h:nn:00");
    EXPECT_EQ(FormatDateTimeLabel(AxisLabelFormat("h:nn:ss", true), t), "5:06:00");

    auto width = [](const std::string &s) { return int(s.size()) * 10; }; // 10 pixels a byte
    std::vector<std::string> lines = SeparateStrList("ABCDEFG", 35, width);
    EXPECT_EQ(lines, (std::vector<std::string>{"ABC", "DEF", "G"}));
    // A three-byte character is never split.
    lines = SeparateStrList("A\xE3\x81\x82"
                            "B",
                            35, width);
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "\xE3\x81\x82", "B"}));
    // A date and time break at the blank, never inside the time; a blank at a break goes.
    EXPECT_EQ(SeparateStrList("12/18 08:00", 75, width), (std::vector<std::string>{"12/18", "08:00"}));
    EXPECT_EQ(SeparateStrList("ABC DEFGHIJ", 55, width), (std::vector<std::string>{"ABC", "DEFGH", "IJ"}));
    EXPECT_EQ(SeparateStrList("ABCD EF", 45, width), (std::vector<std::string>{"ABCD", "EF"}));
    EXPECT_EQ(LotLabelText("12/18 08:00"), "12/18\xE2\x80\x82" "08:00");
    EXPECT_TRUE(SeparateStrList("", 35, width).empty());
    auto broken = [](const std::string &) -> int { throw std::runtime_error("no font"); };
    try {
        SeparateStrList("AB", 10, broken);
        FAIL();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "SeparateStrList:no font");
    }
}
