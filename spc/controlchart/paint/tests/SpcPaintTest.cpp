// Offscreen pages of the X-bar/R, X-bar/s and X/Rs charts over a fixed data set with points
// out of limits and rule labels: point positions, line and marker colours at known pixels,
// the event strip, the grid, and the deviation header.
#include "PaintTestEnvironment.h"
#include "SpcTestChart.h"

#include "spc/controlchart/calc/SpcFactorTables.h"
#include "spc/controlchart/paint/SpcChartAxis.h"
#include "spc/controlchart/paint/SpcScaleStep.h"
#include "testing/TempFolder.h"

#include <cmath>

namespace {

void Save(TTestChart &chart, const std::string &name) {
    TTempFolder folder;
    std::string path = folder.File(name);
    chart.FBitmap.SaveToFile(path);
    KeepSnapshot(path);
}

// The x of a column between the left edge and the first point, clear of the grid lines.
int ClearColumn(TTestChart &chart, const TRect &r) {
    for (int x = r.Left + 3; x < r.Right; ++x) {
        bool clear = true;
        for (int y = r.Top + 2; y < r.Bottom - 14 && clear; ++y)
            clear = chart.Pixel(x, y) != clMedGray;
        if (clear)
            return x;
    }
    return r.Left + 3;
}

} // namespace

TEST(SpcPaint, XbarRPointsLinesAndMarkers) {
    TTestChart chart;
    chart.ShowLines();
    *chart.FEventData.AddRec() = {EncodeDate(2026, 12, 19) + EncodeTime(10, 10, 0), "", 1};
    *chart.FEventData.AddRec() = {EncodeDate(2026, 12, 19) + EncodeTime(10, 20, 0), "", 99}; // keeps red
    chart.LoadSubgroups(25, 5);
    chart.SetXRule(7, 1);
    chart.SetXRule(18, 2);
    Save(chart, "xbar-r.png");

    const TRect &x = chart.FXRect;
    const TRect &r = chart.FRRect;
    ASSERT_GT(chart.FXUCL, chart.FXAvl);
    for (int i = 0; i < 25; ++i) {
        const TDataRec &rec = chart.FChartData.Items(i);
        EXPECT_EQ(rec.xx, TimeToPixel(x, rec.pTime, chart.FMaxTime, 1800)) << i;
        EXPECT_EQ(rec.xy, ValueToPixel(x, rec.xave, chart.FXGrapCenter, chart.FXGrapValHight)) << i;
        EXPECT_EQ(rec.ry, ValueToPixel(r, rec.rave, chart.FRGrapCenter, chart.FRGrapValHight)) << i;
        // Markers: rule colours on the rule hits, the default black elsewhere.
        TColor marker = i == 7 ? clRed : i == 18 ? clLime : clBlack;
        EXPECT_EQ(chart.Pixel(rec.xx, rec.xy), marker) << i;
        EXPECT_EQ(chart.Pixel(rec.xx, rec.ry), clBlack) << i;
    }
    // Points out of limits lie beyond the limit rows, and every point stays in its chart.
    const TDataRec &high = chart.FChartData.Items(7);
    const TDataRec &low = chart.FChartData.Items(18);
    EXPECT_LT(high.xy, chart.XValueY(chart.FXUCL));
    EXPECT_GT(low.xy, chart.XValueY(chart.FXLCL));
    EXPECT_GT(high.xy, x.Top);
    EXPECT_LT(low.xy, x.Bottom);

    // Centre line solid blue, the limits dashed blue, across the chart.
    int column = ClearColumn(chart, x);
    EXPECT_EQ(chart.Pixel(column, chart.FpCL), clBlue);
    EXPECT_EQ(chart.FpCL, chart.XValueY(chart.FXAvl));
    int ucl = chart.XValueY(chart.FXUCL);
    int blue = chart.Count({x.Left + 1, ucl, x.Left + 80, ucl + 1}, clBlue);
    EXPECT_GT(blue, 20);
    EXPECT_LT(blue, 79); // dashed
    // The 2-sigma zone line stands a third of the way from the limit to the centre.
    int zone = chart.XValueY(chart.FXUCL - (chart.FXUCL - chart.FXAvl) / 3);
    EXPECT_GT(chart.Count({x.Left + 1, zone, x.Left + 80, zone + 1}, clBlue), 20);

    // Rule labels in the rule colour above the high point and below the low one.
    int h = 14;
    EXPECT_GT(chart.Count({high.xx, high.xy - h - 12, high.xx + 40, high.xy - 8}, clRed, 60), 5);
    EXPECT_GT(chart.Count({low.xx, low.xy + 9, low.xx + 40, low.xy + h + 12}, clLime, 60), 5);
    EXPECT_EQ(
        chart.Count({chart.FChartData.Items(3).xx + 4, x.Top + 1, chart.FChartData.Items(4).xx - 4, x.Bottom - 12},
                    clRed),
        0);

    // Event marks in the strip: kind 1 red; an unknown kind keeps the colour before it.
    for (int i = 0; i < chart.FEventData.Count(); ++i) {
        const TEventRec &e = *chart.FEventData.Items(i);
        EXPECT_EQ(e.ex, TimeToPixel(x, e.eTime, chart.FMaxTime, 1800));
        EXPECT_EQ(chart.Pixel(e.ex, x.Bottom - 6), clRed);
        EXPECT_EQ(chart.Pixel(e.ex + 8, x.Bottom - 6), kStripColour);
    }

    // The time grid: 540 pixels give 6 lines of 300 s; each is a dotted grey column.
    EXPECT_EQ(chart.FXWidth, 300);
    TTimeGrid grid = TimeGridLines(x, 6, 540.0 / 6, 300, 1800, chart.FMaxTime, 0);
    for (const TTimeGridLine &l : grid.Lines) {
        int grey = chart.Count({l.X, x.Top + 1, l.X + 1, x.Bottom - 12}, clMedGray);
        EXPECT_GT(grey, 30) << l.X;
    }
    // Time labels under the R chart, value labels left of both charts, line labels right.
    EXPECT_GT(chart.Ink({r.Left, r.Bottom + 4, r.Right, r.Bottom + 36}), 100);
    EXPECT_GT(chart.Ink({0, x.Top, x.Left - 1, x.Bottom}), 100);
    EXPECT_GT(chart.Ink({x.Right + 3, x.Top, 900, x.Bottom}), 100);
    // The header.
    EXPECT_GT(chart.Ink({60, x.Top - 32, 600, x.Top - 12}), 100);
}

