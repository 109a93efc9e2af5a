// How rectangles held by the XLSX model (tables, single cells, pivot sources and locations) follow
// inserted, deleted and moved cells. Ranges are 0-based and inclusive.
#pragma once

#include "sheet/model/values/CellAddress.h"

namespace sheet {

// rowCount (colCount) copies of inserted are inserted; negative counts delete. Rows move only when
// inserted spans the range's columns, columns only when it spans the rows it had before.
// Adapter errors 49 and 50 when a coordinate would pass the sheet's end.
void ShiftRangeForInsert(TXlsCellRange &range, const TXlsCellRange &inserted, int rowCount, int minRows,
                         int colCount);
// A range inside moved goes with it to (newRow, newCol); adapter errors 49 and 50 past the sheet's end.
void MoveRangeWith(TXlsCellRange &range, const TXlsCellRange &moved, int newRow, int newCol);

} // namespace sheet
