// The trend chart's own debug log: the live tick and the data-logger link append their
// failures to it. It is written only while the file exists, so creating it switches logging on.
#pragma once

#include <string>

// "$XDG_DATA_HOME/korvane/tovrani.log" (the user's data folder).
std::string KvChartLogFile();
// Appends one stamped line; nothing when the file does not exist.
void KvChartLog(const std::string &text);
