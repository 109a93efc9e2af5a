/*
 * Paints charts off screen and checks the pixels read back. A typical test sets up pens, adds
 * points at times counted back from the window end E, calls Paint and probes fBmp where Px and Py
 * say the ink must be. Px and Py assume one plot of full height, so the checks in separate bands
 * scan the height or work out their rows themselves. The polyline and marker shape tests draw on
 * bare bitmaps without the fixture. Two tests also copy their picture out when KV_UI_SNAPSHOTS
 * names a folder.
 */
#include "ChartTestEnvironment.h"

#include "platform/ui/Snapshot.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/chart/KvMarkerPainter.h"

#include <QApplication>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

using DrawTest = ChartFixture;

TEST_F(DrawTest, SegmentLandsAtItsComputedPosition) {
    OnePen();
    std::int64_t x1 = E - 500000, x2 = E - 100000;
    Add(1, x1, 50);
    Add(1, x2, 50);
    Paint();
    int X1 = Px(x1), X2 = Px(x2), Y = Py(1, 50);
    // Guards the counts below: on a collapsed plot they would hold with next to no line drawn.
    ASSERT_GT(X2 - X1, 100);
    // A count equal to the distance means no gap in any column. X2 itself is outside the counted
    // range.
    EXPECT_EQ(CountOnRow(Y, X1, X2, clRed), X2 - X1);
    // The rows next to the line must be empty, which fixes its width at one pixel. One column at
    // each end is left out.
    EXPECT_EQ(CountOnRow(Y - 1, X1 + 1, X2 - 1, clRed), 0);
    EXPECT_EQ(CountOnRow(Y + 1, X1 + 1, X2 - 1, clRed), 0);
    // The window's time maps onto the plot from its left to its right edge.
    EXPECT_EQ(Px(E - R), chart->FDrawRect.Left);
    EXPECT_EQ(Px(E), chart->FDrawRect.Right);
}

TEST_F(DrawTest, LineEntersFromBeforeTheWindow) {
    OnePen();
    // One minute left of the window, so the ink from the left edge to the middle can only come
    // from a segment cut at that edge.
    Add(1, E - R - 60000, 50);
    Add(1, E - R / 2, 50);
    Paint();
    int Y = Py(1, 50);
    EXPECT_EQ(CountOnRow(Y, chart->FDrawRect.Left, Px(E - R / 2), clRed), Px(E - R / 2) - chart->FDrawRect.Left);
}

TEST_F(DrawTest, PointFarBeforeTheWindowStillLeadsTheLineIn) {
    OnePen();
    R = 10000;
    // A year is 31,536,000,000 ms, or 3,153,600 windows of ten seconds. On a plot wider than about
    // 681 pixels the point's unclamped pixel position would no longer fit a 32-bit int.
    Add(1, E - 365LL * 86400000, 50);
    Add(1, E - 5000, 50);
    Paint();
    EXPECT_EQ(CountOnRow(Py(1, 50), chart->FDrawRect.Left, Px(E - 5000), clRed), Px(E - 5000) - chart->FDrawRect.Left);
}

TEST_F(DrawTest, NoValueBreaksTheLine) {
    OnePen();
    // Eleven points, one a minute; the sixth is a huge value that the store must turn into
    // KvNoValue.
    for (int k = 0; k <= 10; ++k)
        Add(1, E - R + k * 60000, k == 5 ? 1e300 : 50);
    EXPECT_EQ(chart->SeriesAttribute[1].Data->DataXY[5].y, KvNoValue);
    Paint();
    int Y = Py(1, 50);
    // Both segments that meet the missing point must go, from point 4 to point 6. The count starts
    // one pixel late because point 4 still owns its own pixel.
    EXPECT_EQ(CountOnRow(Y, Px(E - R + 4 * 60000) + 1, Px(E - R + 6 * 60000), clRed), 0);
    EXPECT_GT(CountOnRow(Y, Px(E - R + 1 * 60000), Px(E - R + 3 * 60000), clRed), 50);
    EXPECT_GT(CountOnRow(Y, Px(E - R + 7 * 60000), Px(E - R + 9 * 60000), clRed), 50);
}

TEST_F(DrawTest, HoleLongerThanTheInvalidIntervalBreaksTheLine) {
    OnePen();
    const std::int64_t holeFrom = E - 400000, holeTo = E - 100000; // five minutes
    // A point each 10 seconds, both edges of the hole included.
    for (std::int64_t x = E - R; x <= E; x += 10000)
        if (x <= holeFrom || x >= holeTo)
            Add(1, x, 30);
    const int Y = Py(1, 30);
    // In seconds: 60 lies between the 10 seconds from point to point, which must stay joined, and
    // the 300 seconds of the hole, which must not.
    chart->FInvalidInterval = 60;
    Paint();
    EXPECT_EQ(CountOnRow(Y, Px(holeFrom) + 1, Px(holeTo), clRed), 0);
    EXPECT_GT(CountOnRow(Y, Px(E - R) + 1, Px(holeFrom), clRed), 100);
    // Without an interval the line bridges the hole.
    chart->FInvalidInterval = 0;
    Paint();
    EXPECT_EQ(CountOnRow(Y, Px(holeFrom), Px(holeTo), clRed), Px(holeTo) - Px(holeFrom));
    // With the threshold growing with the window, five weeks make it 3 024 000 ms.
    chart->FInvalidInterval = 60;
    chart->fbInvIntv = true;
    Paint();
    EXPECT_EQ(CountOnRow(Y, Px(holeFrom), Px(holeTo), clRed), 0); // 600 000 / 1000 < 60 000
}

