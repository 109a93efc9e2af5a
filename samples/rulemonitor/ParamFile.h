// The monitor's parameter file: 110 lines in the ANSI code page, each value followed by ",;",
// read back as comma-separated items up to an item ";" so that a value may hold commas.
#pragma once

#include "samples/rulemonitor/MonitorSettings.h"

#include <stdexcept>
#include <string>
#include <string_view>

// A parameter file that cannot be read or written; the text names the file and the cause.
class EParamFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings a file's bytes hold. Text fields start empty and integers at 0 where the file
// ends early. EParamFile naming path for bytes that are not Shift_JIS, an integer that is not
// a 16-bit whole number, or a protected password this user's key cannot open.
TMonitorSettings ParseParamFile(std::string_view bytes, const std::string &path);
TMonitorSettings ReadParamFile(const std::string &path);

// The file's bytes: timerText is the interval as typed. EParamFile for a value that would not
// read back as written (a line break, an item ";", a character Shift_JIS lacks).
std::string FormatParamFile(const TMonitorSettings &settings, const std::string &timerText);
void WriteParamFile(const std::string &path, const TMonitorSettings &settings, const std::string &timerText);
