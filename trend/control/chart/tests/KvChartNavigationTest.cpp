/*
 * Drives a chart through its button, mouse and menu handlers and reads the outcome from its
 * fields. A time window is an end, FXValueMAX64D, and a width, FXValueRange64, both in
 * milliseconds; in comparison mode FXValueMAX64U is the end of the upper window. E and R are the
 * end and width the window has when a test begins, here 12:00 on 19 December 2026 and ten minutes.
 * Lambdas put into the chart's hooks answer for dialogs and record loads. Tests that work in
 * pixels paint first, because they take the plot's edges from FDrawRect, and many steps build on
 * the state the step before has left.
 */
#include "ChartTestEnvironment.h"

#include "trend/control/chart/KvDegital.h"
#include "trend/control/chart/KvGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

using NavigationTest = ChartFixture;

namespace {

// Gives a time on 19 December 2026, the day of E, so limits and window ends can be written as
// clock times.
std::int64_t At(int h, int m) {
    return DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(h, m, 0));
}

} // namespace

// The cursor position is a fraction of the width counted back from the right edge. At 0.5 of ten
// minutes the cursor stands at 11:55; with the one-hour width it must stay there, so the end moves
// to 11:55 + 30 min = 12:25.
TEST_F(NavigationTest, RangeButtonKeepsTheTimeUnderTheCursor) {
    chart->FLineCursorPos = 0.5;
    const std::int64_t before = chart->CursorTime(chart->FXValueMAX64D);
    TSpeedButton *hour = chart->m_XRanges[9].button;
    hour->SetDown(true);
    chart->RangeButtonClick(hour);
    EXPECT_EQ(chart->FTBDefault, 9);
    EXPECT_EQ(chart->FXValueRange64, 3600000);
    EXPECT_EQ(chart->CursorTime(chart->FXValueMAX64D), before);
    EXPECT_EQ(chart->FXValueMAX64D, before + 1800000);
}

TEST_F(NavigationTest, AWidthOfNoDaysOrPastTheCalendarIsRefused) {
    // NaN compares false with every number, so a check such as days <= 0 alone would let it
    // through. The width is set again on each pass, so one accepted value cannot affect the next
    // row.
    for (double days : {0.0, -1.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 3652060.0}) {
        chart->FXValueRange64 = 10000;
        chart->SetXValueRange(days);
        EXPECT_EQ(chart->FXValueRange64, 10000) << days;
    }
    chart->SetXValueRange(0.5);
    EXPECT_EQ(chart->FXValueRange64, 43200000);
}

// Tags 1 and 2 move back by a half and a quarter of the width, 4 and 3 forward by the same parts.
// Each click starts where the last one ended: E - 2500, then + 5000 gives E + 2500.
TEST_F(NavigationTest, MoveButtonsShiftByPartsOfTheWidth) {
    chart->FXValueRange64 = 10000;
    chart->MoveButtonClick(2);
    EXPECT_EQ(chart->FXValueMAX64D, E - 2500);
    chart->MoveButtonClick(4);
    EXPECT_EQ(chart->FXValueMAX64D, E + 2500);
    chart->MoveButtonClick(1);
    EXPECT_EQ(chart->FXValueMAX64D, E - 2500);
    chart->MoveButtonClick(3);
    EXPECT_EQ(chart->FXValueMAX64D, E);
}

TEST_F(NavigationTest, EveryMoveReloadsThroughOnSetData) {
    TDateTime from = 0, to = 0;
    int calls = 0;
    chart->FOnSetData = [&](TKvChart *, TDateTime f, TDateTime t) {
        from = f;
        to = t;
        ++calls;
    };
    chart->MoveButtonClick(4);
    // One click must ask for data exactly once, and with the window after the move: 11:55 to
    // 12:05, not the old 11:50 to 12:00.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DtToMs(to), E + R / 2);
    EXPECT_EQ(DtToMs(from), E + R / 2 - R);
}

// The hook's return value decides what the picked time becomes: 2 makes it the left edge, so 08:00
// gives a window ending at 08:10, 1 makes it the end, and 0 leaves the window alone.
TEST_F(NavigationTest, DateJumpAnswersPlaceTheWindow) {
    const TDateTime picked = EncodeDate(2026, 12, 1) + EncodeTime(8, 0, 0);
    int answer = 2;
    chart->FHooks.PickDateTime = [&](TKvChart &, TDateTime &d) {
        d = picked;
        return answer;
    };
    chart->MoveButtonClick(0);
    EXPECT_EQ(chart->FXValueMAX64D - chart->FXValueRange64, DtToMs(picked)); // the left edge
    answer = 1;
    chart->MoveButtonClick(0);
    EXPECT_EQ(chart->FXValueMAX64D, DtToMs(picked));
    answer = 0;
    // The end is moved away from the picked time first. The hook still writes that time into d, so
    // a jump made in spite of the answer 0 would show.
    chart->FXValueMAX64D = E;
    chart->MoveButtonClick(0);
    EXPECT_EQ(chart->FXValueMAX64D, E);
}

