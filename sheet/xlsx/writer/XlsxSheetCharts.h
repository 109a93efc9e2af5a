// The charts a sheet's drawing keeps from its package, as the drawing writer takes them: one
// graphic frame per chart after the sheet's pictures, with shape ids above theirs.
#pragma once

#include "sheet/xlsx/drawing/DrawingObject.h"

namespace sheet {

class TSheet;

bool SheetHasCharts(const TSheet &sheet);
void AppendSheetCharts(const TSheet &sheet, TXlsxDrawingSheet &drawing);

} // namespace sheet
