// The schedule document of the newer format (".KVSC2"): a zip archive of Shift_JIS texts with
// the basic settings, the groups (tag mode: GROUPEX.TXT; management-point mode: SCHEGROUP.TXT
// with GROUP_POINT.TXT), the equipment, the master schedule, the calendar and the stored
// schedules of single days. TSche2Data reads one for the monitor, keeps the texts and the
// objects made from them, and answers the group names and objects and the schedule of a date.
#pragma once

#include "platform/system/DateTime.h"
#include "schedule/scheduler/model/BasicForm.h"
#include "schedule/scheduler/model/CalForm.h"
#include "schedule/scheduler/model/MasterPatterns.h"
#include "schedule/scheduler/model/ScheObj.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scheduler {

// "yyyymmdd" of a date.
std::string DateKey(double date);

class TSche2Data {
public:
    static constexpr int WindowDays = 8; // yesterday .. today + 6

    struct TDateEntry {
        std::string Key;                       // "yyyymmdd"
        std::optional<std::string> StoredText; // the SP entry, when the archive has one
        TDaySchedule Day;
    };

    // The raw texts (UTF-8), none when the archive lacks them.
    std::optional<std::string> BasicText, MasterText, CalendarText;
    std::vector<TDateEntry> DateList;
    std::vector<std::string> GroupLines, PlainGroupLines, GroupPointLines, EquipmentLines;
    // The group made from each line of GroupLines.
    std::vector<std::unique_ptr<TKGroup1>> GroupObjects;
    std::string DayTypeText;
    TFormBasic Basic;
    TMasterPatterns Master;
    TFormCal Calendar;
    bool ExtendedGroups = true; // tag mode

    void Clear();
    // The archive's bytes; today gives the window of stored days. A damaged archive (or a value
    // of the basic settings that does not convert) raises, naming the cause, and leaves the
    // data set as it was.
    void LoadFromArchive(const std::string &bytes, double today = Date());
    // The archive of the current format with everything the data set holds; EAnsiTextError
    // for a text Shift_JIS cannot carry.
    std::string SaveToArchive();

    std::vector<std::string> GroupNames() const;
    // The display names of the groups in the order of GroupNames (GROUPEX.TXT field 9 or
    // SCHEGROUP.TXT field 2).
    std::vector<std::string> GroupDisplayNames() const;
    TKGroupArray GroupArray() const;
    TDaySchedule GetDaySchedule(double date) const;
    TDaySchedule GenerateDay(double date) const;
    void GetGroupCommandInfo(const std::string &name, std::string &title, std::string &points) const;

private:
    void Build(const std::vector<struct TArchiveEntry> &entries, double today);
};

} // namespace scheduler
