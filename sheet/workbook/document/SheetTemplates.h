// New worksheets from the built-in templates: the records of the first sheet of an empty workbook,
// one template for the 97-2003 format and one for the 2007 and later formats.
#pragma once

#include <memory>

#include "sheet/workbook/document/SheetKinds.h"

namespace sheet {

// Format codes 1 to 5 (2007 to 2019) take the later template, any other code the 97-2003 one:
// default row height 255 and column width 10 without margins, or 285 and 8 with margins of 0.7
// and 0.75 inch, a HEADERFOOTER, PLV and sheet-protection FEATHDR record.
std::unique_ptr<TWorkSheet> CreateNewWorksheet(TWorkbookGlobals *globals, int formatCode);

} // namespace sheet
