// The built-in filter-database name that holds the range of a sheet's AutoFilter, among the NAME
// records of the workbook globals. Sheets are 0-based positions, ranges 0-based.
#pragma once

#include "sheet/model/values/CellAddress.h"

namespace sheet {

class TWorkbookGlobals;

// The name's range when the sheet has the name and it is a reference to one area; empty else.
TXlsCellRange FilterDatabaseRange(const TWorkbookGlobals &globals, int sheet);
// Defines the hidden built-in name for the sheet on the range, replacing the one there was.
void DefineFilterDatabase(TWorkbookGlobals &globals, int sheet, const TXlsCellRange &range);

} // namespace sheet