TEST_F(DrawTest, SegmentsTouchingTheHighLimitTakeTheLimitColour) {
    OnePen();
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    // Only the middle point, 90, passes the limit, yet it ends both segments, so both must turn
    // blue. Each is probed halfway between its points.
    sa.HiValue = 80;
    sa.SpColor = clBlue;
    Add(1, E - 500000, 70);
    Add(1, E - 300000, 90);
    Add(1, E - 100000, 70);
    TBitmap &bmp = Paint();
    auto colourAt = [&](std::int64_t x) {
        // The pixel of the line between two points, found on its column.
        int X = Px(x);
        for (int y = chart->FDrawRect.Top; y < chart->FDrawRect.Bottom; ++y) {
            TColor c = bmp.Canvas().Pixel(X, y);
            if (c == clBlue || c == clRed)
                return c;
        }
        // Matches neither colour, so a column without the line fails the expectation.
        return TColor(-1);
    };
    EXPECT_EQ(colourAt(E - 400000), clBlue);
    EXPECT_EQ(colourAt(E - 200000), clBlue);
}

TEST_F(DrawTest, SelectedPenDrawsOnTopInFullColourOthersPale) {
    for (int n = 3; n <= KvPenCount; ++n)
        chart->SeriesAttribute[n].Visible = false;
    // Both pens draw the same level line on the same default scale, so the shared pixel shows
    // which was painted last.
    for (int n = 1; n <= 2; ++n) {
        chart->SeriesAttribute[n].MarkerStyle = mkNone;
        Add(n, E - 500000, 50);
        Add(n, E - 100000, 50);
    }
    chart->SeriesAttribute[1].LineColor = clRed;
    chart->SeriesAttribute[2].LineColor = clBlue;
    chart->UpdateDigitalGrid();
    chart->FGrid->FocusCell(3, 1); // pen 1's row
    Paint();
    int Y = Py(1, 50), X = (Px(E - 500000) + Px(E - 100000)) / 2;
    EXPECT_EQ(chart->fBmp->Canvas().Pixel(X, Y), clRed);
    chart->FGrid->FocusCell(3, 2);
    Paint();
    EXPECT_EQ(chart->fBmp->Canvas().Pixel(X, Y), clBlue);
    // Without a selected pen row, pen 2 is painted after pen 1 and covers it.
    chart->FGrid->FocusCell(3, 3); // the all-pens row: full colour, pen order
    Paint();
    EXPECT_EQ(chart->fBmp->Canvas().Pixel(X, Y), clBlue);
    chart->FGrid->FocusCell(3, 1);
    chart->SeriesAttribute[1].MinValueC = 0;
    // On 0..200 the value 50 falls to a quarter of the height, while Y still marks the old middle,
    // where pen 2 now lies uncovered.
    chart->SeriesAttribute[1].MaxValueC = 200; // moves pen 1 away: pen 2 is seen pale
    Paint();
    // Each channel is halved and lifted by 128: 0 becomes 128 and 255 becomes 126 + 128 = 254, a
    // pale blue of (128, 128, 254).
    TColor pale = RGB(0 * 127 / 256 + 128, 0 * 127 / 256 + 128, 255 * 127 / 256 + 128);
    EXPECT_EQ(chart->fBmp->Canvas().Pixel(X, Y), pale);
    // In separate drawing a selected row dims no pen.
    chart->FSepDraw = true;
    Paint();
    int blue = 0, paleSeen = 0;
    // In their own bands the pens leave row Y, so ten columns are searched over the whole height.
    for (int y = chart->FDrawRect.Top; y < chart->FDrawRect.Bottom; ++y) {
        blue += CountOnRow(y, X - 5, X + 5, clBlue);
        paleSeen += CountOnRow(y, X - 5, X + 5, pale);
    }
    EXPECT_GT(blue, 5);
    EXPECT_EQ(paleSeen, 0);
}