// With limits of 08:00 and 09:00 and a ten-minute width, the end may lie from 08:10, where the
// left edge meets the lower limit, to 09:00. Half a width is five minutes: 08:12 back gives 08:07
// and is raised to 08:10.
TEST_F(NavigationTest, LoadedCsvLimitsStopTheWindow) {
    chart->fXLimMin64 = At(8, 0);
    chart->fXLimMax64 = At(9, 0);
    chart->FXValueRange64 = 600000;
    chart->FXValueMAX64D = At(8, 55);
    chart->MoveButtonClick(4);
    EXPECT_EQ(chart->FXValueMAX64D, At(9, 0));
    chart->FXValueMAX64D = At(8, 12);
    chart->MoveButtonClick(1);
    EXPECT_EQ(chart->FXValueMAX64D, At(8, 10));
    // The limits on both sides of each end: a move that lands on the limit, or before it, stays.
    struct Case {
        std::int64_t from;
        int tag;
        std::int64_t to;
    } cases[] = {
        {At(8, 55) + 1, 4, At(9, 0)},          // lands 1 ms past 09:00
        {At(8, 55) - 1, 4, At(9, 0) - 1},      // 1 ms before it stays
        {At(8, 55), 3, At(8, 57) + 30000},
        {At(8, 15) - 1, 1, At(8, 10)},         // 1 ms before the earliest end
        {At(8, 15) + 1, 1, At(8, 10) + 1},     // 1 ms after it stays
        {At(8, 15), 1, At(8, 10)},             // exactly on it
        {At(8, 20), 2, At(8, 17) + 30000},
        {At(9, 30), 2, At(9, 27) + 30000},   // moving back from beyond the end is not lowered
    };
    for (const Case &c : cases) {
        chart->FXValueMAX64D = c.from;
        chart->MoveButtonClick(c.tag);
        EXPECT_EQ(chart->FXValueMAX64D, c.to) << c.from << " tag " << c.tag;
    }
    // One limit alone is no limit.
    chart->fXLimMin64 = 0;
    chart->FXValueMAX64D = At(8, 55);
    chart->MoveButtonClick(4);
    EXPECT_EQ(chart->FXValueMAX64D, At(9, 0) + 0);
    // The step before ends at 09:00 with or without a limit. This one goes past it to 09:03 and so
    // proves that fXLimMax64 alone stops nothing.
    chart->FXValueMAX64D = At(8, 58);
    chart->MoveButtonClick(4);
    EXPECT_EQ(chart->FXValueMAX64D, At(9, 3));
}

TEST_F(NavigationTest, ComparisonJumpGivesBothWindowsOneEnd) {
    chart->FbDiffTime = true;
    chart->FXValueMAX64U = E - 86400000;
    // Button 2 makes a move apply to both windows. They start a day apart, so equal ends
    // afterwards can only come from the jump.
    chart->fXDiffBtn[2]->SetDown(true);
    const TDateTime picked = EncodeDate(2026, 12, 2);
    chart->FHooks.PickDateTime = [&](TKvChart &, TDateTime &d) {
        d = picked;
        return 1;
    };
    std::vector<int> modes;
    chart->FHooks.LoadHistory = [&](TKvChart &, int mode) { modes.push_back(mode); };
    chart->MoveButtonClick(0);
    EXPECT_EQ(chart->FXValueMAX64D, DtToMs(picked));
    EXPECT_EQ(chart->FXValueMAX64U, DtToMs(picked));
    // Each window is loaded by a call of its own, and the order, 1 before 2, is part of what is
    // checked.
    EXPECT_EQ(modes, (std::vector<int>{1, 2}));
    // The upper button moves only the upper window.
    chart->fXDiffBtn[1]->SetDown(true);
    chart->MoveButtonClick(4);
    EXPECT_EQ(chart->FXValueMAX64D, DtToMs(picked));
    EXPECT_EQ(chart->FXValueMAX64U, DtToMs(picked) + R / 2);
}

TEST_F(NavigationTest, ButtonStringsParse) {
    // Widths are given in seconds. Text without a semicolon at the end still counts, and buttons
    // that the list does not reach get their built-in width, such as 1209600 for button 1.
    chart->SetTBRange("60");
    EXPECT_EQ(chart->m_BtRange[0], 60);
    EXPECT_EQ(chart->m_BtRange[1], 1209600);
    chart->SetTBRange("abc;120;");
    // A part that is no number brings back the built-in 600; the 60 set above is not kept.
    EXPECT_EQ(chart->m_BtRange[0], 600);
    EXPECT_EQ(chart->m_BtRange[1], 120);
    EXPECT_EQ(chart->FXValueRange64, R); // the width stays until a button is pressed
    chart->SetTBVisible("1;0;x;");
    EXPECT_TRUE(chart->m_BtVisible[0]);
    EXPECT_FALSE(chart->m_BtVisible[1]);
    // Only 1 shows a button: 0 and unreadable text both hide it, while a button the list leaves
    // out stays visible.
    EXPECT_FALSE(chart->m_BtVisible[2]);
    EXPECT_TRUE(chart->m_BtVisible[3]);
    chart->SetTBCaption("A;B");
    EXPECT_EQ(chart->m_XRanges[1].button->Caption(), "B");
    chart->SetTBCaption("Z"); // one character changes nothing
    EXPECT_EQ(chart->m_BTcaption[0], "A");
    chart->SetTBDefault(12);
    EXPECT_EQ(chart->FTBDefault, 11);
    // Unlike SetTBRange, choosing a default applies its width at once: button 1 was set to 120
    // seconds above, hence 120000 ms. An index past the last button, such as 12, is lowered to 11.
    chart->SetTBDefault(1);
    EXPECT_EQ(chart->FXValueRange64, 120000);
    EXPECT_TRUE(chart->m_XRanges[1].button->Down());
}

