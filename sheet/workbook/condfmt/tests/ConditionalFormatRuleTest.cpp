// Conditional-format rules deciding per cell: thresholds over the range's numbers, every rule kind
// against cell values, the colour, icon and bar a matching cell gets, and what the writers ask.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/condfmt/ConditionalFormatRule.h"
#include "sheet/workbook/condfmt/tests/SheetCells.h"

namespace sheet {
namespace {

// Builds conditional-format rules by hand and checks their answer for single cells. The small
// helpers turn constants into one-token formulas, thresholds and range statistics, which the tests
// hang on a rule. Where a rule depends on the whole range, Prepare has to run first with those
// statistics, and Matches or one of the Build and Apply calls then reads a cell from a
// TSheetCells. The statistics are passed in separately, so a cell's value need not belong to the
// range they describe. Each test creates its own cells and rules, but loops inside a test reuse
// them, so a later check can see what the last case left behind.
std::unique_ptr<TParsedTokenList> Num(double x) {
    return std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TNumDataToken(x)});
}
std::unique_ptr<TParsedTokenList> Str(const std::u16string &s) {
    return std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TStrDataToken(s)});
}
std::unique_ptr<TParsedTokenList> Bool(bool b) {
    return std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{new TBoolDataToken(b)});
}

// Only the four kinds that take an operand get a formula, so p is ignored for the minimum, maximum
// and automatic kinds. Gte defaults to true, which lets a value equal to its threshold pass.
std::unique_ptr<TConditionalFormatValueObjectDXF> Threshold(int type, double p = 0, bool gte = true) {
    auto t = std::make_unique<TConditionalFormatValueObjectDXF>();
    t->ValueType = type;
    t->Gte = gte;
    if (type == cfvoNum || type == cfvoPercent || type == cfvoPercentile || type == cfvoFormula)
        t->Formula = Num(p);
    return t;
}

// Taking the vector by value lets the helper sort without touching the caller's numbers. Only the
// sorted list, the sum and the two extremes are filled here; a test that needs StdDeviation or
// Duplicates sets them itself.
TCondFmtRangeStats Stats(std::vector<double> values) {
    TCondFmtRangeStats s;
    std::sort(values.begin(), values.end());
    s.Sorted = values;
    for (double v : values)
        s.Sum += v;
    // Calling front or back on an empty vector is undefined, so an empty range keeps the default
    // extremes and is recognised by its empty Sorted list.
    if (!values.empty()) {
        s.Lowest = values.front();
        s.Highest = values.back();
    }
    return s;
}

// The operands are given high to low on purpose, so a range must work in either order. With 10 and
// 5, the value 7 gives (7 - 10) * (7 - 5) = -6 and is between, 5 gives 0 and still counts, and 11
// gives 1 * 6 = 6 and does not. Operator 99 is none of the known ones and must match nothing.
TEST(ConditionalFormatRule, CellIsComparesTheCellWithItsOperands) {
    TSheetCells cells;
    struct Case {
        int op;
        double value;
        bool match;
    } cases[] = {
        {cfoBetween, 7, true},     {cfoBetween, 5, true},        {cfoBetween, 10, true},     {cfoBetween, 4, false},
        {cfoBetween, 11, false},   {cfoNotBetween, 4, true},     {cfoNotBetween, 7, false},  {cfoEqual, 10, true},
        {cfoNotEqual, 10, false},  {cfoGreaterThan, 11, true},   {cfoGreaterThan, 10, false}, {cfoLessThan, 9, true},
        {cfoGreaterThanOrEqual, 10, true}, {cfoLessThanOrEqual, 10.5, false}, {99, 10, false},
    };
    for (const Case &c : cases) {
        TConditionalFormatRuleDXF rule(cfkCellIs, false, 1, 0, u"");
        rule.Operator = c.op;
        rule.Formula1 = Num(10); // between 10 and 5: the signs multiply to zero or less
        rule.Formula2 = Num(5);
        cells.Set(0, c.value);
        EXPECT_EQ(rule.Matches(cells, 0, 0), c.match) << c.op << " " << c.value;
    }
    TConditionalFormatRuleDXF rule(cfkCellIs, false, 1, 0, u"");
    rule.Operator = cfoNotEqual;
    rule.Formula1 = Num(10);
    // An error is not the number 10, yet "not equal" must still answer false: an error cell is not
    // compared at all.
    cells.Values[{0, 0}] = TFormulaValue::FromError(7);
    EXPECT_FALSE(rule.Matches(cells, 0, 0));
}

