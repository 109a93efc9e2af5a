// The schedule document of the older format: a zip archive with the entries "Basic.txt",
// "Group.txt" (the schedule tree's object lines), "Schedule.txt", "Cal.txt" and one "Sp" entry
// per stored day, names compared exactly. The holder keeps the basic settings, the tree, the
// master schedule, the calendar page and the stored days of yesterday, today and tomorrow, and
// answers the monitor's questions; the control reads this format and never writes it.
#pragma once

#include "platform/system/DateTime.h"
#include "schedule/scheduler/model/BasicForm.h"
#include "schedule/scheduler/model/CalForm.h"
#include "schedule/scheduler/model/GanttTree.h"
#include "schedule/scheduler/model/MasterPatterns.h"

#include <string>
#include <utility>
#include <vector>

namespace scheduler {

class TFormTabs {
public:
    TFormBasic BasicSettings;
    TFormGantt GroupTree;
    TMasterPatterns MasterSchedule;
    TFormCal CalendarPage;
    // Keyed "yyyymmdd": yesterday, today and tomorrow.
    std::vector<std::pair<std::string, TDaySchedule>> StoredDays;
    std::vector<std::string> GroupNames;
    std::string SpecialDayDefinitions;
    std::string BasicText;

    // A damaged archive raises, naming the cause; the holder is then unchanged.
    void LoadDocument(const std::string &bytes, double today = Date());
    TKGroupArray GroupArray() const { return GroupTree.GroupArray(); }
    TDaySchedule GenerateDay(double date) const;
    TDaySchedule GetDaySchedule(double date) const;
};

} // namespace scheduler
