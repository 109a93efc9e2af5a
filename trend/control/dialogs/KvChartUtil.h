// Small routines the chart's dialogs and the trend monitor program share: date-time text
// with slashes, splitting a line at a one-character separator, and the default trend list.
#pragma once

#include "platform/system/DateTime.h"

#include <string>
#include <vector>

// dt in the format ("YYYY/MM/DD HH:NN:SS", "yyyy/mm"), every "-" of the result made "/".
std::string FormatDateTimeSlash(const std::string &format, TDateTime dt);
// Pieces between the separators, each but the last without trailing blanks; a surrogate
// pair is never taken for a separator. k separators give k + 1 pieces.
std::vector<std::string> SplitTextMbcs(const std::string &text, const std::string &sep);
// The common data folder's Ryx/Korvane (made when missing) followed by "/Trend001.txt".
std::string DefaultTrendListPath();
