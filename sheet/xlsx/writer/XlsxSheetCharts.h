// The charts of a sheet as the drawing writer takes them: one graphic frame per chart after the
// sheet's pictures, with shape ids above theirs. Charts kept from a package are written from their
// records; the charts of a binary workbook's drawing are turned into records first.
#pragma once

#include "sheet/xlsx/drawing/DrawingObject.h"

namespace sheet {

class TSheet;
class TXlsFile;

bool SheetHasCharts(const TSheet &sheet);
// The sheet is the file's active one.
void AppendSheetCharts(const TSheet &sheet, TXlsFile &file, TXlsxDrawingSheet &drawing);

} // namespace sheet
