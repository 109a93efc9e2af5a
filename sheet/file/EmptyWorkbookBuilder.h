// The empty workbooks new files start from, one for each file-format level, written by the
// suite's own record model into a compound file with the summary property sets.
#pragma once

#include <string>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ExcelFileFormat.h"

namespace sheet {

// The name of the level's template inside the templates archive.
std::u16string EmptyTemplateName(TExcelFileFormat version);
// A BIFF8 compound file with one worksheet "Sheet1" and the default fonts, formats and styles of
// the level.
TBytes BuildEmptyWorkbookFile(TExcelFileFormat version);

} // namespace sheet
