// The charts of a sheet as the drawing writer takes them: one graphic frame per chart object of the
// sheet's drawing, in its place among the other objects, and the web extensions kept beside the
// drawing after them, with shape ids above the objects'. Charts read from a package are written
// from their chart space; the binary charts of the drawing are turned into records first.
#pragma once

#include "sheet/workbook/drawing/DrawingObject.h"

namespace sheet {

class TDrawing;
class TEscherSpContainerRecord;
class TSheet;
class TExcelFile;

bool SheetHasCharts(const TSheet &sheet);
// The frame of the top-level chart object at index, nil for other objects and for a chart that
// cannot be written. The drawing is the file's active sheet's.
TXlsxDrawingObjectPtr SheetChartObject(const TDrawing &drawing, int index, TExcelFile &file);
// The frame of a group member that holds a chart read from a package, nil for other members.
TXlsxDrawingObjectPtr ChartMemberObject(const TEscherSpContainerRecord &member, TExcelFile &file);
// The sheet's web extensions after its objects. The sheet is the file's active one.
void AppendWebExtensions(const TSheet &sheet, TXlsxDrawingSheet &drawing);
// The frame of a chart sheet's chart, its place and properties as kept; a binary chart sheet's
// chart turned into records. Nil when the sheet shows no chart that can be written. The sheet is
// the file's active one.
TXlsxDrawingObjectPtr ChartSheetObject(const TSheet &sheet, TExcelFile &file);

} // namespace sheet
