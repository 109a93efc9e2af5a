// The empty template workbooks, zipped into the program at build time and unzipped on demand.
#pragma once

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ExcelFileFormat.h"

namespace sheet {

TBytes EmptyTemplateFile(TExcelFileFormat version);

} // namespace sheet
