// CSV export of the visible window and CSV import into the chart's in-memory table, and the
// switch of the CSV folder road.
#pragma once

#include <stdexcept>
#include <string>

class TKvChartData;

class ECsvFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the points of the visible window: a "TIME" header with the 16 captions, then one
// line per time stamp. ECsvFileError when the file cannot be written.
void SaveCSV(TKvChartData &data, const std::string &path);
// The export as bytes (system ANSI code page, CR LF lines); EAnsiTextError names a character
// the code page cannot hold.
std::string SaveCsvText(TKvChartData &data);

// Imports CSV bytes (UTF-8 or Shift_JIS) into the in-memory table and loads the window from it.
// Rows whose time does not read and values that are no number are said as damage of the file
// called name, after the rows that did read were loaded.
void LoadCsvStream(TKvChartData &data, const std::string &bytes, const std::string &name);
// Reads the file and imports it; the database holder is released. ECsvFileError for a file
// that cannot be read.
void LoadCSV(TKvChartData &data, const std::string &path);

// Switches the CSV folder road on or off and reloads; answers v.
bool ConnectCSV(TKvChartData &data, bool v);
