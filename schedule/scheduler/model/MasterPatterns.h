// The master schedule as the master schedule form keeps it: per group three periods (the
// standard one and two dated ones that override it between a start and an end day of the
// year), each with the item lists of the day types; and the day generated from it for a date.
// The hidden stores of the schedule data set and of the older document hold one, and the
// master editor works on one.
#pragma once

#include "schedule/scheduler/model/TimeItems.h"

#include <string>
#include <vector>

namespace scheduler {

struct TPeriodHeader {
    bool Enabled = false;
    int StartMonth = 1, StartDay = 1, EndMonth = 12, EndDay = 31;
};
// "1|4/1|9/30"; with correction a start with a month or day of 0 is 1/1 and such an end 12/31.
TPeriodHeader ParsePeriodHeader(const std::string &header, bool correct);
std::string PeriodHeaderText(const TPeriodHeader &header);
// Whether the dated period holds the month and day (periods over the year end included).
bool PeriodContains(const TPeriodHeader &header, int month, int day);

class TMasterPatterns {
public:
    bool PatternMode = true;
    TMasterSchedule Master;
    std::vector<std::string> SpecialDayNames;
    // The list-box texts: the group's name, with " - " and its display name when given.
    std::vector<std::string> ListTexts;

    // Groups in the order of names; those found in the text (or, without one, in the current
    // schedule) keep their periods, others get empty ones. displayNames and specialDayText may
    // be null. EScheduleTextError when the text needs special-day names the settings lack.
    void LoadPatterns(const std::vector<std::string> &names, const std::string *scheduleText,
                      const std::vector<std::string> *displayNames, const std::string *specialDayText);
    std::string SavePatterns() const { return WriteWeeklySchedule(Master); }
    // One row per group: the items of day type dayType of the first enabled dated period that
    // holds the date, else of the standard period.
    TDaySchedule DayPatterns(int dayType, double date) const;
};

} // namespace scheduler
