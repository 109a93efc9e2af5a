// The command switches of an unattended report run: the template, then switches compared in
// upper case (unknown ones are ignored), two of them taking the next argument as their value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/system/DateTime.h"

namespace sheet {

struct TReportSwitches {
    std::string Template;
    bool Exit = false, Preview = false, Print = false, Xlsx = false, Xls = false, Pdf = false, ShowFile = false;
    std::optional<TDateTime> Date1, Date2;
    std::string FileName;

    // Whether the report is run (and saved, printed) by the switches.
    bool Runs() const { return Preview || Xlsx || Xls || Pdf; }
};

// A date as the switches give it: year/month/day ("-" also separates); EConvertError naming the
// text otherwise.
TDateTime SwitchDate(const std::string &text);

// args[0] is the template. A bad date, or a value switch at the end, throws EConvertError.
TReportSwitches ParseReportSwitches(const std::vector<std::string> &args);

} // namespace sheet
