// Small routines the chart's dialogs and the trend monitor program share: date-time text
// with slashes, splitting a line at a one-character separator, the default trend list, and
// the named worksheet of a workbook file the dialogs exchange tables with.
#pragma once

#include "platform/system/DateTime.h"
#include "sheet/file/exchange/Worksheet.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// dt in the format ("YYYY/MM/DD HH:NN:SS", "yyyy/mm"), every "-" of the result made "/".
std::string FormatDateTimeSlash(const std::string &format, TDateTime dt);
// Pieces between the separators, each but the last without trailing blanks; a surrogate
// pair is never taken for a separator. k separators give k + 1 pieces.
std::vector<std::string> SplitTextMbcs(const std::string &text, const std::string &sep);
// The common data folder's Ryx/Korvane (made when missing) followed by "/Trend001.txt".
std::string DefaultTrendListPath();

// Picks the workbook file for a worksheet exchange: told whether a new file may be made, it
// answers the path, or "" when the user chose none.
using TWorkbookChooser = std::function<std::string(bool create)>;
// Headless runs and tests give the file here; an empty chooser brings back the file dialog.
void SetWorkbookChooser(TWorkbookChooser chooser);
// The sheet called name in the .xls or .xlsx file the chooser gives. With create, a missing file or
// sheet is made (and the file written at once); without, nothing is. sheet is empty when
// nothing could be had; a file that cannot be read is reported to the user and left alone.
void ExcelGetApplication(const std::string &name, bool create, std::unique_ptr<TWorksheet> &sheet);
