// Date-time labels of the charts (the trend chart's axes and cursor, the SPC charts' axes) and
// the event grid's date columns, in the Delphi-style patterns their settings give: yy, yyyy, m,
// mm, d, dd, h, hh, n, nn, s, ss, z, zzz in any case ("m" right after an hour means minutes) and
// AM/PM; text in double or single quotes and every other character as it stands.
#pragma once

#include "platform/system/DateTime.h"

#include <string>

std::string FormatDateTimeLabel(const std::string &pattern, TDateTime value);