TEST_F(NavigationTest, XValuePropertiesDropMilliseconds) {
    chart->SetXValueRange(1.0 / 24);
    EXPECT_EQ(chart->FXValueRange64, 3600000);
    chart->SetXValueRange(0);
    EXPECT_EQ(chart->FXValueRange64, 3600000);
    chart->SetXValueMax(EncodeDate(2026, 1, 2) + EncodeTime(3, 4, 5, 600));
    // The time is rounded to the nearest second, not cut off: 5.600 seconds become 6.
    EXPECT_EQ(chart->FXValueMAX64D, DtToMs(EncodeDate(2026, 1, 2) + EncodeTime(3, 4, 6)));
}

class ZoomTest : public ChartFixture {
protected:
    // Plays a whole drag at mid-height of the plot, from press to release. It paints first so that
    // the plot's edges fit the current window, and sets fbZoom on every call so that no drag
    // depends on what the last one left. fromX may lie right of toX.
    void Drag(int fromX, int toX) {
        chart->fbZoom = true;
        chart->PaintGraph(nullptr);
        int y = (chart->FDrawRect.Top + chart->FDrawRect.Bottom) / 2;
        chart->PlotMouseDown(mbLeft, ssLeft, fromX, y);
        chart->PlotMouseMove(ssLeft, toX, y);
        chart->PlotMouseUp(mbLeft, 0, toX, y);
    }
};

TEST_F(ZoomTest, ShortDragDoesNotZoom) {
    chart->PaintGraph(nullptr);
    int x = chart->FDrawRect.Left + 100;
    Drag(x, x + 8);
    EXPECT_EQ(chart->FXValueRange64, R);
    EXPECT_EQ(chart->FXValueMAX64D, E);
    // Ten pixels are still too few, eleven zoom; a band leftward counts alike.
    Drag(x + 10, x);
    EXPECT_EQ(chart->FXValueRange64, R);
    Drag(x, x + 11);
    EXPECT_LT(chart->FXValueRange64, R);
    EXPECT_GT(chart->FXValueRange64, 100);
    // A band that would give a window of 100 ms or less leaves the window.
    chart->FXValueRange64 = 1000;
    chart->FXValueMAX64D = E;
    Drag(x, x + 11);
    EXPECT_EQ(chart->FXValueRange64, 1000);
    EXPECT_EQ(chart->FXValueMAX64D, E);
}

TEST_F(ZoomTest, DragZoomsToTheBandAndMovesTheCursorToTheRight) {
    chart->PaintGraph(nullptr);
    const TRect r = chart->FDrawRect;
    int left = r.Left + (r.Right - r.Left) / 4, right = r.Left + (r.Right - r.Left) / 2;
    chart->FLineCursorPos = 0.7;
    Drag(left, right);
    // Both fractions count from the right edge. A band from a quarter to the middle of the plot
    // gives about 0.75 and 0.5, so the window ends near E - 300000 and is near 450000 - 300000 =
    // 150000 ms wide.
    double fl = double(r.Right - left) / (r.Right - r.Left), fr = double(r.Right - right) / (r.Right - r.Left);
    EXPECT_EQ(chart->FXValueMAX64D, E - static_cast<std::int64_t>(fr * R));
    // Each edge is cut to whole milliseconds before subtracting. Casting (fl - fr) * R once could
    // differ by a millisecond.
    EXPECT_EQ(chart->FXValueRange64, static_cast<std::int64_t>(fl * R) - static_cast<std::int64_t>(fr * R));
    EXPECT_EQ(chart->FLineCursorPos, 0);
    // A dragged width belongs to none of the range buttons, so none may stay pressed.
    for (auto &range : chart->m_XRanges)
        EXPECT_FALSE(range.button->Down());
}

using CursorTest = ChartFixture;

// The position runs from 0 at the right edge to 1 at the left edge, both included. A value
// outside, or NaN, leaves the old position.
TEST_F(CursorTest, PositionOutsideTheRangeIsIgnored) {
    chart->SetLineCursorPos(1.5);
    EXPECT_EQ(chart->FLineCursorPos, 0);
    chart->SetLineCursorPos(std::nan(""));
    EXPECT_EQ(chart->FLineCursorPos, 0);
    chart->SetLineCursorPos(1.0);
    EXPECT_EQ(chart->FLineCursorPos, 1.0);
}