// The sorted numbers are 1 to 5. Rank 3 from the top or the bottom is 3 either way. 40 percent of
// five numbers is two, so the threshold is the second highest, 4. 10 percent is only half a
// number, but at least one is taken, giving 5 or, from the bottom, 1. Rank 9 is more than there
// are and stops at the last number, 1.
TEST(ConditionalFormatRule, TopNPicksItsThresholdFromTheSortedNumbers) {
    TSheetCells cells;
    const auto stats = Stats({5, 1, 4, 2, 3});
    struct Case {
        int rank;
        bool percent, bottom;
        double threshold;
    } cases[] = {{3, false, false, 3}, {3, false, true, 3}, {1, false, false, 5}, {10, true, false, 5},
                 {10, true, true, 1},  {40, true, false, 4}, {9, false, false, 1}};
    for (const Case &c : cases) {
        TConditionalFormatRuleDXF rule(cfkTopN, false, 1, 0, u"");
        rule.Rank = c.rank, rule.Percent = c.percent, rule.Bottom = c.bottom;
        rule.Prepare(cells, stats);
        EXPECT_EQ(rule.TopNThreshold, c.threshold) << c.rank << c.percent << c.bottom;
        // The cell holds exactly the threshold, so the comparison has to include equality in both
        // directions.
        cells.Set(0, c.threshold);
        EXPECT_TRUE(rule.Matches(cells, 0, 0));
    }
    TConditionalFormatRuleDXF empty(cfkTopN, false, 1, 0, u"");
    // The cell still holds 1 from the last case, so the refusal comes from the range having no
    // numbers and not from a blank cell.
    empty.Prepare(cells, Stats({}));
    EXPECT_FALSE(empty.Matches(cells, 0, 0));
}

// Over 1 to 4, the 50th percentile sits at position 0.5 * 3 = 1.5, halfway between 2 and 3, while
// 50 percent is 1 + 0.5 * (4 - 1); both give 2.5. The limits 0 and 100 are valid and anything
// outside them is not. The automatic minimum of this positive range is 0, where the plain minimum
// is 1.
TEST(ConditionalFormatRule, ThresholdsComputeByKind) {
    TSheetCells cells;
    const auto stats = Stats({1, 2, 3, 4});
    struct Case {
        int type;
        double p;
        bool valid;
        double value;
    } cases[] = {{cfvoPercentile, 50, true, 2.5}, {cfvoPercentile, 100, true, 4}, {cfvoPercentile, 101, false, 0},
                 {cfvoPercentile, 0, true, 1},     {cfvoPercentile, -1, false, 0}, {cfvoPercent, 50, true, 2.5},
                 {cfvoPercent, 0, true, 1},        {cfvoPercent, -1, false, 0},    {cfvoPercent, 100, true, 4},
                 {cfvoPercent, 101, false, 0},     {cfvoMax, 0, true, 4},
                 {cfvoMin, 0, true, 1},            {cfvoNum, 7, true, 7},          {cfvoAutoMin, 0, true, 0},
                 {cfvoAutoMax, 0, true, 4}};
    for (const Case &c : cases) {
        auto t = Threshold(c.type, c.p);
        t->Compute(cells, stats);
        EXPECT_EQ(t->ValueValid, c.valid) << c.type << " " << c.p;
        // The value listed in an invalid row is filler, because Value means nothing unless
        // ValueValid is set.
        if (c.valid) {
            EXPECT_DOUBLE_EQ(t->Value, c.value) << c.type;
        }
    }
    auto text = Threshold(cfvoNum);
    // A text operand replaces the number, and a threshold that does not come out as a number must
    // be marked invalid.
    text->Formula = Str(u"x");
    text->Compute(cells, stats);
    EXPECT_FALSE(text->ValueValid);
    auto none = Threshold(cfvoPercentile, 10);
    // Percentile 10 is in range, but there is no number to pick from, so the threshold is invalid
    // rather than 0.
    none->Compute(cells, Stats({}));
    EXPECT_FALSE(none->ValueValid);
}