TEST(SpcPaint, HeaderDeviationsOfTheRAndTheSChart) {
    TTestChart chart;
    chart.LoadSubgroups(25, 5);
    double sw = 0, sb = 0;
    ASSERT_TRUE(chart.GroupDeviations(sw, sb));
    EXPECT_NEAR(sw, chart.FRGrpAve / 2.326, 1e-12);
    double sum = 0;
    for (int i = 0; i < 25; ++i)
        sum += std::pow(chart.FChartData.Items(i).xave - chart.FXGrpAve, 2);
    EXPECT_NEAR(sb, std::sqrt(std::fabs(sum / 24 - sw * sw / 5)), 1e-12);

    chart.FVisibleGrap = KGrapS;
    chart.LoadSubgroups(25, 5);
    ASSERT_TRUE(chart.GroupDeviations(sw, sb));
    EXPECT_NEAR(sw, chart.FSGrpAve / SpcC4(5), 1e-12);
    double values = 0;
    for (int i = 0; i < 25; ++i)
        for (int j = 1; j <= 5; ++j)
            values += std::pow(chart.FChartData.Items(i).rDat[j] - chart.FXGrpAve, 2);
    EXPECT_NEAR(sb, std::sqrt(std::fabs(values / 124 - sw * sw)), 1e-12);

    // One visible subgroup, or one value per subgroup: no deviations.
    chart.LoadSubgroups(25, 1);
    EXPECT_FALSE(chart.GroupDeviations(sw, sb));
    chart.LoadSubgroups(25, 5);
    for (int i = 1; i < 25; ++i)
        chart.FChartData.Items(i).Visible = false;
    EXPECT_FALSE(chart.GroupDeviations(sw, sb));
}