TEST_F(CursorTest, ReleaseNearThePlotPlacesTheCursor) {
    chart->PaintGraph(nullptr);
    const TRect r = chart->FDrawRect;
    int mid = (r.Left + r.Right) / 2;
    chart->PlotMouseUp(mbLeft, 0, mid, r.Bottom + 25);
    EXPECT_EQ(chart->FLineCursorPos, 0);
    chart->PlotMouseUp(mbLeft, 0, mid, r.Bottom + 15);
    EXPECT_DOUBLE_EQ(chart->FLineCursorPos, double(r.Right - mid) / (r.Right - r.Left));
    // Twenty pixels above or below the plot still count; one more does not.
    const int quarter = r.Left + (r.Right - r.Left) / 4, threeQuarters = r.Right - (r.Right - r.Left) / 4;
    const struct {
        int X, Y;
        bool Moves;
    } edges[] = {{quarter, r.Bottom + 21, false},
                 {quarter, r.Bottom + 20, true},
                 {threeQuarters, r.Top - 21, false},
                 {threeQuarters, r.Top - 20, true}};
    for (const auto &e : edges) {
        const double before = chart->FLineCursorPos;
        chart->PlotMouseUp(mbLeft, 0, e.X, e.Y);
        const double placed = double(r.Right - e.X) / (r.Right - r.Left);
        EXPECT_DOUBLE_EQ(chart->FLineCursorPos, e.Moves ? placed : before) << e.Y;
    }
    // With the cursor fixed, a release does not just get ignored: the position, about 0.25 after
    // the last row, goes back to 0.
    chart->fbLineCurFix = true;
    chart->PlotMouseUp(mbLeft, 0, r.Left + 10, r.Top);
    EXPECT_EQ(chart->FLineCursorPos, 0);
}

// The argument of SetLC64 picks the direction: 0 takes the nearest point, 1 the next later and -1
// the next earlier one. A snap writes both the point's time and the matching position, 300 s of
// 600 s being 0.5.
TEST_F(CursorTest, SnapsToDataPoints) {
    OnePen();
    chart->fbFitLC = true;
    for (int k = 0; k <= 10; ++k)
        Add(1, E - R + k * 60000, k);
    chart->FLineCursorPos = 0.52; // 312 s before the end: the point 300 s before is nearest
    EXPECT_TRUE(chart->SetLC64(0));
    EXPECT_EQ(chart->FLineCursorI64, E - 300000);
    EXPECT_DOUBLE_EQ(chart->FLineCursorPos, 0.5);
    EXPECT_TRUE(chart->SetLC64(1));
    EXPECT_EQ(chart->FLineCursorI64, E - 240000);
    EXPECT_TRUE(chart->SetLC64(-1));
    EXPECT_EQ(chart->FLineCursorI64, E - 300000);
    // A point on the window's left edge is taken; one left of the window is not.
    Add(1, E - R - 60000, -1);
    // Position 0.95 is 570 s before the end. The next earlier point is at 600 s, right on the
    // edge, and gives 1.0; the one after that is at 660 s and lies outside the window.
    chart->FLineCursorPos = 0.95;
    chart->FLineCursorI64 = -1;
    EXPECT_TRUE(chart->SetLC64(-1));
    EXPECT_EQ(chart->FLineCursorI64, E - R);
    EXPECT_EQ(chart->FLineCursorPos, 1.0);
    EXPECT_TRUE(chart->SetLC64(-1));
    // When no point is found, the time becomes -1 and the position is kept. The result is still
    // true: it tells that snapping is on, not that a point was hit.
    EXPECT_EQ(chart->FLineCursorI64, -1);
    EXPECT_EQ(chart->FLineCursorPos, 1.0);
    // Nothing after the last point: the position stays.
    chart->FLineCursorPos = 0;
    chart->FLineCursorI64 = -1;
    EXPECT_TRUE(chart->SetLC64(1));
    EXPECT_EQ(chart->FLineCursorI64, -1);
    EXPECT_EQ(chart->FLineCursorPos, 0);
    // A point right of the window is not taken either.
    Add(1, E + 60000, 11);
    EXPECT_TRUE(chart->SetLC64(1));
    EXPECT_EQ(chart->FLineCursorI64, -1);
    EXPECT_EQ(chart->FLineCursorPos, 0);
    chart->fbFitLC = false;
    EXPECT_FALSE(chart->SetLC64(0));
    // Comparison mode does not snap either.
    chart->fbFitLC = true;
    chart->FbDiffTime = true;
    chart->FLineCursorPos = 0.52;
    EXPECT_FALSE(chart->SetLC64(0));
    EXPECT_EQ(chart->FLineCursorI64, -1);
    EXPECT_EQ(chart->FLineCursorPos, 0.52);
    chart->FbDiffTime = false;
}

TEST_F(CursorTest, NearestSnapStopsAfterAPenThatRunsAwayFromTheCursor) {
    // Only pens 1 and 2 stay visible, so the order in which they are searched decides the outcome.
    for (int n = 3; n <= KvPenCount; ++n)
        chart->SeriesAttribute[n].Visible = false;
    chart->fbFitLC = true;
    chart->FLineCursorPos = 0.5;
    const std::int64_t C = E - R / 2;
    // Pen 1's last point as far as its first still lets pen 2's nearer point win; one farther does not.
    const struct {
        // At 10001 pen 1 ends farther from the cursor than it began, 10001 against 10000, and the
        // search stops there. Pen 2 is not reached, so C - 10000 wins although pen 2 has a point
        // exactly at C.
        std::int64_t LastOffset, Snapped;
    } cases[] = {{10000, C}, {10001, C - 10000}};
    for (const auto &c : cases) {
        chart->SeriesAttribute[1].Data->Clear();
        chart->SeriesAttribute[2].Data->Clear();
        chart->FLineCursorPos = 0.5;
        Add(1, C - 10000, 1);
        Add(1, C + c.LastOffset, 1);
        Add(2, C, 2);
        Add(2, C + 60000, 2);
        EXPECT_TRUE(chart->SetLC64(0));
        EXPECT_EQ(chart->FLineCursorI64, c.Snapped) << c.LastOffset;
    }
}