// Weeks run from Sunday to Saturday, so on that Wednesday this week is days -3 to 3, the 12th to
// the 18th. Months follow the calendar: -42 to -15 is 1 to 28 February, and 17 to 46 is 1 to 30
// April.
TEST(ConditionalFormatRule, TimePeriodsCountDaysFromToday) {
    TSheetCells cells; // today is Wednesday 2023-03-15, w = 4
    struct Case {
        int period;
        int first, last; // days from today that match
    } cases[] = {{tpToday, 0, 0},      {tpYesterday, -1, -1},  {tpTomorrow, 1, 1},  {tpLast7Days, -6, 0},
                 {tpThisWeek, -3, 3},  {tpLastWeek, -10, -4}, {tpNextWeek, 4, 10}, {tpThisMonth, -14, 16},
                 {tpLastMonth, -42, -15}, {tpNextMonth, 17, 46}};
    for (const Case &c : cases) {
        TConditionalFormatRuleDXF rule(cfkTimePeriod, false, 1, 0, u"");
        rule.TimePeriod = c.period;
        // The sweep reaches past both ends of the widest periods, so every day just outside a
        // period is checked as well as those inside.
        for (int day = -50; day <= 50; ++day) {
            // The fraction is a time of day, 18:00. The rule must drop it and not round it, or
            // each day would count as the next one.
            cells.Set(0, cells.TodaySerial + day + 0.75);
            EXPECT_EQ(rule.Matches(cells, 0, 0), day >= c.first && day <= c.last) << c.period << " " << day;
        }
    }
}

