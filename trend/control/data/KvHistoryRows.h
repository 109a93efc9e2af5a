// Reading the rows of the history roads: window position codes, the load-mode filter, and the
// time and value fields of database rows.
#pragma once

#include "platform/system/DateTime.h"

#include <cstdint>
#include <string>
#include <vector>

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

// The pens a row of a statement fills, in pen order: pen number, field number, and whether the
// pen reads its field as text (a text pen's value is the index of its text).
struct TKvRowPens {
    std::vector<int> Pen, Field;
    std::vector<char> Text;
};
// The current row of a history statement: its time in milliseconds and the pens' values (a
// text pen's text in texts instead). False for a row with no readable time, or one the thinning
// step (seconds; -1 none, 0 midnight rows only) leaves out.
bool ReadHistoryRow(TAbstractSQL &db, bool remote, int step, const TKvRowPens &pens, std::int64_t &x, double *values,
                    std::string *texts);