TEST(DegitalTest, ATimeAsFarBackAsTheFarthestOfThirtyTwoColumnsEndsTheWalk) {
    TDegital columns;
    // Fills all 32 columns with offsets 0 to 31 behind the reference 1000. Add returns false as
    // long as going further back can still bring a nearer column.
    for (int k = 0; k < KvDegitalColumns; ++k)
        EXPECT_FALSE(columns.Add(1000 - k, 1000, 1, k));
    // Pen 2 against a later reference (the upper window): offset 31 ties the farthest, 30 enters.
    EXPECT_TRUE(columns.Add(2000 - 31, 2000, 2, 99));
    EXPECT_EQ(columns.fList.back()->x, 1000 - 31);
    EXPECT_FALSE(columns.Add(2000 - 30, 2000, 2, 98));
    // Columns are ordered by their distance from their own reference, not by time. That is why
    // 1970, 30 behind 2000, is last although it is the later time; the column at 969, with offset
    // 31, had to leave.
    EXPECT_EQ(columns.fList.back()->x, 2000 - 30);
    // A column holds one value per pen, at index pen - 1. Pen 1 has no point at this time, so its
    // place keeps KvDegitalNone.
    EXPECT_EQ(columns.fList.back()->dt[1], 98);
    EXPECT_EQ(columns.fList.back()->dt[0], KvDegitalNone);
}

TEST_F(CursorTest, NumberPenValuesAtTheGapLimitLeaveTheCellBlank) {
    OnePen();
    chart->SeriesAttribute[1].Zerop = 0;
    const struct {
        double Value;
        bool Shown;
    } cases[] = {{std::nextafter(KvGapLimit, 0.0), true}, {KvGapLimit, false}, {1e200, false}};
    // The limit itself already counts as a gap; nextafter gives the largest double below it, which
    // is still shown. A blank cell is stored as 1e200 in FDegitalTrend0, whatever value the point
    // had.
    for (const auto &c : cases) {
        chart->SeriesAttribute[1].Data->Clear();
        Add(1, E - 1000, c.Value);
        chart->UpdateDigitalGrid();
        EXPECT_EQ(chart->FGrid->Cells(3, 1).empty(), !c.Shown) << c.Value;
        EXPECT_EQ(chart->FDegitalTrend0[1][0], c.Shown ? c.Value : 1e200) << c.Value;
    }
}

TEST_F(CursorTest, DigitalGridCollectsTheNearestColumns) {
    for (int n = 4; n <= KvPenCount; ++n)
        chart->SeriesAttribute[n].Visible = false;
    // Pens 1 and 2 share 20 times and pen 3 adds 20 of its own, so 40 times compete for 32
    // columns.
    for (int k = 0; k < 20; ++k) {
        Add(1, E - k * 1000, 100 + k);
        Add(2, E - k * 1000, 200 + k);
        Add(3, E - k * 1000 - 500, 300 + k); // its own times, half a second earlier
    }
    chart->SeriesAttribute[3].Zerop = 1;
    chart->UpdateDigitalGrid();
    TKvGrid &grid = *chart->FGrid;
    // Five rows are the heading, three visible pens and the row that selects all axes.
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.Cells(2, 4), "全軸選択");
    EXPECT_EQ(grid.Cells(3, 0), "12/19\r12:00:00");
    EXPECT_EQ(grid.Cells(3, 1), "100");
    EXPECT_EQ(grid.Cells(3, 2), "200");
    EXPECT_EQ(grid.Cells(3, 3), "");
    // The heading gets a third line with the milliseconds only when they are not zero; compare the
    // column at 12:00:00.
    EXPECT_EQ(grid.Cells(4, 0), "12/19\r11:59:59\r500");
    EXPECT_EQ(grid.Cells(4, 3), "300.0");
    EXPECT_EQ(chart->FDegitalTrendT[1], E);
    EXPECT_EQ(chart->FDegitalTrendT[2], E - 500);
    EXPECT_EQ(chart->FDegitalTrend0[1][0], 100);
    // 32 columns in all, the nearest kept.
    EXPECT_EQ(chart->FDegitalTrendT[32], E - 15500);
    EXPECT_EQ(grid.Cells(34, 1), "");
    EXPECT_EQ(grid.Cells(34, 3), "315.0");
}

TEST_F(CursorTest, StringPenShowsItsText) {
    OnePen();
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    // Equal scale limits turn the pen into a text pen: its value is an index into fStrList. Value
    // 2 takes the third entry, and 7, past the end of the list, leaves the cell empty.
    sa.MinValueC = sa.MaxValueC = 0;
    chart->fStrList = {"", "停止", "運転"};
    Add(1, E - 1000, 2);
    chart->UpdateDigitalGrid();
    EXPECT_EQ(chart->FGrid->Cells(3, 1), "運転");
    Add(1, E - 1000, 7);
    chart->UpdateDigitalGrid();
    EXPECT_EQ(chart->FGrid->Cells(3, 1), "");
}

