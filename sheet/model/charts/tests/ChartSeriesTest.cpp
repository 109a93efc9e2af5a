// Chart series: empty defaults, point and legend-entry lists that replace on add, error bar
// amounts by kind, bar ends, the XLS half-pair merge and the error bars' copy.
#include <gtest/gtest.h>

#include <cmath>

#include "sheet/model/charts/ChartSeries.h"

using namespace sheet;

namespace {

// A value source over one series' values; NaN marks a point without a number.
TErrorBarValueSource Values(std::vector<double> values) {
    // The lambda holds its own copy of the values, so it stays valid after the argument is gone.
    return [values](int series, int point, double &value) {
        // The callers below ask for series 2, so this checks that ComputeAmounts passes the series
        // index on unchanged.
        EXPECT_EQ(series, 2);
        // The range test must come before the indexing. On false, value is left untouched, and the
        // caller has to go by the result alone.
        if (point >= static_cast<int>(values.size()) || std::isnan(values[point]))
            return false;
        value = values[point];
        return true;
    };
}

// Leaves the line null and the custom formulas and values empty, as the kinds tested with it take
// their amounts from errorValue or the series' own numbers.
TChartErrorBars Bars(int errorType, double errorValue, int barType = ebbBoth) {
    return TChartErrorBars(ebdY, barType, errorType, 1, errorValue, nullptr, u"", u"", {}, {});
}

} // namespace

TEST(ChartSeries, NewSeriesIsEmpty) {
    IChartSeries s = NewChartSeries();
    EXPECT_TRUE(s->TitleFormula().empty() && s->ValuesFormula().empty() && s->CategoriesFormula().empty());
    EXPECT_TRUE(s->TitleValue().IsEmpty());
    EXPECT_TRUE(s->Values().empty() && s->CategoryValues().empty());
    EXPECT_TRUE(s->ValueFormats().empty() && s->CategoryFormats().empty());
    EXPECT_FALSE(s->ValuesOrientation());
    EXPECT_EQ(s->ChartOptionsIndex() + s->PlotOrder() + s->SeriesIndex(), 0);
    EXPECT_EQ(s->PointOptions().Count(), 0);
    EXPECT_EQ(s->LegendEntries().Count(), 0);
    EXPECT_EQ(s->XErrorBars(), nullptr);
    EXPECT_EQ(s->YErrorBars(), nullptr);

    // The last three arguments are 1, 2 and 3, all different, so indices stored in the wrong field
    // would show.
    IChartSeries full = NewChartSeries(u"Sheet1!$B$1", u"Sheet1!$B$2:$B$4", u"", TCellValue::FromText(u"Sales"),
                                       {TCellValue::FromNumber(1)}, true, {TCellValue::FromText(u"Q1")}, {u"0.0"},
                                       {u"General"}, 1, 2, 3);
    EXPECT_EQ(full->ValuesFormula(), u"Sheet1!$B$2:$B$4");
    EXPECT_TRUE(full->ValuesOrientation());
    EXPECT_EQ(full->ValueFormats()[0], u"0.0");
    EXPECT_EQ(full->ChartOptionsIndex(), 1);
    EXPECT_EQ(full->PlotOrder(), 2);
    EXPECT_EQ(full->SeriesIndex(), 3);
}

TEST(ChartSeries, ListsReplaceOnAdd) {
    IChartSeries s = NewChartSeries();
    auto bundle = [](int point, int explosion) {
        return NewChartSeriesOptions(point, nullptr, nullptr, false, nullptr, nullptr,
                                     std::make_unique<TChartSeriesPieOptions>(explosion));
    };
    // The list is keyed by the bundle's own point index. The second bundle for 3 replaces the
    // first, -1 is a key like any other, and a null bundle is ignored, which leaves two entries.
    s->PointOptions().Add(bundle(3, 10));
    s->PointOptions().Add(bundle(3, 20));
    s->PointOptions().Add(bundle(-1, 5));
    s->PointOptions().Add(nullptr);
    EXPECT_EQ(s->PointOptions().Count(), 2);
    EXPECT_EQ(s->PointOptions().Find(3)->PieOptions()->Explosion, 20);
    EXPECT_EQ(s->PointOptions().Find(-1)->PieOptions()->Explosion, 5);
    EXPECT_EQ(s->PointOptions().Find(4), nullptr);
    // SetAt files the bundle under the key it is given, 7, although the bundle itself says point
    // 3. The entry already at 3 stays.
    s->PointOptions().SetAt(7, bundle(3, 1));
    EXPECT_EQ(s->PointOptions().Find(7)->PieOptions()->Explosion, 1);
    // Iteration runs in ascending key order, not in the order of adding, which was 3, -1, 7.
    std::vector<int> keys;
    for (const auto &[key, options] : s->PointOptions())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{-1, 3, 7}));

    auto text = NewChartTextOptions();
    // Legend entries take their key as an argument instead of reading it from the entry. The rule
    // is otherwise the same: the second entry at -2 replaces the first, and a null one adds
    // nothing.
    s->LegendEntries().Add(-2, std::make_unique<TLegendEntryOptions>(0, nullptr));
    s->LegendEntries().Add(-2, std::make_unique<TLegendEntryOptions>(1, text));
    s->LegendEntries().Add(0, nullptr);
    EXPECT_EQ(s->LegendEntries().Count(), 1);
    EXPECT_EQ(s->LegendEntries().Find(-2)->Deleted, 1);
    // Copying an entry shares its text options; the copy points to the same object.
    EXPECT_EQ(s->LegendEntries().Find(-2)->Copy()->TextOptions, text);
    EXPECT_EQ(s->LegendEntries().Find(0), nullptr);
    // The series takes ownership of a whole new list here, so the local pointer must not be used
    // after the move.
    auto replaced = std::make_unique<TLegendOptionsList>();
    replaced->Add(9, std::make_unique<TLegendEntryOptions>(0, nullptr));
    s->SetLegendEntries(std::move(replaced));
    EXPECT_NE(s->LegendEntries().Find(9), nullptr);
}

