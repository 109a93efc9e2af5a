/*
 * Supplies the default alarms and pattern, and the parsing of pattern entries that the monitor's
 * target lookup relies on.
 */
#include "energy/demand/DemandSettings.h"

#include "platform/system/NumberText.h"

namespace Demand {

TDemandAlarm DefaultAlarm(int n) {
    TDemandAlarm a;
    a.Enable = n <= 4;
    a.Caption = "警報" + std::to_string(n);
    // Percentages of the target: alarm 1 runs from 4 to 68, alarm 32 from 66 to 99.
    a.Start = 2 * n + 2;
    a.Finish = n + 67;
    return a;
}

std::vector<std::string> TDemandSettings::DefaultPattern() {
    return {"00:00;;", "08:00;;", "13:00;;", "16:00;;", "22:00;;"};
}

std::array<TDemandAlarm, AlarmCount> TDemandSettings::DefaultAlarms() {
    std::array<TDemandAlarm, AlarmCount> alarms;
    for (int n = 1; n <= AlarmCount; ++n)
        alarms[n - 1] = DefaultAlarm(n);
    return alarms;
}

// Without any ";" all parts stay empty, so PatternTime gives -1; with just one, only Time is set.
// Further ";" remain in Other.
TPatternEntry SplitPatternEntry(const std::string &entry) {
    TPatternEntry e;
    size_t first = entry.find(';');
    if (first == std::string::npos)
        return e;
    e.Time = entry.substr(0, first);
    size_t second = entry.find(';', first + 1);
    if (second == std::string::npos)
        return e;
    e.Summer = entry.substr(first + 1, second - first - 1);
    e.Other = entry.substr(second + 1);
    return e;
}

namespace {
int Digits(const std::string &text, size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 2 && i < text.size(); ++i)
        if (text[i] >= '0' && text[i] <= '9')
            value = value * 10 + (text[i] - '0');
    return value;
}
} // namespace

// Reads fixed positions, so hours need two digits: "08:30" gives 830, but "8:30" gives 800.
int PatternTime(const std::string &time) {
    if (time.empty())
        return -1;
    return Digits(time, 0) * 100 + Digits(time, 3);
}

double PatternValue(const std::string &text) {
    double value = 0;
    return TryTextToFloat(text, value) ? value : 0;
}

} // namespace Demand
