// Chart groups: type-specific defaults, stacking, ordering and equality by drawing order, the
// pie's first-slice angle, and the drop bars' copy.
#include <gtest/gtest.h>

#include "sheet/model/charts/ChartTypeOptions.h"

using namespace sheet;

namespace {

// Builds chart groups of several kinds and checks what they share and where they differ. The
// stacking mode decides IsStacked, the chart type is settled at construction, and comparison,
// equality and hashing look only at the drawing order, which SortChartGroups then relies on. Two
// small helpers make bar and line groups that vary in drawing order and stacking mode alone, so a
// result can be traced to one of those.
std::shared_ptr<TBarChartOptions> Bar(int zOrder, int stacked = smClustered) {
    return NewBarChartOptions(0, false, zOrder, nullptr, nullptr, nullptr, false, stacked, false, 1.5, 0);
}

// The constructor takes the stacking mode before the drawing order, the reverse of this helper's
// parameters. Both are integers, so a swap would compile.
std::shared_ptr<TAreaLineChartOptions> Line(int zOrder, int stacked) {
    return std::make_shared<TAreaLineChartOptions>(ctLine, nullptr, nullptr, nullptr, false, stacked, zOrder, false,
                                                   0);
}

} // namespace

TEST(ChartTypeOptions, StackingByMode) {
    // Clustered counts as not stacked, just like standard; only the stacked and percent-stacked
    // modes do.
    for (auto [mode, stacked] : {std::pair{smStandard, false}, {smClustered, false}, {smStacked, true},
                                 {smPercentStacked, true}}) {
        EXPECT_EQ(Bar(0, mode)->IsStacked(), stacked) << mode;
        EXPECT_EQ(Line(0, mode)->IsStacked(), stacked) << mode;
    }
    auto bar = Bar(0, smClustered);
    // Going through the base pointer first makes this a lookup at run time, as for a caller who
    // holds only a TChartOptions.
    IStackedOptions *asStacked = dynamic_cast<IStackedOptions *>(static_cast<TChartOptions *>(bar.get()));
    ASSERT_NE(asStacked, nullptr);
    asStacked->SetStackedMode(smStacked);
    EXPECT_TRUE(bar->IsStacked());
    // A pie does not offer the stacking interface, so the cast gives null, but IsStacked can still
    // be asked and says false.
    auto pie = NewPieChartOptions(0, true, 0, nullptr, nullptr, false, 0, false, 0);
    EXPECT_EQ(dynamic_cast<IStackedOptions *>(static_cast<TChartOptions *>(pie.get())), nullptr);
    EXPECT_FALSE(pie->IsStacked());
    EXPECT_FALSE(NewScatterChartOptions(0, false, 0, nullptr, false, false, false, bstArea, 100, nullptr)->IsStacked());
}

TEST(ChartTypeOptions, ChartTypesAreFixedAtConstruction) {
    EXPECT_EQ(Bar(0)->ChartType(), ctBar);
    EXPECT_EQ(Line(0, 0)->ChartType(), ctLine);
    EXPECT_EQ(NewPieChartOptions(0, false, 0, nullptr, nullptr, false, 50, true, 0)->ChartType(), ctPie);
    // The bubble flag given here picks between bubble and scatter. Changing it later with
    // SetIsBubble does not change the reported type, in either direction.
    auto bubble = NewScatterChartOptions(1, false, 0, nullptr, false, true, true, bstWidth, 100, nullptr);
    EXPECT_EQ(bubble->ChartType(), ctBubble);
    bubble->SetIsBubble(false);
    EXPECT_EQ(bubble->ChartType(), ctBubble);
    auto scatter = NewScatterChartOptions(1, false, 0, nullptr, false, true, false, bstWidth, 100, nullptr);
    EXPECT_EQ(scatter->ChartType(), ctScatter);
    scatter->SetIsBubble(true);
    EXPECT_EQ(scatter->ChartType(), ctScatter);
    EXPECT_EQ(scatter->AxisGroup(), 1);
}

TEST(ChartTypeOptions, FirstSliceAngleKeepsItsSign) {
    // The constructor reduces the angle in the same way as the setter: 400 becomes 40.
    auto pie = NewPieChartOptions(0, false, 0, nullptr, nullptr, false, 0, false, 400);
    EXPECT_EQ(pie->FirstSliceAngle(), 40);
    // The stored angle is the remainder after division by 360 with the sign kept: 725 gives 5,
    // -400 gives -40 and not 320, and a full turn gives 0.
    for (auto [given, stored] : {std::pair{725, 5}, {-30, -30}, {360, 0}, {-400, -40}, {359, 359}}) {
        pie->SetFirstSliceAngle(given);
        EXPECT_EQ(pie->FirstSliceAngle(), stored) << given;
    }
}

