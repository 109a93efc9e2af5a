// The pictures and shapes of a sheet's drawing as the drawing writer takes them: each picture,
// top-level or in a group, with its shape record, property table and its place in the workbook's
// picture store, whose media parts the package parts writer writes; autoshapes, text boxes,
// connectors and groups with their geometry, fill, line and text, members in their group's own
// coordinates; charts as graphic frames; then the web extensions kept from the package.
// Other drawing objects stay out of the part.
#pragma once

#include "sheet/workbook/drawing/DrawingObject.h"

namespace sheet {

class TSheet;
class TExcelFile;

class TDrawing;
class TEscherOPTRecord;

bool SheetHasPictures(const TSheet &sheet); // pictures or shapes
bool SheetHasShapes(const TSheet &sheet);
// The picture whose property table this is, or nil for other objects: named by its place in the
// workbook's picture store, or carrying its bytes (a chart's drawing has a store of its own).
TXlsxDrawingObjectPtr PictureOfTable(const TEscherOPTRecord *table, bool carryBytes);
// The autoshape, text box, connector or group at that place, or nil for other objects; the
// pictures of a group are taken as PictureOfTable takes them.
TXlsxDrawingObjectPtr SheetShape(const TDrawing &drawing, int index, TExcelFile &file, bool carryBytes);
// The object at that place of a chart's own drawing: a shape as above, or a picture that carries
// its bytes, since the chart's pictures live in the chart drawing's own store rather than in the
// workbook's.
TXlsxDrawingObjectPtr ChartDrawingObject(const TDrawing &drawing, int index, TExcelFile &file);
// The boxes of the sheet's comments, which a strict package draws in the sheet's drawing part.
std::vector<TXlsxDrawingObjectPtr> SheetNoteShapes(const TSheet &sheet, TExcelFile &file);
// Widths and heights are measured on the file's active sheet: the caller makes it this one.
TXlsxDrawingSheet SheetPictures(const TSheet &sheet, TExcelFile &file);

} // namespace sheet
