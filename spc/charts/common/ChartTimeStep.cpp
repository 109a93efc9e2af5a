// Date arithmetic of the period dialogs' step buttons.
#include "spc/charts/common/ChartTimeStep.h"

#include "platform/system/DateTime.h"
#include "shared/remote/sql/SqlText.h"

#include <algorithm>
#include <cmath>

// A text that cannot be parsed, or a result that cannot be encoded, gives the old text back, so a
// click never empties the box.
std::string StepChartTime(const std::string &text, int button) {
    TDateTime value = 0;
    if (!TryTextToDateTime(text, value))
        return text;
    const double sign = button % 2 ? 1 : -1;
    const int kind = (button - 1) / 2; // 0 second, 1 minute, 2 hour, 3 day, 4 month, 5 year
    if (kind <= 3) {
        static constexpr double Steps[] = {1.0 / 86400, 1.0 / 1440, 1.0 / 24, 1};
        // Whole seconds: the step must not leave a fraction that the text then rounds away.
        const double seconds = std::round((value + sign * Steps[kind]) * 86400);
        return FormatSlashDateTime(seconds / 86400);
    }
    TCalendarTime t = DecodeDateTime(value);
    if (kind == 4) {
        int month = t.Month + int(sign);
        t.Year += month > 12 ? 1 : month < 1 ? -1 : 0;
        // The year is carried first, as the day limit below depends on both: 2024/01/31 with
        // button 9 becomes 2024/02/29, and December goes to January of the next year.
        t.Month = month > 12 ? 1 : month < 1 ? 12 : month;
        t.Day = std::min(t.Day, DaysInMonth(t.Year, t.Month));
    } else {
        t.Year += int(sign);
        // Unlike the month step, no shorter day is taken: 2024/02/29 stays as it is with button
        // 11.
        if (t.Day > DaysInMonth(t.Year, t.Month))
            return text;
    }
    TDateTime result = 0;
    return TryEncodeDateTime(t, result) ? FormatSlashDateTime(result) : text;
}

// Just the named part is cleared, not the smaller ones: 10:45:30 with button 1 gives 10:00:30.
std::string ZeroChartTime(const std::string &text, int button) {
    TDateTime value = 0;
    if (!TryTextToDateTime(text, value))
        return text;
    TCalendarTime t = DecodeDateTime(value);
    t.Millisecond = 0;
    (button == 0 ? t.Second : button == 1 ? t.Minute : t.Hour) = 0;
    TDateTime result = 0;
    return TryEncodeDateTime(t, result) ? FormatSlashDateTime(result) : text;
}
