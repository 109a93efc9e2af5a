// The anchors and settings of a sheet's drawing objects for the workbook object's tests; kept
// apart because the drawing records and the workbook interface declare object types of the same
// names.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/shapes/Anchors.h"

namespace sheet {

class TSheet;

// The object at index (0-based) of the sheet's drawing.
TClientAnchor SheetObjectAnchor(const TSheet &sheet, int index);
// One line per object of the sheet's drawing, in z-order: "name|obj TYPE|row FIRST ROW|LINKED
// CELL|TEXT", spin controls with "|spin MIN..MAX by STEP at VALUE", check boxes "|state S".
std::vector<std::string> SheetObjectLines(const TSheet &sheet);
// "TARGET|SCREEN TIP|GEOMETRY" of the object's hyperlink and the DrawingML text of its geometry.
std::string SheetObjectDescription(const TSheet &sheet, int index);

} // namespace sheet