TEST_F(CursorTest, StringPenValuesOfNoIndexShowNoText) {
    OnePen();
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    sa.MinValueC = sa.MaxValueC = 0;
    chart->fStrList = {"", "停止", "運転"};
    struct {
        double Value;
        const char *Text;
    } cases[] = {{2.5, "運転"}, {-0.5, ""}, {-1, ""}, {-HUGE_VAL, ""}, {-4.3e9, ""}, {-1e300, ""}, {3, ""}};
    // The fraction is cut off, so 2.5 shows entry 2, and 3 is the first index past the list.
    // Converting a double that the integer type cannot hold is undefined in C++, so values like
    // -1e300 have to be sorted out before the conversion.
    for (const auto &c : cases) {
        Add(1, E - 1000, c.Value);
        chart->UpdateDigitalGrid();
        EXPECT_EQ(chart->FGrid->Cells(3, 1), c.Text) << c.Value;
    }
}

TEST_F(CursorTest, CursorEventReportsTheWindow) {
    double pos = -1;
    TDateTime from = 0, to = 0;
    chart->FOnLineCursorChange = [&](TKvChart *, double p, TDateTime f, TDateTime t) {
        pos = p;
        from = f;
        to = t;
    };
    // The event passes the position as a fraction, together with the start and end of the window,
    // not the time at the cursor. pos starts at -1, so a missing call would fail the next check.
    chart->SetLineCursorPos(0.25);
    EXPECT_EQ(pos, 0.25);
    EXPECT_EQ(DtToMs(to), E);
    EXPECT_EQ(DtToMs(from), E - R);
}

using ScaleTest = ChartFixture;

TEST_F(ScaleTest, CommonAxisMovesAndZooms) {
    // Expanding divides the range by 1.5 and keeps the centre: 100 / 1.5 = 66.67 around 50 puts
    // the top at 83.33. Reducing multiplies by 1.5 and brings both values back, and up adds a
    // quarter of the range.
    chart->ScaleButtonClick(100); // expand
    EXPECT_NEAR(chart->FVAxisRange, 66.6667, 1e-3);
    EXPECT_NEAR(chart->FVAxisMAX, 83.3333, 1e-3);
    chart->ScaleButtonClick(102); // reduce
    EXPECT_NEAR(chart->FVAxisRange, 100, 1e-9);
    EXPECT_NEAR(chart->FVAxisMAX, 100, 1e-9);
    chart->ScaleButtonClick(0); // up
    EXPECT_DOUBLE_EQ(chart->FVAxisMAX, 125);
    chart->ScaleButtonClick(1); // reset
    EXPECT_DOUBLE_EQ(chart->FVAxisMAX, 100);
}

TEST_F(ScaleTest, SelectedPenResetsToItsConfiguredCentre) {
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[2];
    sa.minValue0 = 0;
    sa.maxValue0 = 50;
    sa.MinValueC = 10;
    sa.MaxValueC = 30;
    chart->FGrid->FocusCell(3, 2);
    // The reset keeps the current span and moves only its centre: the span of 20 goes around 25,
    // the middle of the configured 0 to 50, which gives 15 to 35.
    chart->ScaleButtonClick(201);
    EXPECT_DOUBLE_EQ(sa.MinValueC, 15);
    EXPECT_DOUBLE_EQ(sa.MaxValueC, 35);
    sa.MinValueC = sa.MaxValueC = 5; // no span: nothing moves
    chart->ScaleButtonClick(200);
    EXPECT_DOUBLE_EQ(sa.MaxValueC, 5);
}

TEST_F(ScaleTest, AllPensRowScalesTheCommonAxis) {
    // The last row stands for all pens, so the pen buttons act on the common axis here. They take
    // other steps than tags 0 and 102: reducing multiplies by 1.1, and up adds a fifth, 110 / 5 =
    // 22.
    chart->FGrid->FocusCell(3, chart->FGrid->RowCount() - 1);
    chart->ScaleButtonClick(302);
    EXPECT_DOUBLE_EQ(chart->FVAxisRange, 110);
    EXPECT_DOUBLE_EQ(chart->FVAxisMAX, 105);
    chart->ScaleButtonClick(200);
    EXPECT_DOUBLE_EQ(chart->FVAxisMAX, 105 + 22);
}

TEST_F(ScaleTest, StackedNeighboursFollow) {
    for (int n = 3; n <= 5; ++n) {
        chart->SeriesAttribute[n].MarkerStyle = mkBar;
        chart->SeriesAttribute[n].FbStacked = true;
    }
    // The middle pen of the stack is chosen so that neighbours on both sides have to follow.
    // Stacked bars share one scale, and pen 6, which is not stacked, must keep its own.
    chart->FGrid->FocusCell(3, 4);
    chart->ScaleButtonClick(300);
    for (int n = 3; n <= 5; ++n) {
        EXPECT_DOUBLE_EQ(chart->SeriesAttribute[n].MaxValueC, chart->SeriesAttribute[4].MaxValueC) << n;
        EXPECT_DOUBLE_EQ(chart->SeriesAttribute[n].MinValueC, chart->SeriesAttribute[4].MinValueC) << n;
    }
    EXPECT_DOUBLE_EQ(chart->SeriesAttribute[6].MaxValueC, 100);
    EXPECT_NEAR(chart->SeriesAttribute[4].MaxValueC - chart->SeriesAttribute[4].MinValueC, 66.6667, 1e-3);
}

