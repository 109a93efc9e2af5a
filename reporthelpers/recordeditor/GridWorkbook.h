// The record grid's exchange with a workbook file: the grid goes to the sheet "RecordEditor"
// as text cells, captions in the first row and record times in the first column; the data
// part comes back from B2 on, matched to the grid's rows by position.
#pragma once

#include "reporthelpers/recordeditor/RecordEdit.h"
#include "sheet/file/exchange/Worksheet.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace recordeditor {

class EGridSheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr const char *GridSheetName = "RecordEditor";

using TGridCells = std::vector<std::vector<std::string>>; // rows, the caption row first

// The sheet's cells of the grid; a date-time cell that does not read raises EGridSheetError.
TCellBlock GridToSheet(const TGridCells &grid, const std::vector<TColInfo> &columns);
// The data block (from B2) into grid rows 1.. and columns 1..; date-times rewritten, unreadable
// ones emptied.
void SheetToGrid(const TCellBlock &data, const std::vector<TColInfo> &columns, TGridCells &grid);

// Writes the block from A1 of the sheet "RecordEditor" of the workbook file, keeping the rest
// of the workbook; a new file gets a workbook with that sheet. A workbook without the sheet, or
// whose sheet names do not read (naming the file), raises EGridSheetError; the file layer's own
// errors pass through.
void WriteGridSheet(const std::string &fileName, const TCellBlock &block);
// The block of rows × cols from B2 of the sheet; false when the file or the sheet is missing.
// A workbook that does not load, or whose sheets or cells do not read, raises EGridSheetError
// naming the file.
bool ReadGridSheet(const std::string &fileName, int rows, int cols, TCellBlock &block);

} // namespace recordeditor
