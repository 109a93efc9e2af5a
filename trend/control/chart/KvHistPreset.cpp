// Preset rules for the first window a trend chart shows.
#include "trend/control/chart/KvHistPreset.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the time of day held in t. The month must already lie in 1..12, so callers wrap it first.
// Day 31 asked of April gives April 30.
TDateTime WithDay(TCalendarTime t, int year, int month, int day) {
    // Days a month lacks land on its last day.
    t.Year = year;
    t.Month = month;
    t.Day = std::min(day, DaysInMonth(year, month));
    return EncodeDateTime(t);
}

TDateTime ShiftMonths(TDateTime value, int months) {
    TCalendarTime t = DecodeDateTime(value);
    // A month shift therefore drops milliseconds, while the day shifts of ShiftBackByPeriod keep
    // them.
    t.Millisecond = 0;
    // Months are counted through with January as 0, so the borrow from the year falls out of the
    // division: January 2026 less 1 is 24312 - 1 = 24311, which is year 2025, month 11 + 1.
    int m = t.Year * 12 + (t.Month - 1) - months;
    return WithDay(t, m / 12, m % 12 + 1, t.Day);
}

} // namespace

TDateTime ShiftBackByPeriod(TDateTime value, int code) {
    switch (code) {
    case 1:
        return value - 1;
    case 2:
        return value - 2;
    case 3:
        return value - 7;
    case 4:
        return value - 14;
    case 5:
        return ShiftMonths(value, 1);
    case 6:
        return ShiftMonths(value, 2);
    case 7:
        return ShiftMonths(value, 13);
    case 8:
        return ShiftMonths(value, 12);
    case 9:
        return ShiftMonths(value, 11);
    default:
        return value;
    }
}

TKvHistWindowStart HistPresetStart(TDateTime now, int hist1, int hist2, int hist3, int hist4,
                                   const std::string &direct) {
    TDateTime d = now;
    if (hist1) {
        TCalendarTime t = DecodeDateTime(now);
        t.Second = 0;
        t.Millisecond = 0;
        if (hist1 >= 1 && hist1 <= 24) {
            t.Hour = hist1 - 1;
            t.Minute = 0;
        } else if (hist1 >= 25 && hist1 <= 34) {
            static const int Minutes[] = {1, 5, 10, 15, 20, 30, 60, 120, 180, 240};
            int step = Minutes[hist1 - 25];
            // Integer division rounds down, counting from midnight: hist1 28 gives step 15, and
            // 10:47 is minute 647, cut to 645, or 10:45.
            int minutes = (t.Hour * 60 + t.Minute) / step * step;
            t.Hour = minutes / 60;
            t.Minute = minutes % 60;
        }
        d = EncodeDateTime(t);
        // Without a day preset, an hour still ahead today means yesterday's.
        if (hist2 == 0 && d > now)
            d -= 1;
    }
    if (!direct.empty()) {
        TDateTime fixed;
        // A text that parses replaces the time chosen by hist1; one that does not leaves d alone.
        if (TryTextToDateTime(direct, fixed))
            d = fixed;
    }
    if (hist2 >= 1 && hist2 <= 7) {
        TCalendarTime t = DecodeDateTime(d);
        // The added 7 keeps the remainder from going negative: from Tuesday (3) to hist2 6 is (3 -
        // 6 + 7) % 7 = 4 days back. The same weekday gives 0.
        int back = (t.DayOfWeek - hist2 + 7) % 7;
        d -= back;
    } else if (hist2 >= 8 && hist2 <= 10) {
        TCalendarTime t = DecodeDateTime(d);
        d = WithDay(t, t.Year, t.Month, 1) - (11 - hist2);
    } else if (hist2 >= 11 && hist2 <= 41) {
        TCalendarTime t = DecodeDateTime(d);
        int day = hist2 - 10;
        TDateTime candidate = WithDay(t, t.Year, t.Month, day);
        // The wanted day is fitted afresh to the earlier month: day 31 asked on March 15 ends on
        // the last of February.
        if (candidate >= now) {
            int m = t.Year * 12 + (t.Month - 1) - 1;
            candidate = WithDay(t, m / 12, m % 12 + 1, day);
        }
        d = candidate;
    }
    return {ShiftBackByPeriod(d, hist3), ShiftBackByPeriod(d, hist4)};
}
