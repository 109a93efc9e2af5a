// The calendar page of a schedule: its special days and the special-day definitions from the
// basic settings, from which the day type of any date is taken. The schedule data set and the
// older document each hold one; the calendar grid edits the same days in the forms.
#pragma once

#include "schedule/scheduler/model/CalendarDays.h"

#include <string>

namespace scheduler {

class TFormCal {
public:
    TSpecialDays Days;

    void ClearSpecialDays() { Days.Clear(); }
    std::string SaveCalendar() const { return Days.SaveSpecialDays(); }
    // Either text may be null.
    void LoadCalendar(const std::string *calendarText, const std::string *definitions);
    // 0..6 the weekdays from Sunday, 7 holiday, 8..23 the special days.
    int DayType(double date) const;
};

} // namespace scheduler
