// The automatic value windows, the zoom and shift buttons, the divisions of a painted chart and
// the value labels that skip lines when they are taller than the grid distance.
#include "PaintTestEnvironment.h"
#include "SpcTestChart.h"

#include "spc/controlchart/paint/SpcChartAxis.h"
#include "spc/controlchart/paint/SpcScaleStep.h"
#include "testing/TempFolder.h"

namespace {

// Eight visible subgroups with the given X means and second-chart values around centre 10.
void Fill(TTestChart &chart, double xucl, double xlcl, double rucl, double rlcl, double second) {
    chart.FChartData.Clear();
    for (int i = 0; i < 8; ++i) {
        TDataRec &r = chart.FChartData.AddRec();
        r = TDataRec{};
        r.Visible = true;
        // The means run from 9 to 10.75, so their middle, 9.875, differs from FXAvl and shows
        // which of the two a window was centred on.
        r.xave = 9 + 0.25 * i;
        r.xucl = xucl;
        r.xlcl = xlcl;
        // R and s carry the same values, rising from 0 in the first subgroup to second in the
        // last, so the expected numbers do not depend on which second chart is visible.
        r.rave = r.save = second * i / 7;
        r.rucl = r.sucl = rucl;
        r.rlcl = r.slcl = rlcl;
    }
    chart.FXAvl = 10;
    // With nothing else taken in, a gap of 1 gives the default X height of 2, twice the gap.
    chart.FXMaxgap = 1;
    chart.FRMaxgap = chart.FSMaxgap = 0.4;
}

} // namespace

// The X window is the span of the values taken in divided by 0.8 and centred on that span: limits
// 8 and 12 give 4 / 0.8 = 5. The second chart normally stands on 0 and leaves room only at the
// top, so a largest value of 0.8 gives the height 0.8 / 0.9 with the centre at half of it. A lower
// limit of -0.3 becomes the bottom instead and the divisor changes to 0.8: 1.3 / 0.8 = 1.625,
// centred at -0.3 + 0.8125.
TEST(SpcScale, AutomaticWindows) {
    struct {
        const char *what;
        bool out, limits, free;
        double second, rlcl;
        double xHeight, xCenter, rHeight, rCenter;
    } cases[] = {
        {"means and limits", true, true, false, 0.8, 0, 5, 10, 1 / 0.9, 0.5 / 0.9},
        {"means only", true, false, false, 0.8, 0, 1.75 / 0.8, 9.875, 0.8 / 0.9, 0.4 / 0.9},
        {"limits only: the centre line inside", false, true, false, 0.8, 0, 5, 10, 1 / 0.9, 0.5 / 0.9},
        // The second chart's extremes start at its default middle; the means come in as well.
        {"free line, centre line and means", false, false, true, 0.8, 0, 5, 11, 0.8 / 0.9, 0.4 / 0.9},
        {"a negative lower limit", false, true, false, 0.8, -0.3, 5, 10, 1.3 / 0.8, -0.3 + 1.3 / 1.6},
        {"no second-chart values above 0", true, false, false, 0, 0, 1.75 / 0.8, 9.875, 1.0, 0.5},
        {"nothing taken in: the defaults", false, false, false, 0.8, 0, 2, 10, 0.4 / 0.9, 0.2 / 0.9},
    };
    for (auto c : cases) {
        TTestChart chart;
        chart.FScale.bAtScaleOutData = c.out;
        chart.FScale.bAtScaleUCLLCL = c.limits;
        chart.FScale.bAtScaleStVal = c.free;
        // The free line at 13 is switched on in every row but counts only where bAtScaleStVal is
        // set: there 9 to 13 gives height 5 and centre 11.
        chart.FXVStyle.KikakuArrayVisible[1] = true;
        Fill(chart, 12, 8, 1.0, c.rlcl, c.second);
        for (int i = 0; i < 8; ++i)
            chart.FChartData.Items(i).xkikaku[1] = 13;
        chart.AutoScale();
        EXPECT_NEAR(chart.FXGrapValHight, c.xHeight, 1e-12) << c.what;
        EXPECT_NEAR(chart.FXGrapCenter, c.xCenter, 1e-12) << c.what;
        EXPECT_NEAR(chart.FRGrapValHight, c.rHeight, 1e-12) << c.what;
        EXPECT_NEAR(chart.FRGrapCenter, c.rCenter, 1e-12) << c.what;
    }
    {
        // Subgroups beyond the limits stay inside the window when only the limits are taken in.
        TTestChart chart;
        chart.FScale.bAtScaleOutData = false;
        chart.FScale.bAtScaleUCLLCL = true;
        // Both charts get values beyond their limits: the mean of 14 makes the X span 8 to 14, and
        // 1.6 passes the second chart's upper limit of 1.0.
        Fill(chart, 12, 8, 1.0, 0, 1.6);
        chart.FChartData.Items(7).xave = 14;
        chart.AutoScale();
        EXPECT_NEAR(chart.FXGrapValHight, 6 / 0.8, 1e-12);
        EXPECT_NEAR(chart.FXGrapCenter, 11, 1e-12);
        EXPECT_NEAR(chart.FRGrapValHight, 1.6 / 0.9, 1e-12);
        EXPECT_NEAR(chart.FRGrapCenter, 0.8 / 0.9, 1e-12);
        // An invisible subgroup does not count.
        chart.FChartData.Items(7).Visible = false;
        chart.AutoScale();
        // Without the mean of 14 the span is 8 to 12 again.
        EXPECT_NEAR(chart.FXGrapCenter, 10, 1e-12);
    }
    // Without visible subgroups only the defaults are set; with no gap the default heights.
    TTestChart chart;
    Fill(chart, 12, 8, 1, 0, 0.8);
    chart.FXMaxgap = 0;
    // With FXMaxgap at 0 the X height comes from FScale.XS, while the second chart still has its
    // gap of 0.4 and gets twice that, 0.8.
    chart.FScale.XS = 7;
    for (int i = 0; i < 8; ++i)
        chart.FChartData.Items(i).Visible = false;
    chart.AutoScale();
    EXPECT_EQ(chart.FXGrapValHight, 7);
    EXPECT_EQ(chart.FXGrapCenter, 10);
    EXPECT_NEAR(chart.FRGrapValHight, 0.8, 1e-12);
    // Off: nothing changes.
    chart.FAutoScale = false;
    chart.FXGrapValHight = 123;
    chart.AutoScale();
    EXPECT_EQ(chart.FXGrapValHight, 123);
}

