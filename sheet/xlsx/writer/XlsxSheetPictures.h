// The pictures of a sheet's drawing as the drawing writer takes them: each top-level picture with
// its anchor, shape record, property table and its place in the workbook's picture store, whose
// media parts the package parts writer writes, then the charts kept from the package. Other drawing
// objects stay out of the drawing part.
#pragma once

#include "sheet/xlsx/drawing/DrawingObject.h"

namespace sheet {

class TSheet;
class TXlsFile;

bool SheetHasPictures(const TSheet &sheet);
// Widths and heights are measured on the file's active sheet: the caller makes it this one.
TXlsxDrawingSheet SheetPictures(const TSheet &sheet, TXlsFile &file);

} // namespace sheet