TEST_F(ScaleTest, PowerFactorPenZoomsOnTheFoldedLine) {
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    sa.FbPowerFactor = 1;
    sa.MinValueC = sa.minValue0 = -80; // leading 80 %, folds to -20
    sa.MaxValueC = sa.maxValue0 = 80;  // lagging 80 %, folds to 20
    chart->FGrid->FocusCell(3, 1);
    chart->ScaleButtonClick(300); // the folded span 40 becomes 26.67 around 0
    // Half of 26.67 is 13.33 on either side of full power, which folds back to 86.67. A narrower
    // span therefore shows as limits of greater size.
    EXPECT_NEAR(sa.MaxValueC, 100 - 13.3333, 1e-3);
    EXPECT_NEAR(sa.MinValueC, -(100 - 13.3333), 1e-3);
}

TEST_F(NavigationTest, RowsMapToDefinedPens) {
    for (int n = 1; n <= KvPenCount; ++n)
        chart->SeriesAttribute[n].Visible = n == 2 || n == 5;
    // Grid rows count only the visible pens, so row 1 is pen 2 and row 2 is pen 5. With two pens
    // visible, row 3 belongs to none and gives -1.
    EXPECT_EQ(chart->RowToIndex(1), 2);
    EXPECT_EQ(chart->RowToIndex(2), 5);
    EXPECT_EQ(chart->RowToIndex(3), -1);
}

TEST_F(NavigationTest, SettingsWithANewPanelLayoutShowTheHiddenPanel) {
    chart->findChild<QAbstractButton *>("FHideBtn")->click(); // the hide button
    ASSERT_FALSE(chart->FbController);
    int asked = 0;
    int newMode = 0;
    chart->FHooks.EditSettings = [&](TKvChart &c) {
        ++asked;
        // The hook writes the new layout straight into the chart, so a change can be noticed only
        // against the value from before the call.
        c.fPanelMode = newMode;
        return true;
    };
    // The same layout keeps the panel as the user left it.
    EXPECT_TRUE(chart->SetTimeButton());
    EXPECT_FALSE(chart->FbController);
    newMode = 1;
    EXPECT_TRUE(chart->SetTimeButton());
    EXPECT_TRUE(chart->FbController);
    // Qt reports a widget as visible only if its parents are shown too, so this needs the chart
    // itself on screen.
    EXPECT_TRUE(chart->findChild<QWidget *>("FPanelB")->isVisible());
    // Cancelled: nothing changes.
    chart->findChild<QAbstractButton *>("FHideBtn")->click(); // the hide button
    chart->FHooks.EditSettings = [&](TKvChart &) {
        ++asked;
        return false;
    };
    EXPECT_FALSE(chart->SetTimeButton());
    EXPECT_FALSE(chart->FbController);
    EXPECT_EQ(asked, 3);
}

// The plot's right-click menu: its items by option in their order, the video item's moment
// under the mouse (enabled while no clip is fetched), and no menu at all without items.
TEST_F(NavigationTest, PlotMenuOffersItsItemsByOption) {
    Paint();
    int menus = 0;
    std::vector<std::string> shown;
    // Sends a right click and notes the menu's items. The timer is queued before the press, so it
    // can close the menu even if the press handler returns only after the menu is gone.
    auto rightClick = [&](int x) {
        // Closes the menu as soon as it is up.
        QTimer::singleShot(0, [&] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                ++menus;
                popup->close();
            }
        });
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(x, 50), chart->FGrap->mapToGlobal(QPointF(x, 50)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(chart->FGrap, &press);
        // When no menu came up, the timer may still be waiting. It is run here, so it cannot fire
        // during a later click and spoil the count.
        QApplication::processEvents();
        shown.clear();
        for (const TMenuItem &item : chart->fPopup->Items)
            shown.push_back(item.Caption);
    };
    chart->fbPrint = true;
    chart->fCameraName = "CAM1";
    const int x = (chart->FDrawRect.Left + chart->FDrawRect.Right) / 2;
    rightClick(x);
    EXPECT_EQ(shown, (std::vector<std::string>{"&Bitmap to Clipbord", "Save to &Csv ...", "Print", "Video"}));
    EXPECT_EQ(menus, 1);
    const double width = chart->FDrawRect.Right - chart->FDrawRect.Left;
    const std::int64_t under =
        std::llround(chart->FXValueMAX64D - chart->FXValueRange64 * (chart->FDrawRect.Right - x) / width);
    // The moment is cut down to the whole second, hence the division and multiplication by 1000.
    EXPECT_EQ(DtToMs(chart->fdtOccur), under / 1000 * 1000);
    EXPECT_TRUE(chart->fPopup->Items.back().Enabled);
    chart->fVideoBusy = true;
    rightClick(x);
    EXPECT_FALSE(chart->fPopup->Items.back().Enabled);
    EXPECT_EQ(menus, 2);
    chart->fVideoBusy = false;

    chart->fBBitmap = chart->fbCSVSave = chart->fbPrint = false;
    chart->fbEdit = true; // no trend monitor program to edit with
    chart->fCameraName.clear();
    rightClick(x);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(menus, 2);
}

