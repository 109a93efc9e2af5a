// File-format levels of the spreadsheet files; the OpenXML reader and writer use them to choose
// markup-compatibility branches.
#pragma once

namespace sheet {

enum class TExcelFileFormat : int { v2003 = 0, v2007 = 1, v2010 = 2, v2013 = 3, v2016 = 4, v2019 = 5 };

} // namespace sheet
