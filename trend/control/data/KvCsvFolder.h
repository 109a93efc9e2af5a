// The CSV folder history road: one CSV file per fixed time span, on disk or in a web folder,
// ".BZ2" files decompressed.
#pragma once

#include "platform/system/DateTime.h"

#include <stdexcept>
#include <string>

class TKvChartData;

class ECsvFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The pattern with %Y (four digits), %M, %D, %H, %N, %S (two digits) filled from the date-time,
// everywhere and ignoring case.
std::string ExpandFileNamePattern(const std::string &pattern, TDateTime dt);

// bzip2-decompressed bytes; false for data that is not a whole bzip2 stream.
bool TryBunzip(const std::string &data, std::string &out);

// Reads the window of the load mode from the chart's CSV folder into the filtered pens.
// ECsvFolderError for a span of 0 seconds or less and for a local folder that is not there.
void LoadCsvFiles(TKvChartData &data, int mode);