TEST(ConditionalFormatRule, TextBlankErrorAndAverageRules) {
    TSheetCells cells;
    // Row 0 holds text, row 1 an error, row 2 stays blank and row 3 holds a number. Text rules
    // ignore case, accept wildcards as in "p*h", and see the number 5 as the text "5". An empty
    // operand matches even where there is nothing to search.
    cells.SetText(0, u"Pressure HIGH");
    cells.Values[{1, 0}] = TFormulaValue::FromError(7);
    cells.Set(3, 5);
    struct Case {
        int kind;
        std::u16string operand;
        int row;
        bool match;
    } cases[] = {
        {cfkContainsText, u"high", 0, true},   {cfkContainsText, u"p*h", 0, true},  {cfkContainsText, u"low", 0, false},
        {cfkContainsText, u"x", 2, false},     {cfkContainsText, u"", 0, true},     {cfkNotContainsText, u"x", 2, true},
        {cfkNotContainsText, u"HIGH", 0, false}, {cfkBeginsWith, u"pres", 0, true}, {cfkBeginsWith, u"high", 0, false},
        {cfkEndsWith, u"high", 0, true},       {cfkEndsWith, u"x", 1, false},       {cfkBeginsWith, u"", 2, true},
        {cfkContainsBlanks, u"", 2, true},     {cfkContainsBlanks, u"", 0, false},  {cfkNotContainsBlanks, u"", 0, true},
        {cfkContainsErrors, u"", 1, true},     {cfkNotContainsErrors, u"", 1, false}, {cfkContainsText, u"5", 3, true},
    };
    for (const Case &c : cases) {
        TConditionalFormatRuleDXF rule(c.kind, false, 1, 0, u"");
        rule.Formula1 = Str(c.operand);
        EXPECT_EQ(rule.Matches(cells, c.row, 0), c.match) << c.kind << " row " << c.row;
    }

    TSheetCells numbers;
    auto stats = Stats({1, 2, 3, 4, 10});
    // The mean is 20 / 5 = 4. The deviation is a round figure chosen by hand, not that of the
    // numbers above. One deviation below is then 4 - 2 = 2 and two above is 4 + 2 * 2 = 8; both
    // limits match exactly even though EqualAverage is false, while with no deviations the mean
    // itself matches only when that flag is set.
    stats.StdDeviation = 2;
    struct Avg {
        bool below, equal;
        int devs;
        double value;
        bool match;
    } avgs[] = {{false, false, 0, 4, false}, {false, false, 0, 4.1, true}, {false, true, 0, 4, true},
                {true, false, 0, 3.9, true}, {true, false, 1, 2.5, false}, {true, false, 1, 2, true},
                {false, false, 2, 8, true},  {false, false, 2, 7.9, false}};
    for (const Avg &a : avgs) {
        TConditionalFormatRuleDXF rule(cfkAboveAverage, false, 1, 0, u"");
        rule.Below = a.below, rule.EqualAverage = a.equal, rule.StdDevCount = a.devs;
        rule.Prepare(numbers, stats);
        numbers.Set(0, a.value);
        EXPECT_EQ(rule.Matches(numbers, 0, 0), a.match) << a.below << a.equal << a.devs << " " << a.value;
    }
    TConditionalFormatRuleDXF noStats(cfkAboveAverage, false, 1, 0, u"");
    // The cell still holds 7.9. If an empty range were treated as having an average of 0, that
    // value would count as above it.
    noStats.Prepare(numbers, Stats({}));
    EXPECT_FALSE(noStats.Matches(numbers, 0, 0));

    std::set<std::pair<int, int>> dups{{0, 0}};
    TCondFmtRangeStats withDups;
    // The statistics keep only the address of the set, so dups has to stay alive while they are in
    // use.
    withDups.Duplicates = &dups;
    TConditionalFormatRuleDXF unique(cfkUniqueValues, false, 1, 0, u""), dup(cfkDuplicateValues, false, 1, 0, u"");
    unique.Prepare(cells, withDups);
    dup.Prepare(cells, withDups);
    // The set of duplicates decides both rules, with opposite answers for the same cell. The blank
    // cell in row 2 is not in the set, yet it is not unique either, because blank cells are left
    // out.
    EXPECT_FALSE(unique.Matches(cells, 0, 0));
    EXPECT_TRUE(unique.Matches(cells, 3, 0));
    EXPECT_FALSE(unique.Matches(cells, 2, 0)); // empty
    EXPECT_TRUE(dup.Matches(cells, 0, 0));
    EXPECT_FALSE(dup.Matches(cells, 3, 0));

    // An expression rule goes by the truth of its formula alone: true matches, and the number 0
    // counts as false whatever the cell contains.
    TConditionalFormatRuleDXF expression(cfkExpression, false, 1, 0, u"");
    expression.Formula1 = Bool(true);
    EXPECT_TRUE(expression.Matches(cells, 0, 0));
    expression.Formula1 = Num(0);
    EXPECT_FALSE(expression.Matches(cells, 0, 0));
}

