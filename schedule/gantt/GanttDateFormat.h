// Header texts of the chart: a date-time written with the platform's date format letters
// (d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn, s ss, "/" and ":" separators,
// text in quotes kept as it stands).
#pragma once

#include "platform/system/DateTime.h"

#include <string>

std::string FormatGanttDate(const std::string &format, TDateTime value);