TEST(SpcPaint, XbarSChart) {
    TTestChart chart;
    chart.ShowLines();
    chart.FVisibleGrap = KGrapS;
    chart.FButtonNo = KButtonXbarS;
    chart.LoadSubgroups(25, 5);
    chart.SetXRule(7, 1);
    Save(chart, "xbar-s.png");
    const TRect &s = chart.FSRect;
    EXPECT_EQ(chart.FURect, s);
    for (int i = 0; i < 25; ++i) {
        const TDataRec &rec = chart.FChartData.Items(i);
        EXPECT_EQ(rec.ry, ValueToPixel(s, rec.save, chart.FRGrapCenter, chart.FRGrapValHight)) << i;
        EXPECT_EQ(chart.Pixel(rec.xx, rec.ry), clBlack) << i;
    }
    // The s chart's window starts at 0 and holds its upper limit.
    EXPECT_DOUBLE_EQ(chart.FRGrapCenter, chart.FRGrapValHight / 2);
    int sucl = chart.SecondValueY(chart.FSUCL);
    EXPECT_GT(sucl, s.Top);
    EXPECT_GT(chart.Count({s.Left + 1, sucl, s.Left + 80, sucl + 1}, clBlue), 20);
    int scl = chart.SecondValueY(chart.FSAvl);
    EXPECT_EQ(chart.Pixel(ClearColumn(chart, s), scl), clBlue);
}

TEST(SpcPaint, XRsChart) {
    TTestChart chart;
    chart.ShowLines();
    chart.LoadSubgroups(25, 1);
    chart.SetXRule(7, 1);
    Save(chart, "x-rs.png");
    // The first moving range is 0, on the R chart's bottom line.
    EXPECT_EQ(chart.FChartData.Items(0).rave, 0);
    EXPECT_EQ(chart.FChartData.Items(0).ry, chart.SecondValueY(0));
    EXPECT_EQ(chart.Pixel(chart.FChartData.Items(7).xx, chart.FChartData.Items(7).xy), clRed);
    EXPECT_LT(chart.FChartData.Items(7).xy, chart.XValueY(chart.FXUCL));
    // No within-group deviation for individuals: the header shows the size only.
    EXPECT_EQ(chart.Ink({200, chart.FXRect.Top - 32, 600, chart.FXRect.Top - 12}), 0);
}

TEST(SpcPaint, OneIndividualSaysItsLimitsNeedTwoSubgroups) {
    TTestChart chart;
    chart.ShowLines();
    chart.LoadSubgroups(1, 1);
    Save(chart, "x-rs-one.png");
    const TRect &x = chart.FXRect;
    const TRect &r = chart.FRRect;
    const TRect xNote{x.Left + 2, x.Top + 2, x.Left + 240, x.Top + 22};
    const TRect rNote{r.Left + 2, r.Top + 2, r.Left + 240, r.Top + 22};
    EXPECT_GT(chart.Count(xNote, clBlue, 80), 10);
    EXPECT_GT(chart.Count(rNote, clBlue, 80), 10);
    // Right of the X chart only the centre line's label; no limits at 0 beside it.
    const int cl = chart.XValueY(chart.FXAvl);
    const int width = chart.FBitmap.Width();
    EXPECT_GT(chart.Ink({x.Right + 8, cl - 10, width, cl + 10}), 0);
    EXPECT_EQ(chart.Ink({x.Right + 8, x.Top, width, cl - 10}), 0);
    EXPECT_EQ(chart.Ink({x.Right + 8, cl + 10, width, x.Bottom - 2}), 0);
    // Nor any line or label of the R chart, which has no range yet.
    EXPECT_EQ(chart.Ink({r.Right + 8, r.Top, width, r.Bottom - 2}), 0);

    // The second individual brings the limits, and the note goes.
    chart.LoadSubgroups(2, 1);
    EXPECT_GT(chart.FXUCL, chart.FXAvl);
    EXPECT_GT(chart.FRUCL, chart.FRAvl);
    EXPECT_FALSE(chart.LimitsPending(chart.FXVStyle));
    EXPECT_FALSE(chart.LimitsPending(chart.FRVStyle));
    Save(chart, "x-rs-two.png");
}