TEST(ConditionalFormatRule, IconSetsPickTheLastPassedThreshold) {
    TSheetCells cells;
    TConditionalFormatRuleDXF rule(cfkIconSet, false, 1, -1, u"");
    rule.IconSet = std::make_unique<TConditionalFormatDefIconSetDXF>();
    rule.IconSet->IconSetKind = cis3Arrows;
    rule.IconSet->Values.Add(Threshold(cfvoPercent, 0));
    rule.IconSet->Values.Add(Threshold(cfvoPercent, 33));
    rule.IconSet->Values.Add(Threshold(cfvoPercent, 67));
    // The range runs from 0 to 100, so the percent thresholds become the values 0, 33 and 67. Then
    // 32.9 passes only the first and gets icon 0, while 33 passes the second and gets icon 1.
    rule.Prepare(cells, Stats({0, 50, 100}));
    struct Case {
        double value;
        bool reverse;
        int icon;
    } cases[] = {{0, false, 0}, {33, false, 1}, {32.9, false, 0}, {67, false, 2}, {100, false, 2},
                 {0, true, 2},  {50, true, 1},  {100, true, 0}};
    for (const Case &c : cases) {
        // Reverse is changed after Prepare, so it has to be read when the icon is built. With
        // three icons, index i turns into 2 - i.
        rule.IconSet->Reverse = c.reverse;
        cells.Set(0, c.value);
        TDrawingConditionalFormatIconSet icon;
        ASSERT_TRUE(rule.BuildIconSet(cells, 0, 0, icon));
        EXPECT_EQ(icon.Icon.IconIndex, c.icon) << c.value << c.reverse;
        EXPECT_EQ(icon.Icon.IconSet, cis3Arrows);
    }
    rule.IconSet->CustomIcons = {TConditionalFormatCustomIconDef::Create(cis3Flags, 2),
                                 TConditionalFormatCustomIconDef::Create(cis3Stars, 0),
                                 TConditionalFormatCustomIconDef::Create(cis3Signs, 1)};
    // The value 0 passes only the first threshold and so takes the first custom icon. Reverse is
    // still true from the last case; if it applied here, the third icon would come back.
    cells.Set(0, 0);
    TDrawingConditionalFormatIconSet icon;
    ASSERT_TRUE(rule.BuildIconSet(cells, 0, 0, icon));
    EXPECT_EQ(icon.Icon, TConditionalFormatCustomIconDef::Create(cis3Flags, 2)); // Reverse has no effect
    cells.SetText(0, u"n/a");
    EXPECT_FALSE(rule.BuildIconSet(cells, 0, 0, icon));

    auto copy = std::make_unique<TConditionalFormatDefIconSetDXF>();
    copy->Values = rule.IconSet->Values.Copy();
    copy->IconSetKind = rule.IconSet->IconSetKind;
    copy->Reverse = rule.IconSet->Reverse;
    EXPECT_TRUE(copy->Equals(*rule.IconSet));
    EXPECT_EQ(copy->Hash(), rule.IconSet->Hash());
    // The copied thresholds must be objects of their own. If the copy shared them with the rule,
    // this change would show on both sides and the two would still be equal.
    copy->Values.ItemAt(1).Gte = false;
    EXPECT_FALSE(copy->Equals(*rule.IconSet));
}

// The axis decides where a bar starts. From -50 to 50 it lies at 0.5, so -50 fills 0 to 0.5 and 25
// fills half of the right side, up to 0.75. A middle axis also starts at 0.5 although the range is
// 0 to 100, and without an axis 25 simply fills a quarter. The value 500 is held to the maximum
// and draws the same bar as 100.
TEST(ConditionalFormatRule, DataBarsSpanTheirShareOfTheCell) {
    TSheetCells cells;
    auto rule = [](int minLength, int maxLength, int axis, double lo, double hi) {
        auto r = std::make_unique<TConditionalFormatRuleDXF>(cfkDataBar, false, 1, -1, u"");
        r->DataBar = std::make_unique<TConditionalFormatDefDataBarDXF>();
        r->DataBar->MinLength = minLength, r->DataBar->MaxLength = maxLength, r->DataBar->AxisPosition = axis;
        r->DataBar->Values.Add(Threshold(cfvoNum, lo));
        r->DataBar->Values.Add(Threshold(cfvoNum, hi));
        return r;
    };
    struct Case {
        int minLength, maxLength, axis;
        double lo, hi, value, left, right;
    } cases[] = {
        {10, 90, dbaAutomatic, 0, 100, 0, 0, 0.05},     {10, 90, dbaAutomatic, 0, 100, 100, 0, 0.85},
        {10, 90, dbaAutomatic, 0, 100, 500, 0, 0.85},   {0, 100, dbaAutomatic, -50, 50, -50, 0, 0.5},
        {0, 100, dbaAutomatic, -50, 50, 25, 0.5, 0.75}, {0, 100, dbaMiddle, 0, 100, 50, 0.5, 0.75},
        {0, 100, dbaNone, 0, 100, 25, 0, 0.25},         {0, 100, dbaAutomatic, 5, 5, 5, 0, 0.5},
    };
    for (const Case &c : cases) {
        auto r = rule(c.minLength, c.maxLength, c.axis, c.lo, c.hi);
        // Both thresholds are plain numbers, so empty statistics are enough to compute them.
        r->Prepare(cells, Stats({}));
        cells.Set(0, c.value);
        TDrawingConditionalFormatDataBar bar;
        ASSERT_TRUE(r->BuildDataBar(cells, 0, 0, bar)) << c.value;
        EXPECT_NEAR(bar.BarExtent.Left, c.left, 1e-12) << c.lo << ".." << c.hi << " " << c.value;
        EXPECT_NEAR(bar.BarExtent.Right, c.right, 1e-12) << c.lo << ".." << c.hi << " " << c.value;
    }
    auto equal = rule(0, 100, dbaAutomatic, 5, 5);
    equal->Prepare(cells, Stats({}));
    // With both thresholds at 5 there is no span to divide by. The value 5 itself still gets a bar
    // in the table above, but 4 lies below and gets none.
    cells.Set(0, 4);
    TDrawingConditionalFormatDataBar bar;
    EXPECT_FALSE(equal->BuildDataBar(cells, 0, 0, bar));
    // Right to left mirrors the edges.
    auto rtl = rule(10, 90, dbaAutomatic, 0, 100);
    rtl->DataBar->Direction = dbdRightToLeft;
    rtl->Prepare(cells, Stats({}));
    cells.Set(0, 100);
    ASSERT_TRUE(rtl->BuildDataBar(cells, 0, 0, bar));
    // Left to right this bar runs from 0 to 0.85, so mirrored it runs from 1 - 0.85 = 0.15 to 1 -
    // 0 = 1.
    EXPECT_NEAR(bar.BarExtent.Left, 0.15, 1e-12);
    EXPECT_NEAR(bar.BarExtent.Right, 1, 1e-12);
}

