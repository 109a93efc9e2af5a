// A workbook's visible sheets as one PDF file, every sheet's pages numbered from 1, with the outline
// entry "Sheets" above one entry per sheet.
#pragma once

#include <string>

namespace sheet {

class TExcelFile;

// Replaces the file; std::runtime_error naming it when it cannot be written.
void ExportPdf(TExcelFile &workbook, const std::string &path);

} // namespace sheet