TEST(SpcPaint, LotAxisPointsAndThinnedLabels) {
    // Ten lots, 63 pixels apart. A 40-pixel font needs two line heights (about 90 pixels) of
    // room, so with thinning by overlap every label after a drawn one is first skipped for room.
    struct Case {
        bool thin;
        int count;
        int fontSize;
        const char *drawn; // lots labelled, by index
        bool edgeAlways = false;
    } cases[] = {
        {false, 2, 0, "0369"},        // one label in three between the first and the last
        {false, 0, 40, "0123456789"}, // without thinning by overlap labels may touch
        {true, 0, 0, "0123456789"},   // room enough
        {true, 2, 0, "0123456789"},   // room enough: the count only follows a skip for room
        {true, 0, 40, "024689"},      // skipped for room, the next one fits; the last always drawn
        {true, 1, 40, "024689"},      // a count of 1 adds no skip
        {true, 2, 40, "0369"},        // one more skipped after each skip for room
        {true, 3, 40, "0489"},
        {false, 0, 50, "0123456789"},      // the control chart spares labels at the right edge without thinning
        {false, 0, 50, "012345679", true}, // the multi chart does not, but for the last lot's
        {false, 1, 50, "02469", true},
    };
    for (const Case &c : cases) {
        TTestChart chart;
        chart.FScale.bLotThin = c.thin;
        chart.FScale.LotThinCnt = c.count;
        chart.FScale.LotFontSize = c.fontSize;
        chart.FScale.LotItemHeight = 60;
        chart.bLotEdgeAlways = c.edgeAlways;
        chart.LoadLots(10, 5);
        const TRect &x = chart.FXRect;
        for (int i = 0; i < 10; ++i) {
            const TDataRec &rec = chart.FChartData.Items(i);
            EXPECT_EQ(rec.xx, LotToPixel(x, i + 1, 10, 10, 0)) << i;
        }
        // Labels hang under the X chart at the lot lines.
        std::string drawn;
        for (int i = 0; i < 10; ++i) {
            int lx = LotGridLineX(x, i + 1, x.Width() / 11.0);
            if (chart.Ink({lx - 5, x.Bottom + 12, lx + 6, x.Bottom + 110}) > 20)
                drawn += char('0' + i);
        }
        EXPECT_EQ(drawn, c.drawn) << c.thin << " " << c.count << " " << c.fontSize;
    }
    TTestChart chart;
    chart.FScale.LotThinCnt = 2;
    chart.LoadLots(10, 5);
    Save(chart, "lots.png");
    const TRect &x = chart.FXRect;
    // Fewer subgroups than slots stand at the right end, moved left by the shift.
    chart.FXShift = 2;
    chart.LoadLots(4, 5);
    EXPECT_EQ(chart.FChartData.Items(3).xx, LotToPixel(x, 8, 10, 10, 0));
}

TEST(SpcPaint, EventMarksOnTheLotAxis) {
    TTestChart chart;
    *chart.FEventData.AddRec() = {0, "L03", 2};
    *chart.FEventData.AddRec() = {0, "L03", 4}; // the same lot: 6 pixels further right
    *chart.FEventData.AddRec() = {0, "nowhere", 1};
    chart.LoadLots(10, 5);
    const TRect &x = chart.FXRect;
    int at = LotToPixel(x, 3, 10, 10, 0);
    EXPECT_EQ(chart.FEventData.Items(0)->ex, at);
    EXPECT_EQ(chart.FEventData.Items(1)->ex, at + 6);
    EXPECT_EQ(chart.FEventData.Items(2)->ex, 0); // not on the axis: not drawn
    EXPECT_EQ(chart.Pixel(at - 2, x.Bottom - 6), clGreen);
    EXPECT_EQ(chart.Pixel(at + 8, x.Bottom - 6), clBlue);
    EXPECT_EQ(chart.Count({x.Left, x.Bottom - 12, x.Right, x.Bottom}, clRed), 0);
}

// A run of marks of one lot: the control chart counts it over every event, the multi chart from
// the last mark drawn, so an event off the axis between two of one lot breaks only the first.
TEST(SpcPaint, ARunOfEventMarksAfterOneNotDrawn) {
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multi chart" : "control chart");
        TTestChart chart;
        chart.bMultiChartGrid = multi;
        *chart.FEventData.AddRec() = {0, "L03", 2};
        *chart.FEventData.AddRec() = {0, "nowhere", 1};
        *chart.FEventData.AddRec() = {0, "L03", 4};
        *chart.FEventData.AddRec() = {0, "L05", 4};
        chart.LoadLots(10, 5);
        const int at = LotToPixel(chart.FXRect, 3, 10, 10, 0);
        EXPECT_EQ(chart.FEventData.Items(0)->ex, at);
        EXPECT_EQ(chart.FEventData.Items(2)->ex, multi ? at + 6 : at);
        EXPECT_EQ(chart.FEventData.Items(3)->ex, LotToPixel(chart.FXRect, 5, 10, 10, 0));
    }
}