// The value 5 is halfway from 0 to 10, so red is 200 / 2 = 100 (0x64) and green 100 / 2 = 50
// (0x32), giving 0x643200. Values outside the range, -1 and 11, keep the colour of the nearer end.
TEST(ConditionalFormatRule, ColorScalesBlendBetweenNeighbours) {
    TSheetCells cells;
    TConditionalFormatRuleDXF rule(cfkColorScale, false, 1, -1, u"");
    rule.ColorScale = std::make_unique<TConditionalFormatDefColorScaleDXF>();
    rule.ColorScale->Values.Add(Threshold(cfvoMin));
    rule.ColorScale->Values.Add(Threshold(cfvoMax));
    rule.ColorScale->Colors = {ExcelColorFromRgbBytes(0, 0, 0), ExcelColorFromRgbBytes(200, 100, 0)};
    rule.Prepare(cells, Stats({0, 10}));
    struct Case {
        double value;
        std::uint32_t rgb;
    } cases[] = {{-1, 0x000000}, {0, 0x000000}, {5, 0x643200}, {10, 0xC86400}, {11, 0xC86400}};
    for (const Case &c : cases) {
        cells.Set(0, c.value);
        TZvFillPattern fill;
        ASSERT_TRUE(rule.ApplyColorScale(cells, 0, 0, fill));
        EXPECT_EQ(fill.Pattern, psSolid);
        // The mask leaves only the red, green and blue bytes, so the top byte of the stored value
        // does not matter.
        EXPECT_EQ(fill.FgColor.Value & 0xFFFFFF, c.rgb) << c.value;
    }
    TConditionalFormatDefColorScaleDXF other;
    other.Values = rule.ColorScale->Values.Copy();
    other.Colors = rule.ColorScale->Colors;
    EXPECT_TRUE(other.Equals(*rule.ColorScale));
    EXPECT_EQ(other.Hash(), rule.ColorScale->Hash());
}

