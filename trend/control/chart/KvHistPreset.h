// Start-of-window presets of the trend chart: an hour or a rounded time of today, a weekday
// or a day of the month, a fixed date-time, and period shifts for the two comparison windows.
#pragma once

#include "platform/system/DateTime.h"

#include <string>

struct TKvHistWindowStart {
    TDateTime lower = 0; // start of the lower window
    TDateTime upper = 0; // start of the upper window
};

// hist1: 1..24 the hour hist1-1, 25..34 the time rounded down to 1, 5, 10, 15, 20, 30, 60, 120,
// 180 or 240 minutes. hist2: 1..7 the last such weekday (1 Sunday), 8..10 the first of the
// month less 3, 2 or 1 days, 11..41 day hist2-10 of this month or the one before. direct: a
// fixed "YYYY/MM/DD hh:mm:ss". hist3 and hist4 shift the lower and the upper start back.
TKvHistWindowStart HistPresetStart(TDateTime now, int hist1, int hist2, int hist3, int hist4,
                                   const std::string &direct);

// A date-time moved back by a period code (1 a day, 2 two days, 3 a week, 4 two weeks,
// 5 a month, 6 two months, 7 thirteen months, 8 twelve months, 9 eleven months).
TDateTime ShiftBackByPeriod(TDateTime value, int code);