TEST_F(DrawTest, StackedBarsSumTheirValues) {
    for (int n = 4; n <= KvPenCount; ++n)
        chart->SeriesAttribute[n].Visible = false;
    // Index 0 is a filler, so that pen numbers index directly.
    const TColor colours[] = {0, clRed, clLime, clBlue};
    for (int n = 1; n <= 3; ++n) {
        TKvSeriresAttibutes &sa = chart->SeriesAttribute[n];
        sa.MarkerStyle = mkBar;
        sa.FbStacked = true;
        sa.MinValueC = 0;
        sa.MaxValueC = 10;
        sa.LineColor = colours[n];
        sa.fBGWidth = 30;
        // Pen n has the value n, so the stack reaches 1 + 2 + 3 = 6 of the scale's 10.
        Add(n, E - 300000, n);
    }
    // Flat bars have one colour across their face, which the single-pixel probes rely on.
    chart->Fb3DBar = false;
    TBitmap &bmp = Paint();
    // Two pixels into the bar, which starts at the point's time and is 30 seconds wide. Pen 1's
    // scale serves for all three pens, as their limits are equal.
    int X = Px(E - 300000) + 2;
    // From the base up: pen 3 (0..3), pen 2 (3..5), pen 1 (5..6).
    EXPECT_EQ(bmp.Canvas().Pixel(X, (Py(1, 0) + Py(1, 3)) / 2), clBlue);
    EXPECT_EQ(bmp.Canvas().Pixel(X, (Py(1, 3) + Py(1, 5)) / 2), clLime);
    EXPECT_EQ(bmp.Canvas().Pixel(X, (Py(1, 5) + Py(1, 6)) / 2), clRed);
    // Just above the sum the red must have ended; pen 1 drawn on a wrong base would show here.
    EXPECT_NE(bmp.Canvas().Pixel(X, Py(1, 6) - 3), clRed);
}

// A bar narrower than a pixel is drawn one pixel wide; a width of a few pixels takes them.
TEST_F(DrawTest, BarsAreAtLeastOnePixelWide) {
    OnePen();
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    sa.MarkerStyle = mkBar;
    sa.MinValueC = 0;
    sa.MaxValueC = 10;
    chart->Fb3DBar = false;
    Add(1, E - 300000, 5);
    // Width 0 takes the one-pixel minimum; 3 seconds of a 600-second window are 1/200 of the plot
    // width.
    for (int seconds : {0, 3}) {
        sa.fBGWidth = seconds;
        TBitmap &bmp = Paint();
        const int X = Px(E - 300000), Y = (Py(1, 0) + Py(1, 5)) / 2;
        const int wide = std::max(1, SecondsToPixels(chart->FDrawRect, seconds, R));
        EXPECT_EQ(bmp.Canvas().Pixel(X, Y), clRed) << seconds;
        EXPECT_EQ(bmp.Canvas().Pixel(X + wide - 1, Y), clRed) << seconds;
        // Probes one pixel beyond the first column after the bar, which leaves a pixel of
        // tolerance for rounding.
        EXPECT_NE(bmp.Canvas().Pixel(X + wide + 1, Y), clRed) << seconds;
    }
}

TEST_F(DrawTest, TextBandBoxesAlternateColours) {
    OnePen();
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    sa.MinValueC = sa.MaxValueC = 0; // a text pen
    sa.FGrapMode = 1;
    sa.FBitGrapPos = 40;
    sa.FBitGrapHeight = 20;
    sa.LineColor = clYellow;
    chart->fStrList = {"停止", "運転"};
    // The states change at points 2 and 4, which gives one box from point 0 to 2 and a second from
    // 2 to 4.
    const double states[] = {0, 0, 1, 1, 0};
    for (int k = 0; k < 5; ++k)
        Add(1, E - 500000 + k * 100000, states[k]);
    TBitmap &bmp = Paint();
    const TRect &r = chart->FDrawRect;
    // The band starts 40 percent down the plot, rounded to the nearest row. Three rows further
    // down is inside the box.
    int top = static_cast<int>(std::trunc((r.Bottom - r.Top) * 40 / 100.0 + r.Top + 0.5));
    int y = top + 3;
    EXPECT_EQ(bmp.Canvas().Pixel(Px(E - 500000) + 5, y), clYellow);
    // The second box takes the inverted line colour: yellow (255, 255, 0) becomes blue (0, 0,
    // 255).
    EXPECT_EQ(bmp.Canvas().Pixel(Px(E - 300000) + 5, y), clYellow ^ 0xFFFFFF);
    EXPECT_EQ(bmp.Canvas().Pixel(Px(E - 100000) + 5, y), clWhite); // the last point only closes
}

TEST_F(DrawTest, TextBandValuesOfNoIntAreOneUnknownState) {
    OnePen();
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    sa.MinValueC = sa.MaxValueC = 0; // a text pen
    sa.FGrapMode = 1;
    sa.FBitGrapPos = 40;
    sa.FBitGrapHeight = 20;
    sa.LineColor = clYellow;
    chart->fStrList = {"停止", "運転"};
    // None of the three middle values converts to a 32-bit int: one is not a number, one is
    // infinite, and -4.3e9 lies below -2,147,483,648. They must count as one state, even though
    // NaN does not equal itself.
    const double states[] = {0, std::nan(""), -HUGE_VAL, -4.3e9, 1, 1};
    for (int k = 0; k < 6; ++k)
        Add(1, E - 500000 + k * 80000, states[k]);
    TBitmap &bmp = Paint();
    const TRect &r = chart->FDrawRect;
    int top = static_cast<int>(std::trunc((r.Bottom - r.Top) * 40 / 100.0 + r.Top + 0.5));
    int y = top + 3;
    EXPECT_EQ(bmp.Canvas().Pixel(Px(E - 500000) + 5, y), clYellow);
    // The same colour at all three points shows a single box. Were each a state of its own, the
    // colour would flip at the second of them.
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(bmp.Canvas().Pixel(Px(E - 500000 + k * 80000) + 5, y), clYellow ^ 0xFFFFFF) << k;
    // Known again, so the colour flips back to yellow. The last point, also 1, closes this box.
    EXPECT_EQ(bmp.Canvas().Pixel(Px(E - 180000) + 5, y), clYellow);
}