// A value line in the bottom 12 pixels of the second chart: left out by the control chart, whose
// grid keeps clear of the event strip there too, drawn by the multi chart.
TEST(SpcPaint, AValueLineNearTheSecondChartsBottom) {
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi ? "multi chart" : "control chart");
        TTestChart chart;
        chart.LoadSubgroups(25, 5);
        chart.bMultiChartGrid = multi;
        const TRect &r = chart.FRRect;
        TCanvas &c = chart.FBitmap.Canvas();
        c.Brush.Color = chart.FBackColor;
        c.FillRect(r);
        // Lines at 1, 2, ... over a span of 0 .. 20; the line at 1 stands within 12 pixels of
        // the bottom, the one at 2 above them.
        const double span = 20, centre = span / 2;
        const int low = ValueToPixel(r, 1, centre, span), next = ValueToPixel(r, 2, centre, span);
        ASSERT_LT(low, r.Bottom);
        ASSERT_GE(low, r.Bottom - 12);
        ASSERT_LT(next, r.Bottom - 12);
        chart.ScalPrint(r, 0, 20, 1800, 0, 300, 1, span, centre);
        EXPECT_GT(chart.Count({r.Left, next, r.Right, next + 1}, clMedGray), 20);
        EXPECT_EQ(chart.Count({r.Left, low, r.Right, low + 1}, clMedGray) > 20, multi);
    }
}

TEST(SpcPaint, RuleLabelsAtTheStartOrTheEndOfEachRun) {
    TTestChart chart;
    chart.LoadSubgroups(8, 5);
    int codes[] = {0, 1, 1, 0, 0, 2, 2, 2};
    for (int i = 0; i < 8; ++i)
        chart.FChartData.Items(i).Xrule = codes[i];
    auto labelled = [&](int i, int code) {
        const TDataRec &r = chart.FChartData.Items(i);
        TColor c = GetRuleColor(chart.FRule, code);
        int middle = (chart.FXRect.Top + chart.FXRect.Bottom) / 2;
        TRect box =
            r.xy < middle ? TRect{r.xx, r.xy - 30, r.xx + 36, r.xy - 6} : TRect{r.xx, r.xy + 8, r.xx + 36, r.xy + 30};
        return chart.Count(box, c, 60) > 5;
    };
    chart.SPCsize();
    Save(chart, "rules-start.png");
    EXPECT_TRUE(labelled(1, 1));
    EXPECT_FALSE(labelled(2, 1));
    EXPECT_TRUE(labelled(5, 2));
    EXPECT_FALSE(labelled(7, 2));
    // End of run: the newest point closes the last run (not the one before it).
    chart.bRuleRDisp = true;
    chart.SPCsize();
    Save(chart, "rules-end.png");
    EXPECT_FALSE(labelled(1, 1));
    EXPECT_TRUE(labelled(2, 1));
    EXPECT_FALSE(labelled(6, 2));
    EXPECT_TRUE(labelled(7, 2));
}

