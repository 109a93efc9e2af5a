// The energy report's codes and text forms: data types, hour and month methods with their
// captions, the selected meter as one TAB-separated line, the site list, the compare entries and
// the stepping of a report date by whole periods.
#pragma once

#include "platform/system/DateTime.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Energy {

enum TReportType : int { rtDay = 0, rtMonth = 1, rtYear = 2 };

constexpr int MaxMeters = 10;
// Measured values of 1e200 or more are no readings.
constexpr double HugeValue = 1e200;

// The code, ": " and its caption; an unknown code keeps the code and ": ".
std::string DataTypeCaption(const std::string &code);
std::string HourMethodCaption(const std::string &code);
std::string MonthMethodCaption(const std::string &code);

// The leading integer of a text (blanks skipped, an optional sign); 0 without digits.
int LeadingInt(std::string_view text);

// The eleven fields of a meter line, in order.
enum TMeterField : int {
    mfId = 0, mfCaption, mfLocation, mfEquipment, mfComment, mfUnit, mfDataType, mfGraphMax, mfGraphMin,
    mfHourMethod, mfMonthMethod, MeterFieldCount
};
// The fields of a meter line; missing ones are empty, so there are always eleven.
std::vector<std::string> SplitMeterLine(const std::string &line);
std::string JoinMeterLine(const std::vector<std::string> &fields);
// Entry index (0 day, 1 month, 2 year) of a comma-separated graph maxima or minima field; empty
// when the list is shorter.
std::string GraphLimitEntry(const std::string &list, int index);

// A site list naming more sites than this is a mistyped range ("1-2000000000"), refused rather
// than expanded.
constexpr int MaxSites = 100000;
class ESiteListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Appends value unless the list holds it.
void AddUniqueSid(std::vector<int> &list, int value);
// The default site and the items of the site list text ("3,5-7"), sorted and distinct; empty
// when the text is. joined (when given) receives the numbers joined by ",", or is emptied.
// ESiteListError for a text that names more than MaxSites sites.
std::vector<int> ParseSidList(int defaultSite, const std::string &text, std::string *joined = nullptr);

// The date moved by n periods: days keep the time; months and years start on the first.
TDateTime StepPeriodDate(int reportType, int n, TDateTime date);

// One compare period per report type and row, at type * 6 + row.
struct TDateCompEntry {
    bool Enabled = false;
    int Diff = 0;
};
constexpr int CompareRows = 6;
using TDateComp = std::array<TDateCompEntry, 3 * CompareRows>;
// Disabled, difference -(row + 1).
TDateComp DefaultDateComp();

} // namespace Energy