TEST_F(DrawTest, ReadPasswordHidesThePens) {
    OnePen();
    Add(1, E - 500000, 50);
    Add(1, E - 100000, 50);
    // A read password is set but none has been entered yet, so the paint must leave the pen out.
    chart->Frpwd = 1234;
    Paint();
    int Y = Py(1, 50);
    EXPECT_EQ(CountOnRow(Y, Px(E - 500000), Px(E - 100000), clRed), 0);
    KvEnteredReadPassword() = 1234;
    Paint();
    EXPECT_GT(CountOnRow(Y, Px(E - 500000), Px(E - 100000), clRed), 100);
    // The entered password does not belong to the chart, so it is put back for the tests that
    // follow. The checks above are EXPECTs, which let a failing run reach this line.
    KvEnteredReadPassword() = 0;
}

TEST_F(DrawTest, DefaultRangeButtons) {
    // Stops the test on a missing button, which the lines below would dereference.
    ASSERT_NE(chart->m_XRanges[11].button, nullptr);
    // The captions are in the UI's language, as the rest of the button bar.
    EXPECT_EQ(chart->m_XRanges[0].button->Caption(), chart->IsUiEnglish() ? "5 wks" : "５週間");
    EXPECT_EQ(chart->m_XRanges[11].button->Caption(), chart->IsUiEnglish() ? "10 min" : "１０分");
    // In seconds, unlike the chart's range in milliseconds: five weeks are 35 * 86,400 =
    // 3,024,000.
    EXPECT_EQ(chart->m_XRanges[0].seconds, 3024000);
    EXPECT_EQ(chart->m_XRanges[11].seconds, 600);
    EXPECT_TRUE(chart->m_XRanges[11].button->Down());
    EXPECT_FALSE(chart->m_XRanges[10].button->Down());
}