TEST(SpcPaint, MarkColoursGapsAndStepLines) {
    TTestChart chart;
    chart.ShowLines();
    chart.LoadSubgroups(25, 5);
    chart.FChartData.Items(3).MarkColor = clFuchsia;
    chart.FChartData.Items(4).MarkColor = clFuchsia;
    chart.FChartData.Items(10).Visible = false;
    chart.FScale.bLineDeficit = true;
    // A missing value gives every subgroup its own lines: drawn as steps.
    chart.FChartData.Items(20).rDat[5] = KMissingFill;
    chart.SPCDataCalc();
    ASSERT_TRUE(chart.f_PCL);
    Save(chart, "steps.png");
    auto mid = [&](int a, int b) {
        const TDataRec &p = chart.FChartData.Items(a), &q = chart.FChartData.Items(b);
        return TPoint{(p.xx + q.xx) / 2, (p.xy + q.xy) / 2};
    };
    // The segment between two fuchsia points is fuchsia; the ones into and out of them black.
    TPoint m = mid(3, 4);
    EXPECT_GT(chart.Count({m.X - 1, m.Y - 2, m.X + 2, m.Y + 3}, clFuchsia), 0);
    m = mid(4, 5);
    EXPECT_EQ(chart.Count({m.X - 1, m.Y - 2, m.X + 2, m.Y + 3}, clFuchsia), 0);
    EXPECT_EQ(chart.Pixel(chart.FChartData.Items(3).xx, chart.FChartData.Items(3).xy), clFuchsia);
    // The hidden subgroup breaks the line: nothing black between its neighbours' points.
    const TDataRec &before = chart.FChartData.Items(9), &after = chart.FChartData.Items(11);
    int top = std::min(before.xy, after.xy) - 2, bottom = std::max(before.xy, after.xy) + 3;
    EXPECT_EQ(chart.Count({before.xx + 4, top, after.xx - 3, bottom}, clBlack), 0);
    // The centre line steps start at the left edge and end at the right edge.
    int first = chart.XValueY(chart.FChartData.Items(0).xcl);
    int last = chart.XValueY(chart.FChartData.Items(24).xcl);
    EXPECT_EQ(chart.Pixel(chart.FXRect.Left + 1, first), clBlue);
    EXPECT_EQ(chart.Pixel(chart.FXRect.Right - 2, last), clBlue);
    // Subgroup 20 has four values: its own, wider limits show as a step.
    const TDataRec &odd = chart.FChartData.Items(20);
    EXPECT_GT(odd.xucl, chart.FChartData.Items(19).xucl);
    int step = chart.XValueY(odd.xucl);
    EXPECT_GT(chart.Count({odd.xx - 4, step, odd.xx + 5, step + 1}, clBlue), 0);
    // Without the flag the line bridges the hidden subgroup.
    chart.FScale.bLineDeficit = false;
    chart.SPCsize();
    EXPECT_GT(chart.Count({before.xx + 4, top, after.xx - 3, bottom}, clBlack), 0);
}

// A free line is drawn with its own pen: its colour, and the width and style set for it.
TEST(SpcPaint, FreeLinesTakeTheirOwnWidthAndStyle) {
    const struct {
        int Width;
        TPenStyle Style;
        int Rows;
        bool Dashed;
    } cases[] = {{5, psSolid, 5, false}, {1, psSolid, 1, false}, {1, psDash, 1, true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.Width) + " " + std::to_string(k.Style));
        TTestChart chart;
        chart.LoadSubgroups(25, 5);
        chart.FXVStyle.KikakuArrayVisible[1] = true;
        chart.FXVStyle.KikakuArrayLStyle[1] = clGreen;
        chart.FXVStyle.KikakuArrayValue[1] = 10.6;
        chart.FXKikakuPen[1].wi = k.Width;
        chart.FXKikakuPen[1].st = k.Style;
        chart.SPCDataCalc();
        const TDataRec &r = chart.FChartData.Items(12);
        ASSERT_EQ(r.xkikaku[1], 10.6) << "with no history source the line stands at its value";
        const int y = chart.XValueY(r.xkikaku[1]);
        int rows = 0;
        for (int dy = -6; dy <= 6; ++dy)
            rows += chart.Count({r.xx - 8, y + dy, r.xx + 9, y + dy + 1}, clGreen) > 0 ? 1 : 0;
        EXPECT_GE(rows, k.Rows);
        EXPECT_LE(rows, k.Rows + 1);
        // Along the line a dashed pen leaves gaps, a solid one (almost) none.
        int gaps = 0;
        for (int x = chart.FXRect.Left + 20; x < chart.FXRect.Right - 20; ++x)
            gaps += chart.Count({x, y - 3, x + 1, y + 4}, clGreen) == 0 ? 1 : 0;
        EXPECT_TRUE(k.Dashed ? gaps > 40 : gaps <= 3) << gaps << " columns without the line";
    }
}