// Every subgroup holds 3.8 to 4.2 and has the mean 4, so the span of the means is 0. The window is
// then opened to a height of 1.0 around the mean, which puts the scale ends at 3.5 and 4.5.
TEST(SpcScale, MeansOnTheCentreLineGiveAnEmptyWindowDrawnAsOne) {
    TTestChart chart;
    chart.FScale.bAtScaleUCLLCL = false;
    chart.FMaxRow = 5;
    chart.FChartData.Clear();
    for (int i = 0; i < 5; ++i) {
        TDataRec &r = chart.FChartData.AddRec();
        r = TDataRec{};
        r.Visible = true;
        // Times are fractions of a day, so the subgroups lie 5 to 1 minutes before FMaxTime,
        // inside the time window.
        r.pTime = chart.FMaxTime - (5 - i) / 1440.0;
        for (int j = 1; j <= KMaxSamples; ++j)
            r.rDat[j] = j <= 5 ? 4 + (j - 3) * 0.1 : KMissingFill;
    }
    chart.SPCDataCalc();
    EXPECT_EQ(chart.FXGrapValHight, 1.0);
    EXPECT_EQ(chart.FXGrapCenter, 4);
    EXPECT_DOUBLE_EQ(chart.FXYScaleMaxValue, 4.5);
    EXPECT_DOUBLE_EQ(chart.FXYScaleMinValue, 3.5);
}

