// Window moves, zoom and scroll of the p/np scale, the resets, LeftAxisScale and the switch
// between the p and np charts.
#include "spc/charts/pnp/PnPScale.h"

#include <gtest/gtest.h>

namespace {

TEST(PnPScale, WindowMoves) {
    EXPECT_EQ(MovePnPOffset(0, TPnPMove::Back, 20), -1);
    EXPECT_EQ(MovePnPOffset(0, TPnPMove::Forward, 20), 1);
    // A page is half the number of slots, so with 20 slots the offset moves by 10.
    EXPECT_EQ(MovePnPOffset(-10, TPnPMove::PageBack, 20), -20);
    // Half of an odd count is cut down: 21 slots move by 10.
    EXPECT_EQ(MovePnPOffset(0, TPnPMove::PageForward, 21), 10);
}

TEST(PnPScale, ZoomAndScroll) {
    TProps props;
    TPnPView view;
    // The scale is written maximum first. Zooming in keeps the minimum and halves the span: 80
    // becomes 40, and 20 + 40 gives 60.
    view.Current = {100, 20};
    PnPZoomIn(props, view);
    EXPECT_EQ(view.Current.Max, 60);
    view.Current = {1e-11, 0};
    PnPZoomIn(props, view);
    EXPECT_EQ(view.Current.Max, 1e-11) << "no zoom below the smallest span";
    view.Current = {4e-10, 0};
    PnPZoomIn(props, view);
    EXPECT_EQ(view.Current.Max, 2e-10) << "a span just above the smallest still zooms";
    // The span of 14 grows by half to 21, and the negative minimum is brought to 0 with that span
    // kept, hence 0 to 21.
    view.Current = {10, -4};
    PnPZoomOut(props, view);
    EXPECT_EQ(view.Current.Max, 21);
    EXPECT_EQ(view.Current.Min, 0);
    PnPScrollUp(props, view, 5);
    EXPECT_EQ(view.Current.Min, 5);
    PnPScrollDown(props, view, 2);
    EXPECT_EQ(view.Current.Min, 3);
    // From a minimum of 3 a step of 5 would go below zero; the scroll stops at 0 and the span of
    // 21 survives.
    PnPScrollDown(props, view, 5);
    EXPECT_EQ(view.Current.Max, 21);
    EXPECT_EQ(view.Current.Min, 0);
    PnPScrollDown(props, view, 5);
    EXPECT_EQ(view.Current.Max, 21) << "nothing at the minimum 0";
    EXPECT_EQ(props, TProps()) << "without bScale the settings stay";
}

TEST(PnPScale, BScaleStoresTheInitialScale) {
    TProps props;
    props.bScale = true;
    TPnPView view;
    // The span 0.4 is halved on a minimum of 0.1, so 0.3 and 0.1 are stored as the p chart's
    // scale.
    view.Current = {0.5, 0.1};
    PnPZoomIn(props, view);
    EXPECT_DOUBLE_EQ(props.PMaxVal, 0.3);
    EXPECT_DOUBLE_EQ(props.PMinVal, 0.1);
    props.DrowGraph = PnPGraphNP;
    // On the np chart the result goes to the other pair of settings: 9 + 31 * 1.5 = 55.5, stored
    // as a whole number.
    view.Current = {40, 9};
    PnPZoomOut(props, view);
    EXPECT_EQ(props.DefaultMaxVal, 56) << "55.5 rounds up";
    EXPECT_EQ(props.DefaultMinVal, 9);
}

TEST(PnPScale, Resets) {
    TProps props;
    props.AutoScale = true;
    props.bScale = true;
    TPnPView view;
    view.Current = {0.8, 0.2};
    // The span goes back to 1 on top of the present minimum, 0.2 to 1.2; PnPResetMinimum then
    // moves that span down to 0.
    PnPResetSpan(props, view);
    EXPECT_FALSE(props.AutoScale);
    EXPECT_DOUBLE_EQ(view.Current.Max, 1.2);
    EXPECT_DOUBLE_EQ(view.Current.Min, 0.2);
    PnPResetMinimum(props, view);
    EXPECT_DOUBLE_EQ(view.Current.Max, 1.0);
    EXPECT_DOUBLE_EQ(view.Current.Min, 0.0);
    EXPECT_EQ(props.PMaxVal, 1.0) << "the resets do not store";
}

TEST(PnPScale, LeftAxisScaleAndGraphChange) {
    TProps props;
    props.UnitType = 1;
    TPnPView view;
    // With UnitType 1 the p scale is given in percent, so 50 and 10 are stored as 0.5 and 0.1.
    PnPLeftAxisScale(props, view, 50, 10);
    EXPECT_DOUBLE_EQ(props.PMaxVal, 0.5);
    EXPECT_DOUBLE_EQ(props.PMinVal, 0.1);
    EXPECT_DOUBLE_EQ(view.Current.Max, 0.5);

    props.NPUCLFlg = false;
    TPnPStatistics varying;
    varying.SameN = false;
    // Samples of differing size have no np chart: the change is refused, and both the graph and
    // the scale stay as they were.
    EXPECT_FALSE(PnPGraphChange(props, view, PnPGraphNP, varying));
    EXPECT_EQ(props.DrowGraph, PnPGraphP);
    EXPECT_DOUBLE_EQ(view.Current.Max, 0.5);

    TPnPStatistics same;
    // The shown scale is changed by hand, so the later return to 0.5 can come only from the stored
    // settings and not from a remembered view.
    view.Current = {0.4, 0.1};
    EXPECT_TRUE(PnPGraphChange(props, view, PnPGraphNP, same));
    EXPECT_EQ(props.DrowGraph, PnPGraphNP);
    EXPECT_EQ(view.Current.Max, 100);
    // On the np chart the UCL's visibility follows NPUCLFlg, switched off above; back on the p
    // chart the line shows again.
    EXPECT_FALSE(view.UCLShown);
    // Counts are not percentages, so on the np chart 30 is stored undivided although UnitType is
    // still 1.
    PnPLeftAxisScale(props, view, 30, 5);
    EXPECT_EQ(props.DefaultMaxVal, 30);
    EXPECT_EQ(view.Current.Max, 30);
    EXPECT_TRUE(PnPGraphChange(props, view, PnPGraphP, same));
    EXPECT_DOUBLE_EQ(view.Current.Max, 0.5) << "the p scale as SetInitialScale left it";
    EXPECT_TRUE(view.UCLShown);
}

} // namespace
