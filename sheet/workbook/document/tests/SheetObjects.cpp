/*
 * Gives tests a sheet's object count, first-object deletion and anchor columns without the
 * drawing's declarations; a sheet without a drawing counts zero, while the other two need one.
 */
#include "sheet/workbook/document/tests/SheetObjects.h"

#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"

namespace sheet {

int ObjectCountOf(const TSheet &sheet) { return sheet.Drawing() ? sheet.Drawing()->ObjectCount() : 0; }

void DeleteFirstObject(TSheet &sheet) { sheet.Drawing()->DeleteObject(0); }

std::pair<int, int> ObjectColumnsOf(const TSheet &sheet, int index) {
    const TClientAnchor anchor = sheet.Drawing()->GetObjectAnchor(index, u"");
    return {anchor.Col1, anchor.Col2};
}

} // namespace sheet