// The now button with a refresh period: pressed, the window ends now and a refresh runs every
// period; pressed again, the refresh stops and the window stays; each tick follows the current
// time, aligned to the width with FixLeft.
TEST_F(NavigationTest, NowButtonFollowsTheCurrentTimeWhileDown) {
    int loads = 0;
    chart->FOnSetData = [&](TKvChart *, TDateTime, TDateTime) { ++loads; };
    chart->FiRefresh = 5;
    chart->fXNowBtn->SetGroupIndex(99);
    // In a group of its own the button could not be released by a click unless all buttons may be
    // up; the second half of the test needs it up.
    chart->fXNowBtn->AllowAllUp = true;
    chart->fXNowBtn->SetDown(true);
    chart->MoveButtonClick(5);
    ASSERT_TRUE(chart->RefreshRunning());
    EXPECT_EQ(chart->fRefreshTimer->Interval(), 5000);
    EXPECT_EQ(chart->FXValueMAX64D, At(12, 10) + 17000); // whole seconds
    EXPECT_EQ(loads, 1);

    // Aligned to the width: the ten minutes that hold the current time.
    chart->fbFixLeft = true;
    // The end is set back so that the following value must come from the tick. At 12:10:17 the ten
    // minutes in progress run from 12:10 to 12:20, so the end lies ahead of the clock.
    chart->FXValueMAX64D = E;
    chart->RefreshTick();
    EXPECT_EQ(chart->FXValueMAX64D, At(12, 20));
    EXPECT_EQ(chart->FXValueMAX64U, At(12, 20));
    EXPECT_TRUE(chart->fRefreshTimer->Enabled());
    EXPECT_EQ(loads, 2);
    // A day is the widest window aligned; wider follows the clock unaligned.
    chart->FXValueRange64 = 86400000;
    chart->RefreshTick();
    EXPECT_EQ(chart->FXValueMAX64D, DtToMs(EncodeDate(2026, 12, 20)));
    chart->FXValueRange64 = 86401000;
    chart->RefreshTick();
    EXPECT_EQ(chart->FXValueMAX64D, At(12, 10) + 17000);
    chart->FXValueRange64 = R;
    // The two ticks above may have loaded as well, so the counter is set to a known value before
    // checking that releasing the button loads nothing.
    loads = 2;

    chart->fXNowBtn->SetDown(false);
    const std::int64_t end = chart->FXValueMAX64D;
    chart->MoveButtonClick(5);
    EXPECT_FALSE(chart->RefreshRunning());
    EXPECT_EQ(chart->FXValueMAX64D, end);
    EXPECT_EQ(loads, 2);
    chart->fbFixLeft = false;
}

// A power-factor pen's scale stays inside the folded line: its top below full power on the
// lagging side, its bottom above it on the leading side.
TEST_F(ScaleTest, PowerFactorScaleStaysOnTheFoldedLine) {
    struct Case {
        int type;
        double max, min;
        int tag;
        bool moves;
    } cases[] = {
        {1, 25, -75, 200, false}, // the folded top would reach 100
        {1, 26, -75, 200, true},
        {1, 75, -25, 202, false}, // the folded bottom would reach -100
        {1, 75, -26, 202, true},
        {2, 0.25, -0.75, 200, false},
        {2, 0.26, -0.75, 200, true},
        {2, 0.75, -0.25, 202, false},
        {2, 0.75, -0.26, 202, true},
        {0, 25, -75, 200, true}, // a plain pen has no such bound
    };
    // The move is a quarter of the folded span. For 25 and -75 the folded ends are 75 and -25, the
    // span is 100 and the top would reach 75 + 25 = 100. For 26 it is 74 + 99 / 4 = 98.75, which
    // still fits.
    chart->FGrid->FocusCell(3, 1);
    TKvSeriresAttibutes &sa = chart->SeriesAttribute[1];
    for (const Case &c : cases) {
        sa.FbPowerFactor = c.type;
        sa.MaxValueC = sa.maxValue0 = c.max;
        sa.MinValueC = sa.minValue0 = c.min;
        chart->ScaleButtonClick(c.tag);
        EXPECT_EQ(sa.MaxValueC != c.max || sa.MinValueC != c.min, c.moves) << c.type << " " << c.max << " " << c.min;
    }
}

TEST_F(ScaleTest, SpansBeyondTheUsableRangeAreRefused) {
    struct Case {
        double range;
        int tag;
        double after;
    } cases[] = {
        {1e20, 100, 1e20},            // the span itself is out of range: nothing
        {7e19, 102, 7e19},            // reducing would pass 1e20
        {6e19, 102, 9e19},
        {1.4e-20, 100, 1.4e-20},      // expanding would go below 1e-20
        {1.6e-20, 100, 1.6e-20 / 1.5},
        {1e-20, 0, 1e-20},
    };
    for (const Case &c : cases) {
        // The top is set again for each row because accepted clicks shift it. The factor is 1.5:
        // 7e19 would become 1.05e20 and is refused, and 1.4e-20 would fall to about 9.3e-21.
        chart->FVAxisMAX = 100;
        chart->FVAxisRange = c.range;
        chart->ScaleButtonClick(c.tag);
        EXPECT_DOUBLE_EQ(chart->FVAxisRange, c.after) << c.range << " tag " << c.tag;
    }
}
