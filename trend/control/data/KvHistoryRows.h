// Reading the rows of the history roads: window position codes, the load-mode filter, and the
// time and value fields of database rows.
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>
#include <string>

class TKvChart;
class TAbstractSQL;

// -1 at or before the window start, 1 at or after its end, else 0.
int WindowCode(std::int64_t x, std::int64_t E, std::int64_t R);
// Mode 0 every pen, 1 lower-window pens, 2 upper-window pens.
bool PenPassesMode(const TKvChart &chart, int pen, int mode);

bool IsBlankText(const std::string &s);
// A decimal number with '.' (surrounding blanks allowed); withSpecials also "NAN", "INF",
// "-INF". Anything else is no value.
bool TryRowValue(const std::string &s, bool withSpecials, double &value);
// A date-time as "YYYY/MM/DD hh:mm:ss" or "YYYY-MM-DD hh:mm:ss" (optional fraction, 'T' or a
// blank between), or a date alone.
bool TryParseRowDateTime(const std::string &s, TDateTime &value);
// Column 0 of the current row: days (remote server, or a number) or a date-time.
bool TryRowTime(TAbstractSQL &db, bool remote, TDateTime &value);
