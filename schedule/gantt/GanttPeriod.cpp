// The displayed period of the three views, its columns and the row and lane geometry.
#include "schedule/gantt/GanttChart.h"

#include <cmath>

namespace {

// 0 = Sunday .. 6 = Saturday.
int WeekDay(TDateTime d) {
    return DecodeDateTime(d).DayOfWeek - 1;
}

// Calendar months later (earlier for negative), the day clamped to the target month.
TDateTime IncMonth(TDateTime d, int months) {
    TCalendarTime c = DecodeDateTime(d);
    // Months are counted from year 0 with January as 0, so division and remainder carry across
    // years: January 2024 less one month is 24288 - 1 = 24287, giving year 2023, month 12.
    int index = c.Year * 12 + (c.Month - 1) + months;
    int year = index / 12, month = index % 12 + 1;
    int day = std::min(c.Day, DaysInMonth(year, month));
    return EncodeDate(year, month, day) + (d - std::floor(d));
}

TDateTime FirstOfMonth(TDateTime d) {
    TCalendarTime c = DecodeDateTime(d);
    return EncodeDate(c.Year, c.Month, 1);
}

int DaysOf(TDateTime d) {
    TCalendarTime c = DecodeDateTime(d);
    return DaysInMonth(c.Year, c.Month);
}

} // namespace

TDateTime TGanttChart::CurrentDate() const {
    // Months go first, then days, and the clamping makes the order matter: in a common year, 30
    // January with offsets 1 and 1 gives 28 February, then 1 March.
    return IncMonth(Date(), fOffsetMonth) + fOffsetDay;
}

void TGanttChart::GetPeriod(TDateTime &start, TDateTime &end) const {
    TDateTime d = std::floor(fDate), e = d;
    // The limit of seven steps ends the loop even when every weekday is hidden.
    auto skipHidden = [this](TDateTime &x, int step) {
        for (int i = 0; i < 7 && !fbWeek[static_cast<size_t>(WeekDay(x))]; ++i)
            x += step;
    };
    switch (fMode) {
    case mdDay:
        e = d;
        break;
    case mdWeek:
        // With a fixed week this walks back to the nearest fWeekStart, two steps from Wednesday
        // (3) to Monday (1); otherwise it takes all six, so the week ends on fDate.
        for (int i = 0; i < 6; ++i) {
            if (fbWeekFix && WeekDay(d) == fWeekStart)
                break;
            d -= 1;
        }
        skipHidden(d, 1);
        e = d + 6;
        skipHidden(e, -1);
        break;
    case mdMonth:
        d = FirstOfMonth(d);
        e = IncMonth(d, 1);
        if (fbMonthFix) {
            // A start day beyond the month's length is clamped for each month separately: 31 in
            // April gives 30 April to 30 May.
            d += std::min(fMonthStart, DaysOf(d)) - 1;
            e += std::min(fMonthStart, DaysOf(e)) - 1;
        }
        e -= 1;
        if (fbMonthWeek) {
            skipHidden(d, 1);
            skipHidden(e, -1);
        }
        break;
    }
    start = d + fDayStart * OneHour;
    end = fMode == mdDay ? start + fDayRange * OneHour : e + (fDayStart + fDayRange) * OneHour;
}

void TGanttChart::BuildColumns() {
    fCol.clear();
    TDateTime start, end;
    GetPeriod(start, end);
    if (fMode == mdDay) {
        // Rounded: the span holds whole hours, and a day number's fraction is not exact.
        int n = static_cast<int>(std::floor((end - start) * 24 + 1e-6));
        for (int i = 0; i < n; ++i)
            fCol.push_back({start + i * OneHour, start + (i + 1) * OneHour});
        return;
    }
    // The last day counts in part: seven days of 10 hours span 6.42, rounded up to 7. The small
    // subtraction keeps a full 24-hour range from gaining a day through rounding error.
    int days = static_cast<int>(std::ceil((end - start) - 1e-9));
    bool skip = fMode == mdWeek || fbMonthWeek;
    for (int c = 0; c < days; ++c) {
        TDateTime t = start + c;
        if (skip && !fbWeek[static_cast<size_t>(WeekDay(t))])
            continue;
        fCol.push_back({t, t + fDayRange * OneHour});
    }
}

int TGanttChart::LaneHeight(const TItemInfo &item) const {
    switch (item.fChartType) {
    case ctLine:
        return fLineHeight;
    case ctBar:
        return fBarHeight;
    default:
        return fGanttHeight;
    }
}

int TGanttChart::RowHeight(int g, int band) const {
    int h = band;
    if (g < 0 || g >= static_cast<int>(fGroupList.size()))
        return h;
    bool overlay = false;
    for (const TItemInfo *item : fGroupList[static_cast<size_t>(g)].fItems) {
        if (item->fChartType == ctOverlay) {
            if (overlay)
                continue;
            overlay = true;
        }
        h += LaneHeight(*item);
    }
    return h;
}

// Must add up lanes as RowHeight does. All overlay items of a group share the lane of the first
// one, so k is moved back to it: for gantt, overlay, line, overlay, k = 3 becomes 1 and top lies
// one fGanttHeight below the band. Neither g nor k is range-checked here.
void TGanttChart::GetLaneRect(int rowTop, int band, int g, int k, int &top, int &height) const {
    const std::vector<TItemInfo *> &items = fGroupList[static_cast<size_t>(g)].fItems;
    if (items[static_cast<size_t>(k)]->fChartType == ctOverlay)
        for (int i = 0; i < k; ++i)
            if (items[static_cast<size_t>(i)]->fChartType == ctOverlay) {
                k = i;
                break;
            }
    top = rowTop + band;
    bool overlay = false;
    for (int i = 0; i < k; ++i) {
        const TItemInfo &item = *items[static_cast<size_t>(i)];
        if (item.fChartType == ctOverlay) {
            if (overlay)
                continue;
            overlay = true;
        }
        top += LaneHeight(item);
    }
    height = LaneHeight(*items[static_cast<size_t>(k)]);
}
