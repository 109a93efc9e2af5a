// Legend, plot area and 3-D view: what their copies carry and share, and the XLS overlay rule.
#include <gtest/gtest.h>

#include "sheet/model/charts/ChartElements.h"

using namespace sheet;

// The copy gets a frame of its own but keeps pointing at the same text options, so the two parts
// behave differently when edited.
TEST(ChartElements, LegendCopyClonesTheFrameAndSharesText) {
    auto text = NewChartTextOptions();
    auto manual = NullableTChartRelativeRectangle::FromValue(TChartRelativeRectangle::FromXlsPosition(1, 2, 3, 4));
    IChartLegend legend = NewChartLegend(clgRight, false, NewChartFrameOptions(nullptr, nullptr, true), manual,
                                         TChartRelativeRectangle::Automatic(), text);
    IChartLegend copy = legend->Copy();
    EXPECT_EQ(copy->Placement(), clgRight);
    EXPECT_FALSE(copy->Overlay());
    EXPECT_EQ(copy->ManualLayout(), manual);
    EXPECT_EQ(copy->Position(), TChartRelativeRectangle::Automatic());
    EXPECT_NE(copy->Frame(), legend->Frame());
    EXPECT_TRUE(copy->Frame()->InvertIfNegative());

    // Dropping the copy's frame must not touch the frame pointer that the source holds.
    auto original = legend->Frame();
    copy->SetFrame(nullptr);
    EXPECT_EQ(legend->Frame(), original);
    // The rotation is set through the copy and read back through the source, which works only
    // because both hold one text options object.
    copy->TextOptions()->SetRotation(90);
    EXPECT_EQ(legend->TextOptions()->Rotation(), 90);

    IChartLegend bare = NewChartLegend(clgBottom, false, nullptr, {}, {}, nullptr);
    EXPECT_EQ(bare->Copy()->Frame(), nullptr);
}

// An explicit overlay value decides whatever the placement is; only when it is null does the
// placement count, and then floating means overlay and right does not.
TEST(ChartElements, XlsLegendOverlay) {
    EXPECT_TRUE(XlsLegendOverlay(clgFloating, NullableBoolean()));
    EXPECT_FALSE(XlsLegendOverlay(clgRight, NullableBoolean()));
    EXPECT_FALSE(XlsLegendOverlay(clgFloating, NullableBoolean(false)));
    EXPECT_TRUE(XlsLegendOverlay(clgRight, NullableBoolean(true)));
}

// The inner rectangle starts at zero and is not carried over by Copy, so a copied plot area needs
// it set again. The position and the layout flag are kept, and the frame is cloned.
TEST(ChartElements, PlotAreaCopyLeavesTheInnerRectangleZero) {
    auto position = TChartPlotAreaPosition::Create(
        false, TChartRelativeRectangle::Create(0.1, 0.1, 0.8, 0.8, clmEdge, clmEdge, clmFactor, clmFactor), cltInner,
        1);
    IChartPlotArea area = NewChartPlotArea(NewChartFrameOptions(nullptr, nullptr, false), position, true);
    EXPECT_EQ(area->InnerRectangle(), TChartRelativeRectangle{});
    // A non-zero rectangle is set first, since otherwise a copy that did carry it over would look
    // the same.
    area->SetInnerRectangle(TChartRelativeRectangle::FromXlsPosition(100, 100, 3000, 3000));
    IChartPlotArea copy = area->Copy();
    EXPECT_EQ(copy->InnerRectangle(), TChartRelativeRectangle{});
    EXPECT_EQ(copy->Position(), position);
    EXPECT_TRUE(copy->OldStyleLayout());
    EXPECT_NE(copy->Frame(), area->Frame());
    EXPECT_EQ(NewChartPlotArea(nullptr, {}, false)->Copy()->Frame(), nullptr);
}

TEST(ChartElements, ThreeDViewAndWalls) {
    IChart3DOptions view = NewChart3DOptions(20, 15, 100, 100, 30);
    EXPECT_EQ(view->RotationAngle(), 20);
    EXPECT_EQ(view->Elevation(), 15);
    EXPECT_EQ(view->HeightPercent(), 100);
    EXPECT_EQ(view->DepthPercent(), 100);
    EXPECT_EQ(view->Perspective(), 30);
    view->SetElevation(-10);
    EXPECT_EQ(view->Elevation(), -10);

    // The fill is given and the line is null, which the wall options accept; the line can be
    // assigned later.
    TChartWallOptions floor(NewChartFillOptions(nullptr), nullptr);
    EXPECT_EQ(floor.Line, nullptr);
    floor.Line = NewChartLineOptions(nullptr);
    EXPECT_NE(floor.Line, nullptr);
}
