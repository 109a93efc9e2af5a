/*
 * Passes the index on to the sheet's drawing and returns the anchor it gives.
 */
#include "sheet/xls/file/tests/SheetObjectAnchors.h"

#include "sheet/xls/shapes/SheetDrawing.h"
#include "sheet/xls/workbook/Sheet.h"

namespace sheet {

TClientAnchor SheetObjectAnchor(const TSheet &sheet, int index) {
    return sheet.Drawing()->GetObjectAnchor(index, u"");
}

} // namespace sheet
