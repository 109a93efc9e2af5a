/*
 * Turns the command arguments of a report run into a TReportSwitches value. The first argument is
 * taken as the template without a look at its form, and the rest are read left to right, so a
 * repeated value switch keeps its last value. Dates pass through SwitchDate, which accepts whole
 * days only.
 */
#include "sheet/report/window/ReportSwitches.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sheet {

// The text is searched for a blank or colon as well, because a time of midnight converts to a
// whole number and would pass the floor test.
TDateTime SwitchDate(const std::string &text) {
    TDateTime value = 0;
    // A date only: a time of day would move the report's day boundaries.
    if (text.find_first_of(" :") != std::string::npos || !TryTextToDateTime(text, value) ||
        value != std::floor(value))
        throw EConvertError("'" + text + "' is not a valid date");
    return value;
}

TReportSwitches ParseReportSwitches(const std::vector<std::string> &args) {
    TReportSwitches switches;
    if (args.empty())
        return switches;
    switches.Template = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        std::string word = args[i];
        std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::toupper(c); });
        // Moves i onto the value, so the loop does not read it as a switch: in "t.xls /DATE1
        // 2024/3/5 /PDF" it goes from 1 to 2, and the next round starts at /PDF. The value is
        // returned from args in its own letter case, since only word is upper-cased.
        auto value = [&]() -> const std::string & {
            if (i + 1 >= args.size())
                throw EConvertError("the switch " + args[i] + " needs a value");
            return args[++i];
        };
        if (word == "/EXIT")
            switches.Exit = true;
        else if (word == "/PREVIEW")
            switches.Preview = true;
        else if (word == "/PRINT")
            switches.Print = true;
        else if (word == "/XLSX")
            switches.Xlsx = true;
        else if (word == "/XLS")
            switches.Xls = true;
        else if (word == "/PDF")
            switches.Pdf = true;
        else if (word == "/SHOWFILE")
            switches.ShowFile = true;
        else if (word == "/DATE1")
            switches.Date1 = SwitchDate(value());
        else if (word == "/DATE2")
            switches.Date2 = SwitchDate(value());
        else if (word == "/FILENAME")
            switches.FileName = value();
    }
    return switches;
}

} // namespace sheet