TEST(ChartSeries, ErrorAmountsByKind) {
    const double nan = std::nan("");
    struct Case {
        const char *name;
        int type;
        double errorValue;
        std::vector<double> values;
        std::vector<double> plus;
        double mean;
    };
    // Percentages keep the sign of the value: 10% of -20 is -2. For {1, 2, 3} the squared
    // distances from the mean 2 sum to 2; divided by n - 1 = 2 the deviation is 1, and errorValue
    // 2 doubles it. With the text point skipped, {1, 3} gives 2 / 1 and so the root of 2, yet the
    // skipped point gets that amount too. The standard error divides by the root of n, giving the
    // root of 1/3.
    const Case cases[] = {
        {"percentage", ebePercentage, 10, {5, -20}, {0.5, -2}, 0},
        {"percentage of a text point", ebePercentage, 10, {5, nan}, {0.5, 0}, 0},
        {"fixed", ebeFixedValue, 1.5, {5, -20, 7}, {1.5, 1.5, 1.5}, 0},
        {"standard deviation", ebeStandardDeviation, 2, {1, 2, 3}, {2, 2, 2}, 2},
        {"standard deviation skips text", ebeStandardDeviation, 1, {1, nan, 3}, {std::sqrt(2.0), std::sqrt(2.0),
                                                                                std::sqrt(2.0)}, 2},
        {"standard error", ebeStandardError, 1, {1, 2, 3}, {std::sqrt(1 / 3.0), std::sqrt(1 / 3.0),
                                                          std::sqrt(1 / 3.0)}, 2},
        {"one point, deviation", ebeStandardDeviation, 1, {4}, {0}, 4},
        {"one point, error", ebeStandardError, 1, {4}, {0}, 4},
        {"no numbers", ebeStandardError, 1, {nan, nan}, {0, 0}, 0},
        {"none", ebeNone, 1, {1, 2}, {}, 0},
        {"unknown kind", 9, 1, {1, 2}, {}, 0},
    };
    for (const Case &c : cases) {
        TChartErrorBars bars = Bars(c.type, c.errorValue);
        // Stale amounts are planted on both sides, so the cases that expect an empty list prove
        // that ComputeAmounts clears old results.
        bars.PlusAmounts = {99};
        bars.MinusAmounts = {99};
        bars.ComputeAmounts(static_cast<int>(c.values.size()), 2, Values(c.values));
        // The sizes must match before the loop, which indexes both lists by the expected one; a
        // mismatch ends the test here.
        ASSERT_EQ(bars.PlusAmounts.size(), c.plus.size()) << c.name;
        for (size_t i = 0; i < c.plus.size(); ++i)
            EXPECT_NEAR(bars.PlusAmounts[i], c.plus[i], 1e-12) << c.name << " " << i;
        // Outside the custom kind both sides get the same amounts, and a bar's type does not enter
        // into it.
        EXPECT_EQ(bars.MinusAmounts, bars.PlusAmounts) << c.name;
        EXPECT_DOUBLE_EQ(bars.Mean, c.mean) << c.name;
    }
}