// A text rule fits the ordinary part only when its operand is a plain text constant: "abc" does,
// while "=A1" and a number need the extension. An icon set without a kind needs it too.
TEST(ConditionalFormatRule, WritersAskWhichPartARuleBelongsTo) {
    struct Case {
        int kind;
        std::u16string text; // Formula1 as one string constant; "#" for a number
        bool extension;
    } cases[] = {{cfkDataBar, u"", true},         {cfkCellIs, u"#", false},       {cfkContainsText, u"abc", false},
                 {cfkContainsText, u"=A1", true}, {cfkBeginsWith, u"#", true},   {cfkIconSet, u"", true},
                 {cfkAboveAverage, u"", false}};
    for (const Case &c : cases) {
        TConditionalFormatRuleDXF rule(c.kind, false, 1, 0, u"");
        if (!c.text.empty())
            rule.Formula1 = c.text == u"#" ? Num(1) : Str(c.text);
        if (c.kind == cfkIconSet)
            rule.IconSet = std::make_unique<TConditionalFormatDefIconSetDXF>(); // no icon set kind
        if (c.kind == cfkDataBar)
            rule.DataBar = std::make_unique<TConditionalFormatDefDataBarDXF>();
        EXPECT_EQ(rule.NeedsExtension(), c.extension) << c.kind;
        EXPECT_TRUE(rule.BelongsToPart(c.extension)) << c.kind;
        // A data bar is written to both parts, and the other kinds in the table to exactly one.
        // Asking for the opposite part therefore tells them apart.
        EXPECT_EQ(rule.BelongsToPart(!c.extension), c.kind == cfkDataBar) << c.kind;
    }
    EXPECT_FALSE(TConditionalFormatRuleDXF(cfkCellIs, false, 1, 0, u"").UsesRangeStatistics());
    EXPECT_TRUE(TConditionalFormatRuleDXF(cfkTopN, false, 1, 0, u"").UsesRangeStatistics());
    EXPECT_TRUE(TConditionalFormatRuleDXF(cfkAboveAverage, false, 1, 0, u"").UsesRangeStatistics());
    EXPECT_FALSE(TConditionalFormatRuleDXF(cfkTimePeriod, false, 1, 0, u"").UsesRangeStatistics());

    TDXFRecordList dxfs;
    auto withFormat = std::make_unique<TDXFRecord>();
    withFormat->NumberFormat = std::make_shared<TFormatRecord>();
    dxfs.AddRecord(std::make_unique<TDXFRecord>());
    dxfs.AddRecord(std::move(withFormat));
    // The fourth constructor argument is the position in the list. Record 0 has no number format,
    // record 1 has one, and position 2 is past the end, which must answer false and not fail.
    EXPECT_FALSE(TConditionalFormatRuleDXF(cfkCellIs, false, 1, 0, u"").HasDxfNumberFormat(dxfs));
    EXPECT_TRUE(TConditionalFormatRuleDXF(cfkCellIs, false, 1, 1, u"").HasDxfNumberFormat(dxfs));
    EXPECT_FALSE(TConditionalFormatRuleDXF(cfkCellIs, false, 1, 2, u"").HasDxfNumberFormat(dxfs));
}

TEST(ConditionalFormatRule, MatchingRulesLayTheirDifferentialFormat) {
    TDXFRecordList dxfs;
    auto dxf = std::make_unique<TDXFRecord>();
    dxf->Fill.BgColor = ExcelColorFromRgbBytes(255, 0, 0);
    // Only the background is applied and no pattern. On a cell without a fill the format must
    // still show, so the cell becomes solid and the colour moves to its foreground.
    dxf->ApplyFill.BgColor = true;
    dxf->EnsureFont();
    dxf->Font.Style = 1;
    dxf->ApplyFont.StyleMask = 1;
    dxfs.AddRecord(std::move(dxf));
    TConditionalFormatRuleDXF rule(cfkCellIs, false, 1, 0, u"");
    TZvFont font = TZvFont::InitDefault();
    TZvBorders borders;
    TZvFillPattern fill;
    fill.Pattern = psNone;
    std::u16string format = u"General";
    rule.ApplyDxf(dxfs, font, borders, fill, format);
    EXPECT_EQ(fill.Pattern, psSolid);
    EXPECT_EQ(fill.FgColor, ExcelColorFromRgbBytes(255, 0, 0));
    EXPECT_EQ(font.Style, 1);
    // The record carries no number format, so the cell's own string must come through unchanged.
    EXPECT_EQ(format, u"General");
    // Position -1 means the rule has no differential format, and ApplyDxf must leave the cell
    // alone although the list is not empty.
    TConditionalFormatRuleDXF none(cfkCellIs, false, 1, -1, u"");
    TZvFillPattern untouched;
    untouched.Pattern = psNone;
    none.ApplyDxf(dxfs, font, borders, untouched, format);
    EXPECT_EQ(untouched.Pattern, psNone);
}

} // namespace
} // namespace sheet