// Each row lists all four values after one click, so a button that also moves the other chart
// fails. Zooming the second chart scales its centre with the height, which keeps the bottom at 0:
// height 2 around 1 becomes 1 around 0.5. The shifts move a centre by one grid step, 0.5 on the X
// chart and 0.25 on the second.
TEST(SpcScale, ZoomAndShiftButtons) {
    struct {
        void (TControlChartPaint::*button)();
        double xHeight, xCenter, rHeight, rCenter;
    } cases[] = {
        {&TControlChartPaint::Button30Click, 2, 10, 2, 1},    {&TControlChartPaint::Button31Click, 8, 10, 2, 1},
        {&TControlChartPaint::Button32Click, 1, 10, 2, 1},    {&TControlChartPaint::Button36Click, 4, 10.5, 2, 1},
        {&TControlChartPaint::Button37Click, 4, 9.5, 2, 1},   {&TControlChartPaint::Button38Click, 4, 9.9, 2, 1},
        {&TControlChartPaint::Button33Click, 4, 10, 1, 0.5},  {&TControlChartPaint::Button34Click, 4, 10, 4, 2},
        {&TControlChartPaint::Button35Click, 4, 10, 3, 1.5},  {&TControlChartPaint::Button39Click, 4, 10, 2, 1.25},
        {&TControlChartPaint::Button40Click, 4, 10, 2, 0.75}, {&TControlChartPaint::Button41Click, 4, 10, 2, 1},
    };
    int k = 0;
    for (auto c : cases) {
        TTestChart chart;
        chart.LoadSubgroups(25, 5);
        // Automatic scaling goes off before the values are set by hand, so that no computed window
        // replaces them.
        chart.FAutoScale = false;
        chart.FXGrapValHight = 4;
        chart.FXGrapCenter = 10;
        chart.FRGrapValHight = 2;
        chart.FRGrapCenter = 1;
        chart.FXGrapValRengi = 0.5;
        chart.FRGrapValRengi = 0.25;
        // 9.9 and 3 differ from the starting centre and height, so going back to the centre line
        // or to the stored height can be told from doing nothing.
        chart.FXAvl = 9.9;
        chart.FScale.RS = 3;
        // The grid steps are what the painting leaves; read them before the button paints again.
        int layouts = chart.Layouts;
        (chart.*c.button)();
        EXPECT_EQ(chart.Layouts, layouts + 1) << k;
        EXPECT_NEAR(chart.FXGrapValHight, c.xHeight, 1e-12) << k;
        EXPECT_NEAR(chart.FXGrapCenter, c.xCenter, 1e-12) << k;
        EXPECT_NEAR(chart.FRGrapValHight, c.rHeight, 1e-12) << k;
        EXPECT_NEAR(chart.FRGrapCenter, c.rCenter, 1e-12) << k;
        ++k;
    }
    // Fixed scale: reset to its range and its middle; a tiny window is not halved again.
    TTestChart chart;
    chart.LoadSubgroups(25, 5);
    // The fixed range decides both resets: the height is 20 - 10 = 10 and the centre 15, not
    // FXAvl. Automatic scaling is still on before the clicks, and they must turn it off.
    chart.FCStyle.bXYScaleFixed = true;
    chart.FScale.XYScaleMaxValue = 20;
    chart.FScale.XYScaleMinValue = 10;
    chart.Button32Click();
    chart.Button38Click();
    EXPECT_EQ(chart.FXGrapValHight, 10);
    EXPECT_EQ(chart.FXGrapCenter, 15);
    EXPECT_FALSE(chart.FAutoScale);
    // Half of this would be 0.75e-12, below the limit of 1e-12, so the click leaves the height
    // alone.
    chart.FXGrapValHight = 1.5e-12;
    chart.Button30Click();
    EXPECT_EQ(chart.FXGrapValHight, 1.5e-12);
    // Half of 2e-12 is the limit itself and stays; just above it the window is halved.
    for (double height : {2e-12, 2.4e-12}) {
        chart.FXGrapValHight = chart.FRGrapValHight = height;
        chart.FRGrapCenter = 1;
        chart.Button30Click();
        chart.Button33Click();
        const bool halved = height > 2e-12;
        // 2.4e-12 becomes 1.2e-12. Halving is exact in binary floating point, so no tolerance is
        // needed.
        EXPECT_EQ(chart.FXGrapValHight, halved ? height / 2 : height) << height;
        EXPECT_EQ(chart.FRGrapValHight, halved ? height / 2 : height) << height;
        // A centre of 1 has nothing to do with so small a height, so 0.5 shows that the centre
        // itself is halved, and only together with the height.
        EXPECT_EQ(chart.FRGrapCenter, halved ? 0.5 : 1) << height;
    }
    // Storing the displayed heights as defaults.
    chart.FScale.bDS = 1;
    // With bDS set a zoom also writes the new height back: 6 / 2 = 3 becomes the default.
    chart.FXGrapValHight = 6;
    chart.Button30Click();
    EXPECT_EQ(chart.FScale.XS, 3);
}