TEST(SpcPaint, LabelsShrinkToTheirRoomAndHiddenPointsAreNotDrawn) {
    TTestChart chart;
    chart.ShowLines();
    chart.FHistob = true;
    chart.FHRect = {chart.FXRect.Right + 20, chart.FXRect.Top, 890, chart.FXRect.Bottom}; // 15 pixels of room
    chart.LoadSubgroups(25, 5);
    Save(chart, "shrunk.png");
    const TRect &x = chart.FXRect;
    // Still drawn, however small, right of the chart at the centre line.
    EXPECT_GT(chart.Ink({x.Right + 4, chart.FpCL - 6, x.Right + 60, chart.FpCL + 6}), 0);

    // A label that never fits shrinks down to 1 point, not only to 2.
    TCanvas &c = chart.FBitmap.Canvas();
    const std::string name(40, 'W');
    const int y = x.Top + 8;
    c.Brush.Color = chart.FBackColor;
    c.FillRect({x.Right + 1, y - 8, chart.FBitmap.Width(), y + 8});
    chart.ControlNum(x, y, 5.0, name, true, true);
    c.Font.SetSize(1);
    const int at1 = c.TextWidth(name + " : 5.00");
    c.Font.SetSize(2);
    const int at2 = c.TextWidth(name + " : 5.00");
    ASSERT_LT(at1 + 4, at2);
    EXPECT_GT(chart.Ink({x.Right + 5, y - 8, x.Right + 5 + at1, y + 8}), 0);
    EXPECT_EQ(chart.Ink({x.Right + 5 + at1 + 2, y - 8, chart.FBitmap.Width(), y + 8}), 0);

    // Four decimals up to 1 and two above it, with room to spare.
    TTestChart wide;
    wide.LoadSubgroups(25, 5);
    const TRect &w = wide.FXRect;
    TCanvas &wc = wide.FBitmap.Canvas();
    for (auto [value, text] : {std::pair{1.0, "1.0000"}, {1.05, "1.05"}, {0.5, "0.5000"}, {2.0, "2.00"}}) {
        wc.Brush.Color = wide.FBackColor;
        wc.FillRect({w.Right + 1, y - 12, wide.FBitmap.Width(), y + 12});
        wide.ControlNum(w, y, value, "", true, false);
        wc.Font.SetSize(wide.FScale.XLineFontSize);
        const int width = wc.TextWidth(text);
        EXPECT_GT(wide.Ink({w.Right + 5 + width - 4, y - 12, w.Right + 5 + width, y + 12}), 0) << value;
        EXPECT_EQ(wide.Ink({w.Right + 5 + width + 2, y - 12, wide.FBitmap.Width(), y + 12}), 0) << value;
    }

    for (int i = 0; i < 25; ++i)
        chart.FChartData.Items(i).Visible = false;
    chart.FChartData.Items(0).xx = chart.FChartData.Items(0).xy = 0;
    chart.SPCsize();
    EXPECT_EQ(chart.FChartData.Items(0).xx, 0); // no point was placed
    EXPECT_EQ(chart.Count({x.Left + 1, x.Top + 1, x.Right - 1, x.Bottom - 12}, clBlack), 0);
    EXPECT_EQ(chart.Pixel(ClearColumn(chart, x), chart.FpCL), clBlue);
}

// The multi chart's form of a line label: a number that does not fit is written with an
// exponent, and the label stands 5 pixels above its line whatever its height.
TEST(SpcPaint, ExponentLineLabelsOfTheMultiChart) {
    for (bool exponent : {false, true}) {
        TTestChart chart;
        chart.LoadSubgroups(25, 5);
        chart.bLineLabelsExponent = exponent;
        const TRect &x = chart.FXRect;
        TCanvas &c = chart.FBitmap.Canvas();
        c.Font.SetSize(8);
        const int fits = c.TextWidth("1.23e+07");
        chart.FHistob = true;
        chart.FHRect = {x.Right + 5 + fits + 2, x.Top, chart.FBitmap.Width(), x.Bottom};
        chart.FScale.XLineFontSize = 9;
        const int y = x.Top + 40;
        c.Brush.Color = chart.FBackColor;
        c.FillRect({x.Right + 1, y - 30, chart.FBitmap.Width(), y + 30});
        chart.ControlNum(x, y, 12345678.9, "", true, false);
        // "12345678.90" shrinks point by point; "1.23e+07" fits at 8 points, as drawn here below.
        const int below = y + 60;
        c.FillRect({x.Right + 1, below - 30, chart.FBitmap.Width(), below + 30});
        c.SetBkMode(bkTransparent);
        c.TextOut(x.Right + 5, below - 5, "1.23e+07");
        EXPECT_EQ(chart.Ink({x.Right + 1, y - 30, chart.FBitmap.Width(), y + 30}) ==
                      chart.Ink({x.Right + 1, below - 30, chart.FBitmap.Width(), below + 30}),
                  exponent);

        chart.FHRect = {chart.FBitmap.Width() - 1, x.Top, chart.FBitmap.Width(), x.Bottom};
        chart.FScale.XLineFontSize = 24;
        c.FillRect({x.Right + 1, y - 30, chart.FBitmap.Width(), y + 30});
        chart.ControlNum(x, y, 2.5, "", true, false);
        c.FillRect({x.Right + 1, below - 30, chart.FBitmap.Width(), below + 30});
        c.Font.SetSize(24);
        c.TextOut(x.Right + 5, below - 5, "2.50");
        // The upper half of the glyphs, so that a shift by a row shows.
        EXPECT_GT(chart.Ink({x.Right + 1, y - 30, chart.FBitmap.Width(), y + 30}), 0);
        EXPECT_EQ(chart.Ink({x.Right + 1, y - 30, chart.FBitmap.Width(), y + 8}) ==
                      chart.Ink({x.Right + 1, below - 30, chart.FBitmap.Width(), below + 8}),
                  exponent);
    }
}

