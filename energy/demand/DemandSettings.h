// The demand monitor's settings: identification and colours, the three user checks, the special
// display mode, the demand basics with the seasonal time-of-day pattern, 32 alarm lines and the
// 103 tag names of the value slots.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Demand {

constexpr int AlarmCount = 32;
constexpr int SlotCount = 103;
constexpr int MaxPatternEntries = 49;

// Colours low byte red, as the document stores them.
using TColor = std::int32_t;

struct TDemandUserCheck {
    bool Enable = false;
    bool SaveLog = false;
    int Auth1 = 0, Auth2 = 0;
    int DlgType = 0;
    int ReasonID = 0;
    std::string UserStr;
    int UserInt = 0;
    bool operator==(const TDemandUserCheck &) const = default;
};

struct TDemandAlarm {
    bool Enable = false;
    std::string Caption;
    double Start = 0, Finish = 0;
    int PosStart = 5, PosFinish = 25;
    TColor Color = 0;
    bool operator==(const TDemandAlarm &) const = default;
};

// Alarm n (1 to 32) as a new form has it.
TDemandAlarm DefaultAlarm(int n);

struct TDemandSettings {
    // Common
    std::string Name, Comment, User, Pwd, Caption;
    TColor BackColor = 0xFFFFFF, AxisColor = 0, LineColorD = 0x0000FF, LineColorR = 0xFF0000, LineColorE = 0x00FF00,
           LineColorB = 100 | 100 << 8 | 100 << 16;
    // Security: Setting, Admin, Timeofset
    TDemandUserCheck Setting, Admin, Timeofset;
    // VELNOR
    bool VelnorMode = false;
    int DrawSec = 10;
    bool ShowPower = false;
    bool DeltaT = true;
    int DeltaSec = 60;
    int Restration = 0;
    // BASIC
    double DemandValue = 0;
    std::string YUnit = "kW";
    int AveCount = 5;
    bool FPGraphVisible = true;
    double ResetValue = 0;
    std::string LogKey;
    int TimeRange = 30;
    bool CurrentX2 = false;
    bool FixYScale = false;
    std::string YoyuTag;
    bool AlertCount = false;
    bool bPeriDemand = false;
    int PeriDemand0 = 7, PeriDemand1 = 1, PeriDemand2 = 10, PeriDemand3 = 1;
    std::vector<std::string> Pattern = DefaultPattern();
    std::array<TDemandAlarm, AlarmCount> Alarms = DefaultAlarms();
    std::array<std::string, SlotCount> Tags;

    static std::vector<std::string> DefaultPattern();
    static std::array<TDemandAlarm, AlarmCount> DefaultAlarms();
    bool operator==(const TDemandSettings &) const = default;
};

// One pattern entry "HH:MM;summer;other" split at its first two ";".
struct TPatternEntry {
    std::string Time, Summer, Other;
};
TPatternEntry SplitPatternEntry(const std::string &entry);
// HH * 100 + MM of the entry's time (characters 1-2 and 4-5), -1 for an empty time.
int PatternTime(const std::string &time);
// A pattern value: the decimal number, 0 for text that is none.
double PatternValue(const std::string &text);

} // namespace Demand
