/*
 * Gives tests an object count, 0 for a sheet without a drawing, and deletion of object 0.
 */
#include "sheet/xls/workbook/tests/SheetObjects.h"

#include "sheet/xls/shapes/SheetDrawing.h"
#include "sheet/xls/workbook/Sheet.h"

namespace sheet {

int ObjectCountOf(const TSheet &sheet) { return sheet.Drawing() ? sheet.Drawing()->ObjectCount() : 0; }

void DeleteFirstObject(TSheet &sheet) { sheet.Drawing()->DeleteObject(0); }

} // namespace sheet