TEST(SpcScale, AutoScaleToggle) {
    TTestChart chart;
    chart.FAutoScale = false;
    chart.LoadSubgroups(25, 5);
    // 100 is far wider than the data, so a height below 10 after the click shows that switching on
    // rescales at once.
    chart.FXGrapValHight = 100;
    EXPECT_FALSE(chart.AutoScaleButtonDown());
    chart.SpbtnAutoScaleClick();
    EXPECT_TRUE(chart.FAutoScale);
    EXPECT_TRUE(chart.AutoScaleButtonDown());
    EXPECT_LT(chart.FXGrapValHight, 10);
    chart.SpbtnAutoScaleClick();
    EXPECT_FALSE(chart.AutoScaleButtonDown());
}

TEST(SpcScale, DivisionsOfAPaintedChart) {
    TTestChart chart;
    chart.FXRect = {100, 70, 800, 350}; // 700 pixels for 30 minutes: steps of 300 s
    chart.LoadSubgroups(25, 5);
    EXPECT_EQ(chart.FXWidth, 300);
    // 280 pixels at 30 per step ask for 8 divisions of the span.
    double span = chart.FXGrapValHight;
    // 280 / 30 is an integer division and gives 9, which leaves 8 after the subtraction.
    EXPECT_NEAR(chart.FXGrapValRengi, renjiY(280 / 30 - 1, span), 1e-15);
    EXPECT_EQ(chart.FHLineCnt >= int(span / chart.FXGrapValRengi), true);
    // Entry 1 lies one step above the grid base, not on it, and its stored pixel has to agree with
    // XValueY.
    EXPECT_NEAR(chart.FMiniHistoVal[1],
                ValueGridBase(chart.FXGrapValRengi, chart.FXGrapCenter, span) + chart.FXGrapValRengi, 1e-12);
    EXPECT_EQ(chart.FMiniHistoPos[1], chart.XValueY(chart.FMiniHistoVal[1]));
    // A fixed number of time divisions.
    chart.FScale.XLineCount = 4;
    chart.SPCsize();
    EXPECT_EQ(chart.FXWidth, 450);
}

TEST(SpcScale, TallValueLabelsGoOnEveryOtherLine) {
    TTestChart chart;
    chart.YScalDot = 12;
    chart.FScale.XLineFontSize = 12;
    chart.LoadSubgroups(25, 5);
    TTempFolder folder;
    chart.FBitmap.SaveToFile(folder.File("tall-labels.png"));
    KeepSnapshot(folder.File("tall-labels.png"));
    const TRect &x = chart.FXRect;
    double base = ValueGridBase(chart.FXGrapValRengi, chart.FXGrapCenter, chart.FXGrapValHight);
    std::vector<bool> labelled;
    for (int k = 1;; ++k) {
        // Rebuilds the height of each grid line from the painted chart's own base and step. y
        // shrinks as k grows, which ends the loop at the top edge.
        int y = chart.XValueY(base + k * chart.FXGrapValRengi);
        if (y <= x.Top)
            break;
        // The lowest 12 pixels are the strip that SPCsize fills, so lines there are not judged.
        if (y >= x.Bottom - 12)
            continue;
        // A label beside the line leaves ink in this single pixel row, and a skipped one leaves
        // none.
        labelled.push_back(chart.Ink({x.Left - 40, y, x.Left - 2, y + 1}) > 0);
    }
    // With one line or none the loop below would compare nothing and pass.
    ASSERT_GT(labelled.size(), 6u);
    for (std::size_t i = 1; i < labelled.size(); ++i)
        EXPECT_NE(labelled[i], labelled[i - 1]) << i;
}