TEST(ChartSeries, CustomAmounts) {
    // A single custom value is spread over all points, so {4} gives 4 three times. A side without
    // values gets zeros, still one for each point.
    TChartErrorBars one(ebdX, ebbBoth, ebeCustom, 0, 0, nullptr, u"={4}", u"", {TCellValue::FromNumber(4)}, {});
    one.ComputeAmounts(3, 2, Values({1, 2, 3}));
    EXPECT_EQ(one.PlusAmounts, (std::vector<double>{4, 4, 4}));
    EXPECT_EQ(one.MinusAmounts, (std::vector<double>{0, 0, 0}));

    // With several values each point takes its own. The text at point 1 and the absent third value
    // both count as 0.
    TChartErrorBars each(ebdY, ebbBoth, ebeCustom, 0, 0, nullptr, u"", u"",
                         {TCellValue::FromNumber(1), TCellValue::FromText(u"x")},
                         {TCellValue::FromNumber(5), TCellValue::FromNumber(6), TCellValue::FromNumber(7)});
    each.ComputeAmounts(3, 2, Values({1, 2, 3}));
    EXPECT_EQ(each.PlusAmounts, (std::vector<double>{1, 0, 0}));
    EXPECT_EQ(each.MinusAmounts, (std::vector<double>{5, 6, 7}));

    // The text "9" is not read as a number. A lone text value spreads as 0.
    TChartErrorBars text(ebdY, ebbBoth, ebeCustom, 0, 0, nullptr, u"", u"", {TCellValue::FromText(u"9")}, {});
    text.ComputeAmounts(2, 2, Values({1, 2}));
    EXPECT_EQ(text.PlusAmounts, (std::vector<double>{0, 0}));
}

TEST(ChartSeries, BarEndsByBarType) {
    struct Case {
        int barType;
        double plusEnd, minusEnd;
    };
    // The value is 10 and the fixed amount 1, so the full ends are 11 and 9. A side that the bar
    // type leaves out ends at the value itself.
    for (Case c : {Case{ebbBoth, 11, 9}, Case{ebbPlus, 11, 10}, Case{ebbMinus, 10, 9}, Case{ebbNone, 10, 10}}) {
        TChartErrorBars bars = Bars(ebeFixedValue, 1, c.barType);
        bars.ComputeAmounts(2, 2, Values({10, 20}));
        EXPECT_EQ(bars.PlusEnd(0, 10), c.plusEnd) << c.barType;
        EXPECT_EQ(bars.MinusEnd(0, 10), c.minusEnd) << c.barType;
    }
    // Before ComputeAmounts has run, both ends fall back to the value passed in, so asking early
    // is allowed.
    TChartErrorBars uncomputed = Bars(ebeFixedValue, 1);
    EXPECT_EQ(uncomputed.PlusEnd(0, 10), 10);
    EXPECT_EQ(uncomputed.MinusEnd(0, 10), 10);
}

TEST(ChartSeries, HalfPairsMergeIntoBoth) {
    struct Case {
        int stored, added, merged;
    };
    // Two opposite halves make both, in either order. The same half twice stays a half, and a
    // stored type of none or both is not altered by the half added to it.
    for (Case c : {Case{ebbPlus, ebbMinus, ebbBoth}, Case{ebbMinus, ebbPlus, ebbBoth}, Case{ebbPlus, ebbPlus, ebbPlus},
                   Case{ebbBoth, ebbMinus, ebbBoth}, Case{ebbNone, ebbPlus, ebbNone}})
        EXPECT_EQ(MergeErrorBarType(c.stored, c.added), c.merged);
}

TEST(ChartSeries, ErrorBarsCopyAndOwnership) {
    auto line = NewChartLineOptions(nullptr);
    TChartErrorBars bars(ebdX, ebbPlus, ebeCustom, 1, 0, line, u"=A1", u"=B1", {TCellValue::FromNumber(2)},
                         {TCellValue::FromNumber(3)});
    bars.ComputeAmounts(2, 2, Values({1, 2}));
    // The copy shares the line object but has its own amount lists, already computed ones
    // included. Clearing the copy's list below must leave the source at two amounts.
    auto copy = bars.Copy();
    EXPECT_EQ(copy->Line, line);
    EXPECT_EQ(copy->PlusAmounts, bars.PlusAmounts);
    EXPECT_EQ(copy->MinusFormula, u"=B1");
    EXPECT_EQ(copy->Direction, ebdX);
    copy->PlusAmounts.clear();
    EXPECT_EQ(bars.PlusAmounts.size(), 2u);

    // TakeLine hands the line over and leaves the bars without one, so a second call would have
    // nothing to return.
    EXPECT_EQ(bars.TakeLine(), line);
    EXPECT_EQ(bars.Line, nullptr);

    IChartSeries s = NewChartSeries();
    // The series takes over the bars, so copy is empty after this. The next call replaces them,
    // and a null pointer removes them.
    s->SetYErrorBars(std::move(copy));
    s->SetYErrorBars(std::make_unique<TChartErrorBars>(Bars(ebeNone, 0)));
    EXPECT_EQ(s->YErrorBars()->ErrorType, ebeNone);
    s->SetYErrorBars(nullptr);
    EXPECT_EQ(s->YErrorBars(), nullptr);
}
