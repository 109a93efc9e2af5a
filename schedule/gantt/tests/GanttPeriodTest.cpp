// Periods and columns of the day, week and month views, and the lanes of a group row.
#include "schedule/gantt/GanttChart.h"

#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d, int h = 0) {
    return EncodeDate(y, m, d) + h * OneHour;
}

std::string Text(TDateTime t) {
    return DateTimeToText(t);
}

} // namespace

TEST(GanttPeriod, WeekViews) {
    TGanttChart g;
    g.fMode = mdWeek;
    g.fDate = D(2024, 5, 1); // a Wednesday
    g.fWeekStart = 1;
    TDateTime s, e;
    g.GetPeriod(s, e);
    EXPECT_EQ(Text(s), "2024/04/29 00:00:00");
    EXPECT_EQ(Text(e), "2024/05/06 00:00:00");
    g.BuildColumns();
    ASSERT_EQ(g.fCol.size(), 7u);
    EXPECT_EQ(Text(g.fCol[0].st), "2024/04/29 00:00:00");
    EXPECT_EQ(Text(g.fCol[6].ed), "2024/05/06 00:00:00");

    // Without a fixed start the week ends on the picked date.
    g.fbWeekFix = false;
    g.BuildColumns();
    ASSERT_EQ(g.fCol.size(), 7u);
    EXPECT_EQ(Text(g.fCol[6].st), "2024/05/01 00:00:00");

    // Sunday and Saturday hidden, the week starting on Sunday: Monday to Friday.
    g.fbWeekFix = true;
    g.fWeekStart = 0;
    g.fbWeek[0] = g.fbWeek[6] = false;
    g.fDayStart = 8;
    g.fDayRange = 10;
    g.GetPeriod(s, e);
    EXPECT_EQ(Text(s), "2024/04/29 08:00:00");
    EXPECT_EQ(Text(e), "2024/05/03 18:00:00");
    g.BuildColumns();
    ASSERT_EQ(g.fCol.size(), 5u);
    EXPECT_EQ(Text(g.fCol[4].st), "2024/05/03 08:00:00");
    EXPECT_EQ(Text(g.fCol[4].ed), "2024/05/03 18:00:00");

    // Every weekday hidden: no columns, and nothing divides by their number.
    // Only Saturday shown: six steps forward from Sunday reach it, six back from Saturday stay.
    g.fbWeek.fill(false);
    g.fbWeek[6] = true;
    g.GetPeriod(s, e);
    EXPECT_EQ(Text(s), "2024/05/04 08:00:00");
    EXPECT_EQ(Text(e), "2024/05/04 18:00:00");

    // Every weekday hidden: each end walks its seven steps; no columns, and nothing divides by their number.
    g.fbWeek.fill(false);
    g.GetPeriod(s, e);
    EXPECT_EQ(Text(s), "2024/05/05 08:00:00");
    EXPECT_EQ(Text(e), "2024/05/04 18:00:00");
    g.BuildColumns();
    EXPECT_TRUE(g.fCol.empty());
}

TEST(GanttPeriod, MonthAndDayViews) {
    TGanttChart g;
    g.fMode = mdMonth;
    g.fDate = D(2024, 2, 10);
    g.fMonthStart = 31;
    TDateTime s, e;
    g.GetPeriod(s, e);
    EXPECT_EQ(Text(s), "2024/02/29 00:00:00");
    EXPECT_EQ(Text(e), "2024/03/31 00:00:00"); // the 30th of March is the last day shown
    g.BuildColumns();
    EXPECT_EQ(g.fCol.size(), 31u);

    g.fDate = D(2024, 5, 9);
    g.fMonthStart = 21;
    g.GetPeriod(s, e);
    EXPECT_EQ(Text(s), "2024/05/21 00:00:00");
    EXPECT_EQ(Text(e), "2024/06/21 00:00:00");

    g.fbMonthFix = false;
    g.BuildColumns();
    ASSERT_EQ(g.fCol.size(), 31u);
    EXPECT_EQ(Text(g.fCol[0].st), "2024/05/01 00:00:00");
    // Hidden weekdays count in the month view only with MonthWeek.
    g.fbWeek[0] = false;
    g.BuildColumns();
    EXPECT_EQ(g.fCol.size(), 31u);
    g.fbMonthWeek = true;
    g.BuildColumns();
    EXPECT_EQ(g.fCol.size(), 27u);

    g.fMode = mdDay;
    g.fDayStart = 8;
    g.fDayRange = 10;
    g.BuildColumns();
    ASSERT_EQ(g.fCol.size(), 10u);
    EXPECT_EQ(Text(g.fCol[0].st), "2024/05/09 08:00:00");
    EXPECT_EQ(Text(g.fCol[9].ed), "2024/05/09 18:00:00");
}

TEST(GanttPeriod, CurrentDateMovesByMonthsThenDays) {
    TGanttChart g;
    g.fOffsetMonth = -1;
    g.fOffsetDay = 2;
    TCalendarTime today = DecodeDateTime(Date());
    int y = today.Year, m = today.Month - 1;
    if (m == 0) {
        m = 12;
        --y;
    }
    TDateTime expected = EncodeDate(y, m, std::min(today.Day, DaysInMonth(y, m))) + 2;
    EXPECT_EQ(g.CurrentDate(), expected);
}

TEST(GanttLanes, OverlayItemsShareTheFirstOverlayLane) {
    TGanttChart g;
    for (TChartType t : {ctOverlay, ctGantt, ctOverlay, ctLine, ctBar}) {
        auto item = std::make_unique<TItemInfo>();
        item->fGroup = "G";
        item->fChartType = t;
        g.AddItem(std::move(item));
    }
    const int band = 20;
    EXPECT_EQ(g.RowHeight(0, band), band + 24 + 24 + 96 + 96);
    EXPECT_EQ(g.RowHeight(-1, band), band);
    int top, height;
    struct {
        int lane, top, height;
    } lanes[] = {{0, 120, 24}, {1, 144, 24}, {2, 120, 24}, {3, 168, 96}, {4, 264, 96}};
    for (const auto &l : lanes) {
        g.GetLaneRect(100, band, 0, l.lane, top, height);
        EXPECT_EQ(top, l.top) << l.lane;
        EXPECT_EQ(height, l.height) << l.lane;
    }
}
