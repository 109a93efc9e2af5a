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
// The frame of a chart sheet's chart, its place and properties as kept; a binary chart sheet's
// chart turned into records. Nil when the sheet shows no chart that can be written. The sheet is
// the file's active one.
TXlsxDrawingObjectPtr ChartSheetObject(const TSheet &sheet, TXlsFile &file);

} // namespace sheet
