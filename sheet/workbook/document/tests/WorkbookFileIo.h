// Opening, saving and converting .xls files for tests that cannot see the loader's headers (the
// drawing headers name some of the same record ids).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/workbook/document/Workbook.h"
#include "testing/TempFolder.h"

namespace sheet {

std::unique_ptr<TWorkbook> OpenXlsFile(const std::string &path);
void SaveXlsFile(TWorkbook &book, const std::string &container, const std::string &target);
// A program's output split into its lines.
std::vector<std::string> OutputLines(const std::string &out);
// LibreOffice's conversion of path into format, in the subfolder name of folder.
std::string ConvertXlsWithLibreOffice(const TTempFolder &folder, const std::string &path, const std::string &format,
                                      const std::string &name);

} // namespace sheet