TEST(ChartTypeOptions, CompareEqualsAndHashByDrawingOrder) {
    // a and b are of different kinds but share drawing order 2, so they compare as 0, are equal
    // and hash alike. Equality here does not mean the same content.
    IChartOptions a = Bar(2), b = Line(2, 0), c = Bar(0);
    // The cast picks one of the CompareWith overloads, as a bare nullptr would fit more than one.
    // A null argument gives -1 instead of failing.
    EXPECT_EQ(a->CompareWith(static_cast<const TChartOptions *>(nullptr)), -1);
    EXPECT_EQ(a->CompareWith(c.get()), 1);
    EXPECT_EQ(c->CompareWith(a.get()), -1);
    EXPECT_EQ(a->CompareWith(b.get()), 0);
    EXPECT_TRUE(a->Equals(b.get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a->Equals(c.get()));
    // An object that is not a chart group also compares as -1 and is never equal, through the
    // overload that takes the general base type.
    TChartSeriesPieOptions notChartOptions(3);
    EXPECT_EQ(a->CompareWith(static_cast<const TZoduVerObject *>(&notChartOptions)), -1);
    EXPECT_FALSE(a->Equals(&notChartOptions));
    EXPECT_EQ(TChartOptionsComparer().Compare(c, a), -1);
}

TEST(ChartTypeOptions, GroupsSortByDrawingOrderKeepingReadOrder) {
    IChartOptions first = Line(1, 0), second = Bar(1), third = Bar(1);
    // Three groups share order 1. They are held by name so that their places after the sort can be
    // checked by identity, which equality by drawing order could not do.
    std::vector<IChartOptions> groups = {Bar(2), first, Bar(0), second, third};
    SortChartGroups(groups);
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0]->ZOrder(), 0);
    EXPECT_EQ(groups[1], first);
    EXPECT_EQ(groups[2], second);
    EXPECT_EQ(groups[3], third);
    EXPECT_EQ(groups[4]->ZOrder(), 2);

    // Past the size where a sort works by insertion: equal orders still keep the order read.
    std::vector<IChartOptions> many, read;
    // Orders alternate 0, 1, 0, 1, so the 20 groups of each order lie interleaved.
    for (int i = 0; i < 40; ++i)
        many.push_back(Bar(i % 2));
    // The order read is saved before sorting, as SortChartGroups works in place.
    read = many;
    SortChartGroups(many);
    // The first 20 places take the even positions and the rest the odd ones: place 5 holds the
    // group read at 10, and place 25 the one read at 2 * 5 + 1 = 11.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(many[i], read[i < 20 ? 2 * i : 2 * (i - 20) + 1]) << i;
}

TEST(ChartTypeOptions, OwnedPartsAndDropBarsCopy) {
    auto line = Line(0, smStacked);
    EXPECT_EQ(line->DropBars(), nullptr);
    EXPECT_EQ(line->SeriesOptions(), nullptr);
    auto frame = NewChartFrameOptions(nullptr, nullptr, false);
    auto dropLines = NewChartLineOptions(nullptr);
    // The group becomes the owner of the drop bars, and they own the up and down bars. The frame
    // and the drop lines are shared pointers, so the test can still compare them by identity
    // later.
    line->SetDropBars(std::make_unique<TChartDropBars>(std::make_unique<TChartOneDropBar>(frame, 150),
                                                       std::make_unique<TChartOneDropBar>(nullptr, 60),
                                                       dropLines, nullptr));
    line->SetSeriesOptions(NewChartSeriesOptions(-1, nullptr, nullptr, true, nullptr, nullptr, nullptr));
    EXPECT_EQ(line->SeriesOptions()->PointIndex(), -1);

    // The copy has to own its up and down bars: the group and its drop bars are released next, and
    // the copy is read only after that. The frame and lines remain the same shared objects.
    std::unique_ptr<TChartDropBars> copy = line->DropBars()->Copy();
    line.reset();
    ASSERT_NE(copy->UpBars, nullptr);
    EXPECT_EQ(copy->UpBars->GapWidth, 150);
    EXPECT_EQ(copy->UpBars->Frame, frame);
    ASSERT_NE(copy->DownBars, nullptr);
    EXPECT_EQ(copy->DownBars->GapWidth, 60);
    EXPECT_EQ(copy->DropLines, dropLines);
    EXPECT_EQ(copy->HighLowLines, nullptr);
}

TEST(ChartTypeOptions, BarFieldsAsGiven) {
    auto lines = NewChartLineOptions(nullptr);
    auto label = NewDataLabel();
    // Neighbouring arguments differ where they can, for example 1.5 against -0.25, so a value
    // stored in the wrong field would be noticed.
    auto bar = NewBarChartOptions(1, true, 3, label, lines, nullptr, true, smPercentStacked, true, 1.5, -0.25);
    EXPECT_EQ(bar->AxisGroup(), 1);
    EXPECT_TRUE(bar->VaryColors());
    EXPECT_EQ(bar->ZOrder(), 3);
    EXPECT_EQ(bar->DataLabel(), label);
    EXPECT_EQ(bar->SeriesLines(), lines);
    EXPECT_TRUE(bar->Shadow());
    EXPECT_EQ(bar->StackedMode(), smPercentStacked);
    EXPECT_TRUE(bar->Horizontal());
    EXPECT_EQ(bar->GapWidth(), 1.5);
    EXPECT_EQ(bar->Overlap(), -0.25);
}

TEST(ChartTypeOptions, AreaLineAndUnknownKinds) {
    // The unknown kind can be created without arguments and still answers the common questions, so
    // callers need no special case for it.
    const IChartOptions unknown = TUnknownChartOptions::CreateOptions();
    EXPECT_EQ(unknown->ChartType(), ctUnknown);
    EXPECT_FALSE(unknown->IsStacked());
    // Area and line groups must treat all four modes alike, whichever factory made them.
    for (int mode : {smStandard, smClustered, smStacked, smPercentStacked}) {
        const auto area = TAreaChartOptions::CreateOptions(0, false, 0, mode, false, nullptr, nullptr, nullptr);
        const auto line = TLineChartOptions::CreateOptions(1, true, 2, mode, false, nullptr, nullptr, nullptr);
        EXPECT_EQ(area->ChartType(), ctArea);
        EXPECT_EQ(line->ChartType(), ctLine);
        EXPECT_EQ(area->IsStacked(), mode == smStacked || mode == smPercentStacked) << mode;
        EXPECT_EQ(line->AxisGroup(), 1);
        // Unknown options sort below every group with an ordering key of 0 or more.
        EXPECT_LT(unknown->CompareWith(area.get()), 0);
        EXPECT_GT(area->CompareWith(unknown.get()), 0);
    }
}