TEST(SpcPaint, ThePaintBoxShowsThePageAndTrianglesPointTheirWay) {
    TTestChart chart;
    chart.LoadSubgroups(25, 5);
    TBitmap screen(900, 720);
    chart.PaintBox1Paint(screen.Canvas());
    const TDataRec &r = chart.FChartData.Items(7);
    EXPECT_EQ(screen.Canvas().Pixel(r.xx, r.xy), chart.Pixel(r.xx, r.xy));

    TBitmap b(20, 20);
    TControlChartPaint::DrawSankaku(b.Canvas(), clRed, 0, 0, 0); // down: wide at the top
    EXPECT_EQ(b.Canvas().Pixel(2, 1), clRed);
    EXPECT_EQ(b.Canvas().Pixel(6, 7), clRed);
    EXPECT_EQ(b.Canvas().Pixel(2, 7), clWhite);
    EXPECT_EQ(b.Canvas().Brush.Color, clWhite);                    // restored
    TControlChartPaint::DrawSankaku(b.Canvas(), clBlue, 0, 10, 1); // up: wide at the bottom
    EXPECT_EQ(b.Canvas().Pixel(2, 17), clBlue);
    EXPECT_EQ(b.Canvas().Pixel(2, 11), clWhite);
}

TEST(SpcPaint, LotLabelsWithMeansReadEitherWay) {
    for (bool reverse : {false, true}) {
        TTestChart chart;
        chart.FScale.bXValueVisible = 1;
        chart.FScale.XValueHeight = 40;
        chart.FScale.LotItemHeight = 40;
        chart.FScale.bLotFontReverse = reverse;
        chart.FXRect = {100, 60, 640, 300};
        chart.FRRect = {100, 480, 640, 640};
        chart.LoadLots(10, 5);
        Save(chart, reverse ? "lots-up.png" : "lots-down.png");
        const TRect &x = chart.FXRect;
        // Name and mean under every lot line of the X chart, none beside them.
        for (int k = 1; k <= 10; ++k) {
            int lx = LotGridLineX(x, k, x.Width() / 11.0);
            EXPECT_GT(chart.Ink({lx - 8, x.Bottom + 12, lx + 9, x.Bottom + 100}), 20) << k;
            EXPECT_GT(chart.Ink({lx - 8, x.Bottom + 100, lx + 9, x.Bottom + 170}), 20) << k << " mean";
        }
        EXPECT_EQ(chart.FLastxx, LotGridLineX(x, 10, x.Width() / 11.0) + 1);
    }
}

TEST(SpcPaint, DayStepsOnTheTimeAxis) {
    TTestChart chart;
    chart.FTimeWidth = 864000; // ten days
    chart.FScale.HrOffSet = 8;
    chart.FMaxRow = 5;
    chart.LoadSubgroups(25, 5);
    for (int i = 0; i < 25; ++i)
        chart.FChartData.Items(i).pTime = chart.FMaxTime - 9.5 + i * 9.0 / 24;
    chart.SPCDataCalc();
    Save(chart, "days.png");
    EXPECT_EQ(chart.FXWidth, 172800);
    // Lines at 08:00 of every other day, labelled with that hour.
    TTimeGrid grid = TimeGridLines(chart.FXRect, 5, 540.0 / 5, 172800, 864000, chart.FMaxTime, 8);
    for (const TTimeGridLine &l : grid.Lines) {
        TDateTime eight = std::floor(l.LabelTime) + 8 / 24.0;
        EXPECT_LE(std::abs(l.X - TimeToPixel(chart.FXRect, eight, chart.FMaxTime, 864000)), 1);
        EXPECT_GT(chart.Count({l.X, chart.FXRect.Top + 1, l.X + 1, chart.FXRect.Bottom - 12}, clMedGray), 30);
    }
}
