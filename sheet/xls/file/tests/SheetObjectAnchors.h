// The anchor of a sheet's drawing object for the workbook object's tests; kept apart because the
// drawing records and the workbook interface declare object types of the same names.
#pragma once

#include "sheet/model/shapes/Anchors.h"

namespace sheet {

class TSheet;

// The object at index (0-based) of the sheet's drawing.
TClientAnchor SheetObjectAnchor(const TSheet &sheet, int index);

} // namespace sheet
