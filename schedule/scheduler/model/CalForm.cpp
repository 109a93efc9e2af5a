// The calendar page's loading and day types.
#include "schedule/scheduler/model/CalForm.h"

#include <cmath>

namespace scheduler {

void TFormCal::LoadCalendar(const std::string *calendarText, const std::string *definitions) {
    Days.LoadSpecialDays(calendarText ? *calendarText : std::string());
    if (definitions)
        Days.LoadDayDefinitions(*definitions);
}

int TFormCal::DayType(double date) const {
    return Days.DayKindOf(static_cast<int>(std::floor(date)));
}

} // namespace scheduler
