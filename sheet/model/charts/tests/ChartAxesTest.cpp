// Chart axes: the defaults of created axes, the XLS tick defaults, the label rotation's
// nullable round trip and the title copy.
#include <gtest/gtest.h>

#include "sheet/model/charts/ChartAxes.h"

using namespace sheet;

// Null for both axes makes NewChartAxis build a category axis for X and a value axis for Y, marked
// as AutoCreated.
TEST(ChartAxes, MissingAxesAreCreatedWithDefaults) {
    IChartAxis axis = NewChartAxis(1, nullptr, nullptr);
    EXPECT_EQ(axis->AxisGroup(), 1);
    auto *x = dynamic_cast<TCategoryAxis *>(axis->XAxis());
    auto *y = dynamic_cast<TValueAxis *>(axis->YAxis());
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(x->AutoCreated);
    EXPECT_EQ(x->Position, capBottom);
    // 239 is 255 without the bit 16, so the default has several flags on, and the next check makes
    // sure that the date axis flag is not among them.
    EXPECT_EQ(x->Options, 239);
    EXPECT_FALSE(x->Options & caoDateAxis);
    EXPECT_EQ(x->LabelOffset, 100);
    EXPECT_EQ(x->LogBase, 0);
    EXPECT_EQ(x->Font.Font, DefaultChartFont().Font);
    EXPECT_EQ(x->TickOptions, nullptr);
    EXPECT_EQ(x->LineOptions, nullptr);
    EXPECT_EQ(x->RangeOptions, nullptr);
    EXPECT_EQ(x->Title, nullptr);
    EXPECT_EQ(x->Min + x->Max + x->MajorUnit + x->MinorUnit + x->CrossesAt, 0);
    EXPECT_TRUE(y->AutoCreated);
    EXPECT_EQ(y->Position, capLeft);
    EXPECT_EQ(y->Options, vaoAutoMin | vaoAutoMax | vaoAutoMajor | vaoAutoMinor | vaoAutoCross);
    // The five automatic flags together fill the low five bits, 1 + 2 + 4 + 8 + 16 = 31, which
    // pins their numeric values as well as their names.
    EXPECT_EQ(y->Options, 31);
    EXPECT_EQ(y->Min + y->Max + y->MajorUnit + y->MinorUnit + y->CrossesAt, 0);
    axis->SetAxisGroup(0);
    EXPECT_EQ(axis->AxisGroup(), 0);
}

TEST(ChartAxes, GivenAxesAreKeptAndTitlesCopied) {
    IDataLabel title = NewDataLabel();
    title->SetTextFormula(u"Sheet1!$C$1");
    // X may be a value axis too, as here, instead of the category axis that is created by default.
    auto scatterX = std::make_unique<TValueAxis>(DefaultChartFont(), TAxisTickOptions::XlsDefault(), u"General", true,
                                                 std::make_unique<TAxisLineOptions>(), title, false, capBottom, 10, 0,
                                                 100, 10, 2, 0, DefaultValueAxisOptions | vaoLogScale);
    // The address is taken before the move empties scatterX; it stays usable because the chart
    // axis keeps this very object.
    TBaseAxis *given = scatterX.get();
    IChartAxis axis = NewChartAxis(0, std::move(scatterX), nullptr);
    EXPECT_EQ(axis->XAxis(), given);
    EXPECT_FALSE(given->AutoCreated);
    ASSERT_NE(given->Title, nullptr);
    // The axis holds its own clone of the title, so a later change to the label passed in does not
    // reach the axis.
    EXPECT_NE(given->Title, title);
    EXPECT_EQ(given->Title->TextFormula(), u"Sheet1!$C$1");
    EXPECT_TRUE(dynamic_cast<TValueAxis *>(given)->Options & vaoLogScale);
}

TEST(ChartAxes, TickOptionsDefaultsAndRotation) {
    auto t = TAxisTickOptions::XlsDefault();
    EXPECT_EQ(t->MajorTickType, ttOutside);
    EXPECT_EQ(t->MinorTickType, ttNone);
    EXPECT_EQ(t->LabelPosition, alpNextToAxis);
    EXPECT_EQ(t->BackgroundMode, bmTransparent);
    EXPECT_EQ(t->LabelColor, TDrawingColor::FromRgb(0xFF000000));
    ASSERT_TRUE(t->LabelRotation().HasValue());
    EXPECT_EQ(t->LabelRotation().Value(), 0);

    // A null rotation is a state of its own, different from the default rotation of 0.
    t->SetLabelRotation(NullableInt32());
    EXPECT_TRUE(t->LabelRotation().IsNull());
    t->SetLabelRotation(NullableInt32(135));
    auto copy = t->Copy();
    EXPECT_EQ(copy->LabelRotation().Value(), 135);
    // Clearing the rotation on the copy must leave the source at 135, and a cleared rotation must
    // stay null when copied again.
    copy->SetLabelRotation(NullableInt32());
    EXPECT_EQ(t->LabelRotation().Value(), 135);
    EXPECT_TRUE(copy->Copy()->LabelRotation().IsNull());
}

TEST(ChartAxes, RangeDefaultsAndXlsxFrequencies) {
    TAxisRangeOptions r;
    EXPECT_EQ(r.LabelFrequency, 1);
    EXPECT_EQ(r.TickMarkFrequency, 1);
    EXPECT_FALSE(r.CrossBetween || r.CrossesAtMax || r.Reversed);
    // Skips below 1 become 1, so 0 and -3 both give 1, while 4 stays 4.
    for (auto [skip, frequency] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {4, 4}})
        EXPECT_EQ(AxisFrequencyFromXlsx(skip), frequency);
    TAxisLineOptions lines;
    EXPECT_EQ(lines.MajorGridLines, nullptr);
    EXPECT_FALSE(lines.AxisHidden);
}
