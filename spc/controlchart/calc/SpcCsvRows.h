// The rows of a control chart's CSV data file: one row per line, fields split at every ","
// (no quoting), an optional header line, a lot or a date-time (in one or two fields) as key, a
// run of value fields whose last ones are accessory texts, and an optional key filter.
#pragma once

#include "spc/controlchart/calc/SpcRowTable.h"

#include <string>
#include <vector>

struct TSpcCsvLayout {
    bool LotKey = false;
    bool Header = false;      // the first line is a header
    bool DateAndTime = false; // the date in field 0, the time of day in field 1
    bool KeyCheck = false;    // only rows whose field KeyCol equals Key
    int KeyCol = 0;
    std::string Key;
    int DataStCol = 0, DataFiCol = 0; // 0-based, inclusive
    int AccCount = 0;                 // the last fields of the run that are texts
};

struct TSpcCsvRows {
    TSpcRowTable Table;
    std::vector<std::string> Lots; // in file order
    TDateTime Latest = 0;          // the latest time (time keys)
};

// Empty, missing and non-numeric value fields are 1e100. A row whose key does not read is
// skipped, and five such rows in a row end the reading. Time-keyed rows come back in time order.
TSpcCsvRows ReadSpcCsvRows(const std::string &text, const TSpcCsvLayout &layout);

// A date-time as the files write it: the suite's "y/m/d h:n:s" forms, or "m/d" (with a time)
// of the current year, as the short date of the system reads two numbers.
bool TryCsvDateTime(const std::string &text, TDateTime &t);

// A sample cell: its number, or the missing value when it reads as none.
double CellValue(const std::string &text);
// A key of a query row: a date-time text, or a day number (the remote SQLite server keeps
// times as numbers), taken to the second as the ODBC road reads timestamps.
bool TryQueryKeyTime(const std::string &text, TDateTime &t);