// A day of one-second data on 16 pens, as an operator sees it; the picture goes to
// $KV_UI_SNAPSHOTS for a person to look at.
TEST_F(DrawTest, SixteenPensOfADay) {
    const std::int64_t day = 86400000;
    R = day;
    chart->FXValueRange64 = R;
    chart->FstrCaption = "ライン1 温度・圧力";
    chart->resize(1400, 800);
    QApplication::processEvents();
    for (int n = 1; n <= KvPenCount; ++n) {
        TKvSeriresAttibutes &sa = chart->SeriesAttribute[n];
        sa.MarkerStyle = mkNone;
        // The begin and end marks bracket the bulk load; the x and y given with them are zeros.
        sa.Data->AddXY(0, 0, kvBeginLoad, E, R);
        double phase = n * 0.7, base = 6.0 * n - 2;
        for (int s = 0; s < 86400; ++s) {
            // Each pen swings at most 4 + 1.5 = 5.5 around its own base, and the bases lie 6
            // apart, from 4 for pen 1 to 94 for pen 16.
            double v = base + 4 * std::sin(s / 5400.0 + phase) + 1.5 * std::sin(s / 300.0 * (1 + n % 3));
            if (n == 5 && s > 30000 && s < 33000)
                v = 1e38; // a sensor outage
            sa.Data->AddXY(E - day + s * 1000LL, v, kvAddPoint, E, R);
        }
        sa.Data->AddXY(0, 0, kvEndLoad, E, R);
        // The 86,400 points added must have been thinned to 6,002 or fewer by the end of the load.
        EXPECT_LE(sa.Data->fUsedRec, 6002);
    }
    chart->SeriesAttribute[1].szUnit = "℃";
    chart->FLineCursorPos = 0.25;
    chart->UpdateDigitalGrid();
    Paint();
    TTempFolder folder;
    std::string path = folder.File("KvChart16Pens.png");
    RenderWidgetToPng(chart.get(), path);
    ASSERT_TRUE(std::filesystem::exists(path));
    if (const char *keep = std::getenv("KV_UI_SNAPSHOTS"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / "KvChart16Pens.png",
                                   std::filesystem::copy_options::overwrite_existing);
    // Every pen left ink of its colour on the plot.
    for (int n = 1; n <= KvPenCount; ++n) {
        TColor c = chart->SeriesAttribute[n].LineColor;
        // The search begins at the pen's base level and covers 60 rows each way. It stays near
        // that level because default colours repeat, as with pens 9 and 14.
        int y = Py(n, 6.0 * n - 2);
        bool found = false;
        for (int dy = -60; dy <= 60 && !found; ++dy)
            found = CountOnRow(std::clamp(y + dy, 0, chart->fBmp->Height() - 1), chart->FDrawRect.Left,
                               chart->FDrawRect.Right, c) > 0;
        EXPECT_TRUE(found) << "pen " << n;
    }
}

TEST_F(DrawTest, FastMarkersDrawTheSamePixelsAsDrawMarker) {
    // Covers the eight styles, mkNone included, where both bitmaps must stay untouched.
    for (int style = mkNone; style <= mkBar; ++style)
        for (int size : {0, 1, 3, 5}) {
            TBitmap a(40, 40), b(40, 40);
            // The right edge cuts through the marker at x 20, so the clipping of the direct writes
            // is compared as well.
            a.Canvas().SetClipRect(Rect(0, 0, 22, 40)); // markers cut by a band's clip
            b.Canvas().SetClipRect(Rect(0, 0, 22, 40));
            chart->DrawMarker(a.Canvas(), 20, 20, style, size, clBlue);
            chart->DrawMarker(a.Canvas(), 12, 9, style, size, clRed);
            {
                TKvMarkerPainter fast(b.Canvas(), style, size);
                fast.Draw(20, 20, clBlue);
                // The second colour forces a new stamp within the same painter.
                fast.Draw(12, 9, clRed);
            }
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    ASSERT_EQ(a.Canvas().Pixel(x, y), b.Canvas().Pixel(x, y))
                        << "style " << style << " size " << size << " at " << x << "," << y;
        }
}

namespace {

// Renders the widget and fails if no file appears, also when no snapshot folder is set. The copy
// is made while the temporary folder is still in scope. A failed ASSERT leaves only this helper;
// the calling test goes on.
void KeepPicture(QWidget *widget, const std::string &name) {
    TTempFolder folder;
    std::string path = folder.File(name);
    RenderWidgetToPng(widget, path);
    ASSERT_TRUE(std::filesystem::exists(path));
    if (const char *keep = std::getenv("KV_UI_SNAPSHOTS"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace

// Bars, bands, control lines and captions in separate bands, with the legend below the plot.
TEST_F(DrawTest, MixedPenKindsInSeparateBands) {
    chart->resize(1200, 800);
    chart->FbDegiBottom = true;
    chart->FLegendWidth = 180;
    chart->SetDegiPanel();
    chart->FSepDraw = true;
    chart->FDynamicCaption = true;
    chart->FbSeriesSwitch = true;
    // The state pen's values run from 1 to 3, so the empty first entry is not shown.
    chart->fStrList = {"", "停止", "運転", "異常"};
    for (int n = 7; n <= KvPenCount; ++n)
        chart->SeriesAttribute[n].Visible = false;
    auto &temp = chart->SeriesAttribute[1];
    temp.Caption = "炉内温度";
    temp.szUnit = "℃";
    temp.MinValueC = temp.minValue0 = 0;
    temp.MaxValueC = temp.maxValue0 = 400;
    temp.Zerop = 1;
    // The fourth line is switched off, and its 0 below only fills the array.
    temp.FbControlLine = {true, true, true, false};
    temp.FControlLine = {330, 300, 120, 0};
    temp.LineWidth = 2;
    temp.LineColor = clNavy;
    auto &press = chart->SeriesAttribute[2];
    press.Caption = "圧力";
    // Joins pen 2 to the band of the pen before it; pen 4 does the same with pen 3.
    press.fbSame = true;
    press.LineColor = clTeal;
    press.MarkerStyle = mkNone;
    press.LineStyle = psDash;
    auto &energy = chart->SeriesAttribute[3];
    energy.Caption = "電力量";
    energy.MarkerStyle = mkBar;
    energy.fBGWidth = 40;
    energy.LineColor = clOlive;
    energy.MaxValueC = 50;
    auto &energy2 = chart->SeriesAttribute[4];
    energy2.Caption = "電力量2";
    energy2.fbSame = true;
    energy2.MarkerStyle = mkBar;
    energy2.FbStacked = true;
    energy.FbStacked = true;
    energy2.fBGWidth = 40;
    energy2.LineColor = clMaroon;
    energy2.MaxValueC = 50;
    auto &state = chart->SeriesAttribute[5];
    state.Caption = "運転状態";
    // Equal limits make this a text pen. Pen 6 has the same band mode but keeps its 0..100 limits,
    // which makes it an on/off band.
    state.MinValueC = state.MaxValueC = 0;
    state.FGrapMode = 1;
    state.FBitGrapPos = 20;
    state.FBitGrapHeight = 40;
    state.LineColor = RGB(90, 160, 90);
    auto &door = chart->SeriesAttribute[6];
    door.Caption = "扉開";
    door.FGrapMode = 1;
    door.FBitGrapPos = 30;
    door.FBitGrapHeight = 30;
    door.LineColor = RGB(230, 140, 40);
    for (int s = 0; s <= 600; s += 5) {
        std::int64_t x = E - R + s * 1000LL;
        Add(1, x, 200 + 150 * std::sin(s / 60.0));
        Add(2, x, 50 + 20 * std::cos(s / 45.0));
        // A bar each minute, 40 seconds wide, leaves a gap of 20 seconds. The stacked pair reaches
        // at most 25 + 13 = 38 on its scale of 50.
        if (s % 60 == 0) {
            Add(3, x, 10 + (s / 60) % 4 * 5);
            Add(4, x, 5 + (s / 60) % 3 * 4);
        }
        // The state changes every 150 seconds: 1, 2, 3, then 1 again.
        Add(5, x, 1 + (s / 150) % 3);
        Add(6, x, (s / 40) % 3 == 0 ? 1 : 0);
    }
    chart->FLineCursorPos = 0.3;
    chart->UpdateDigitalGrid();
    QApplication::processEvents();
    Paint();
    KeepPicture(chart.get(), "KvChartMixed.png");
    // The first band holds pens 1 and 2; the control line at 300 °C runs in yellow across it.
    TRect band = chart->FDrawRect;
    // Six visible pens, two of them sharing a band, give the groups 1-2, 3-4, 5 and 6.
    int groups = 4, bandHeight = (band.Bottom - band.Top) / groups;
    // The scale keeps 7 pixels free at the top and bottom of the band. In a band of 150 rows, 136
    // are left, and 300 of 400 lies (int)(136.5 * 0.75) = 102 rows above the lower end, at Top + 7
    // + 136 - 102 = Top + 41.
    int y300 = chart->FDrawRect.Top + 7 + (bandHeight - 14) - static_cast<int>((bandHeight - 14 + 0.5) * 300 / 400.0);
    EXPECT_GT(CountOnRow(y300, chart->FDrawRect.Left, chart->FDrawRect.Right, clYellow), 100);
}

// Dense pens merge straight vertical and horizontal steps into one segment; the picture must
// stay exactly that of the full polyline, dashes included.
TEST(PolylineReductionTest, MergedRunsDrawTheSamePixels) {
    // A fixed seed repeats the same walks on each run with a given C library.
    std::srand(7);
    for (int style : {psSolid, psDash, psDot}) {
        for (int trial = 0; trial < 40; ++trial) {
            std::vector<TPoint> full{{50, 50}}, reduced{{50, 50}};
            for (int i = 0; i < 60; ++i) {
                TPoint p = full.back();
                // Half of the steps are vertical, a third horizontal and the rest free, so
                // straight runs are common but keep being broken. Steps may also turn back on
                // themselves.
                int move = std::rand() % 6;
                if (move < 3)
                    p.Y += (std::rand() % 7) - 3;
                else if (move < 5)
                    p.X += (std::rand() % 5) - 2;
                else
                    p = {p.X + (std::rand() % 5) - 2, p.Y + (std::rand() % 5) - 2};
                // Keeps the walk inside the 100 by 100 bitmaps, so no difference can hide beyond
                // an edge.
                p.X = std::clamp(p.X, 2, 97);
                p.Y = std::clamp(p.Y, 2, 97);
                // A step of length zero, or one undone by the clamp, adds no point to either line.
                if (p == full.back())
                    continue;
                full.push_back(p);
                // An accepted point replaces the end of the last run: after (50,50), (50,53), a
                // further (50,55) leaves (50,50), (50,55). Two stored points are needed before a
                // run has a direction.
                if (reduced.size() >= 2 && KvExtendsStraightRun(reduced[reduced.size() - 2], reduced.back(), p))
                    reduced.back() = p;
                else
                    reduced.push_back(p);
            }
            TBitmap a(100, 100), b(100, 100);
            for (TBitmap *bmp : {&a, &b}) {
                bmp->Canvas().Pen.Style = static_cast<TPenStyle>(style);
                bmp->Canvas().Pen.Color = clBlack;
            }
            // A dash pattern runs on along the line, so a merge that changed the drawn length
            // would shift the dashes after it.
            a.Canvas().Polyline(full);
            b.Canvas().Polyline(reduced);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    ASSERT_EQ(a.Canvas().Pixel(x, y), b.Canvas().Pixel(x, y))
                        << "style " << style << " trial " << trial << " at " << x << "," << y;
        }
    }
}

// Time divisions are dotted columns in the grid colour: they fall on whole local times.
TEST_F(DrawTest, TimeDivisionsFallOnWholeTimes) {
    OnePen();
    // A grid colour that neither the red pen nor the default background shares, so that blue dots
    // can be counted.
    chart->FBkColors[1] = clBlue;
    auto dotsInColumn = [&](int X) {
        int n = 0;
        const TRect &r = chart->FDrawRect;
        for (int y = r.Top + 1; y < r.Bottom; ++y)
            if (chart->fBmp->Canvas().Pixel(X, y) == clBlue)
                ++n;
        return n;
    };
    // Times that must have a division and times that must not. In the first case the window starts
    // on November 14 at noon, so that last excluded time is its left edge.
    struct Case {
        std::int64_t R;
        std::vector<TDateTime> divisions, none;
        TDateTime end = EncodeDate(2026, 12, 19) + 0.5;
    } cases[] = {
        // A five-week window ending Saturday noon: Sundays at midnight, not the Saturdays.
        {35 * 86400000LL,
         {EncodeDate(2026, 12, 13), EncodeDate(2026, 12, 6), EncodeDate(2026, 11, 29), EncodeDate(2026, 11, 15)},
         {EncodeDate(2026, 12, 12), EncodeDate(2026, 12, 19), EncodeDate(2026, 11, 14) + 0.5}},
        // A window that starts on Sunday midnight has its first division on its left edge.
        {35 * 86400000LL, {EncodeDate(2026, 11, 15), EncodeDate(2026, 11, 22)}, {EncodeDate(2026, 11, 16)},
         EncodeDate(2026, 12, 20)},
        // One hour on this plot: every ten minutes from the left edge, not on the five between.
        {3600000,
         {EncodeDate(2026, 12, 19) + EncodeTime(11, 0, 0), EncodeDate(2026, 12, 19) + EncodeTime(11, 10, 0),
          EncodeDate(2026, 12, 19) + EncodeTime(11, 50, 0)},
         {EncodeDate(2026, 12, 19) + EncodeTime(11, 45, 0), EncodeDate(2026, 12, 19) + EncodeTime(11, 5, 0)}},
    };
    for (const Case &c : cases) {
        R = c.R;
        // Moves the fixture's E together with the chart's window end, as Px calculates from E.
        E = chart->FXValueMAX64D = DtToMs(c.end);
        Paint();
        // The baseline: a column without a division still meets the horizontal grid lines. A
        // division must add more than 20 dots to it, and an excluded time none.
        int row = dotsInColumn(chart->FDrawRect.Left + 2); // horizontal grid lines only
        for (TDateTime d : c.divisions)
            EXPECT_GT(dotsInColumn(Px(DtToMs(d))), row + 20) << R << " " << d;
        for (TDateTime d : c.none)
            EXPECT_LE(dotsInColumn(Px(DtToMs(d))), row) << R << " " << d;
    }
}

// The value grid lines follow the scale the axis labels: the selected pen's, the pens' common
// scale, or percent when the pens' scales differ and no pen row is selected.
TEST_F(DrawTest, ValueAxisScaleFollowsTheSelectionAndThePens) {
    OnePen();
    chart->FBkColors[1] = clBlue;
    chart->SeriesAttribute[2].Visible = true;
    chart->SeriesAttribute[1].MinValueC = 0;
    chart->SeriesAttribute[1].MaxValueC = 7;
    auto lineAt = [&](double fraction) {
        const TRect &r = chart->FDrawRect;
        // The row at this fraction of the height, measured from the bottom and rounded to the
        // nearest.
        int y = static_cast<int>(std::trunc(r.Bottom - (r.Bottom - r.Top) * fraction + 0.5));
        // Grid lines may be dotted, so a quarter of the width is enough to count as a line.
        return CountOnRow(y, r.Left + 1, r.Right, clBlue) > (r.Right - r.Left) / 4;
    };
    struct Case {
        double max2;
        int selectedRow; // 0: the grid's last row, no pen row
        bool sevenths;   // lines at 1/7 (the 0..7 scale) or at tenths (0..100 or percent)
        double min2 = 0;
    } cases[] = {
        {7, 0, true},    // a common scale
        {100, 0, false}, // scales differ: percent
        {100, 1, true},  // pen 1's row
        {100, 2, false}, // pen 2's row
        {7, 0, false, -7}, // the same top over another span: percent
    };
    for (const Case &c : cases) {
        chart->SeriesAttribute[2].MaxValueC = c.max2;
        chart->SeriesAttribute[2].MinValueC = c.min2;
        chart->UpdateDigitalGrid();
        // Row 0 in a case stands for the last row, the one for all pens.
        int row = c.selectedRow ? c.selectedRow : chart->FGrid->RowCount() - 1;
        chart->FGrid->FocusCell(1, row);
        Paint();
        // The two probes exclude each other: on 0..7 a line at one seventh is the value 1, while a
        // tenth is 0.7 and has none; on tenths, one seventh falls between two lines.
        EXPECT_EQ(lineAt(1.0 / 7), c.sevenths) << c.max2 << " row " << c.selectedRow;
        EXPECT_EQ(lineAt(0.1), !c.sevenths) << c.max2 << " row " << c.selectedRow;
    }
}

// Switched-on control lines recolour a segment by its point's value; a later test wins.
TEST_F(DrawTest, ControlLinesRecolourSegmentsInFullColour) {
    OnePen();
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    // The first two act on values at or above them, the last two on values at or below. Each takes
    // the colour of the same index in FSpColors.
    sa.FControlLine = {90, 80, 20, 10};
    chart->FSpColors = {clFuchsia, clLime, clAqua, clBlue};
    // Where two lines apply, the outer one wins: 90 passes both 80 and 90 and takes the colour of
    // 90, and 10 takes that of 10 over 20. A switched-off line drops out, so 5 without the last
    // line falls back to the colour of 20.
    struct Case {
        double v;
        std::array<bool, 4> on;
        TColor expected;
    } cases[] = {
        {50, {true, true, true, true}, clRed},
        {80, {true, true, true, true}, clLime},   // at the line
        {79.5, {true, true, true, true}, clRed},
        {90, {true, true, true, true}, clFuchsia}, // above both high lines: the later test
        {95, {true, false, true, true}, clFuchsia},
        {95, {false, true, true, true}, clLime},
        {95, {false, false, true, true}, clRed},
        {20, {true, true, true, true}, clAqua},
        {20.5, {true, true, true, true}, clRed},
        {10, {true, true, true, true}, clBlue},
        {5, {true, true, true, false}, clAqua},
    };
    for (const Case &c : cases) {
        // Drops the points of the previous case, which would otherwise stay in the plot.
        sa.Data->Clear();
        sa.FbControlLine = c.on;
        // Two equal values give a level segment, so the probe halfway along it lies on row Py(1,
        // v).
        Add(1, E - 500000, c.v);
        Add(1, E - 100000, c.v);
        Paint();
        EXPECT_EQ(chart->fBmp->Canvas().Pixel(Px(E - 300000), Py(1, c.v)), c.expected) << c.v;
    }
}

// An on/off band draws a box from the first point that is on to the first that is off.
TEST_F(DrawTest, OnOffBandBoxesRunsOfPointsThatAreOn) {
    OnePen();
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    sa.FGrapMode = 1;
    sa.FBitGrapPos = 40;
    sa.FBitGrapHeight = 20;
    sa.LineColor = clGreen;
    // Any of the non-zero values 1, 2 and 5 is on, but 1e38 counts as no value. The boxes run from
    // point 1 to 3 and from point 5 to 7.
    const double values[] = {0, 1, 2, 0, 1e38, 5, 5, 0};
    for (int k = 0; k < 8; ++k)
        Add(1, E - 550000 + k * 60000, values[k]);
    TBitmap &bmp = Paint();
    const TRect &r = chart->FDrawRect;
    int y = static_cast<int>(std::trunc((r.Bottom - r.Top) * 40 / 100.0 + r.Top + 0.5)) + 3;
    // Probes five pixels after point k, so it shows the state that begins there.
    auto at = [&](int k) { return bmp.Canvas().Pixel(Px(E - 550000 + k * 60000) + 5, y); };
    EXPECT_NE(at(0), clGreen);
    EXPECT_EQ(at(1), clGreen);
    EXPECT_EQ(at(2), clGreen);
    EXPECT_NE(at(3), clGreen); // off
    EXPECT_NE(at(4), clGreen); // no value is off
    EXPECT_EQ(at(5), clGreen);
    EXPECT_EQ(at(6), clGreen);
    EXPECT_NE(at(7), clGreen);
}

// A marker on the x of the one before is left out only within 2 pixels of it.
TEST_F(DrawTest, MarkersOnTheSameColumnSkipNearDuplicates) {
    OnePen();
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    sa.MarkerStyle = mkRect;
    sa.MarkerSize = 1; // 3 by 3 pixels
    const std::int64_t x = E - 300000;
    // Painted empty first, so that the plot rectangle behind Py is that of a finished paint.
    Paint();
    const int Y0 = Py(1, 50);
    for (int dy : {2, 3}) {
        double v = 50;
        // Raises the value in small steps until its pixel lies exactly dy rows higher; the
        // assertion below catches a row that was jumped over.
        while (Py(1, v) > Y0 - dy)
            v += 0.01;
        ASSERT_EQ(Py(1, v), Y0 - dy);
        sa.Data->Clear();
        Add(1, x, 50);
        Add(1, x + 1, 1e38); // a gap between: no line joins the two
        Add(1, x + 2, v);
        Paint();
        // The points are 2 ms apart in a window of 600,000 ms, so they must share a column for the
        // rule to apply.
        ASSERT_EQ(Px(x), Px(x + 2));
        EXPECT_EQ(chart->fBmp->Canvas().Pixel(Px(x), Y0), clRed);
        // The top row of the second 3 by 3 marker, which the first one does not reach: it covers
        // only Y0 - 1 to Y0 + 1. Red here means the second was drawn, expected for a distance of 3
        // but not of 2.
        EXPECT_EQ(chart->fBmp->Canvas().Pixel(Px(x), Y0 - dy - 1) == clRed, dy > 2) << dy;
    }
}

TEST(MarkerShapeTest, SmallestMarkersKeepTheirPixels) {
    // The number of red pixels per shape. A square of size s has (2s + 1) squared, so 1 and 9; a
    // plus has 4s + 1, so 1 and 5. mkNone draws nothing at any size.
    struct Case {
        int style, size, pixels;
    } cases[] = {
        {mkRect, 0, 1}, {mkRect, 1, 9}, {mkPlus, 0, 1}, {mkPlus, 1, 5}, {mkCross, 0, 2}, {mkBar, 0, 72}, {mkNone, 3, 0},
    };
    for (const Case &k : cases) {
        TBitmap bmp(20, 20);
        bmp.Canvas().Brush.Color = clWhite;
        // A known white ground, so that the red counted comes from the marker alone.
        bmp.Canvas().FillRect(Rect(0, 0, 20, 20));
        TKvChart::DrawMarker(bmp.Canvas(), 10, 10, k.style, k.size, clRed);
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                n += bmp.Canvas().Pixel(x, y) == clRed;
        EXPECT_EQ(n, k.pixels) << k.style << " size " << k.size;
    }
}
