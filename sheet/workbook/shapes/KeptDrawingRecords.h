// Drawings from the records a sheet loader kept for them in file order: the MSODRAWING records of
// a sheet with the OBJ and TXO records (and embedded chart substreams) between them, or the
// MSODRAWINGGROUP records of a workbook.
#pragma once

#include "sheet/workbook/records/BaseRecordList.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/shapes/SheetDrawing.h"

namespace sheet {

// The record with its CONTINUE chain.
TBiffRecordRead BiffRecordOf(const TBaseRecord &record);

// Adapter error 4 when the records do not start with a drawing record or one is left over.
void LoadDrawingFromRecords(TDrawing &drawing, const TMiscRecordList &records);
void LoadDrawingGroupFromRecords(TDrawingGroup &group, const TMiscRecordList &records);

} // namespace sheet
