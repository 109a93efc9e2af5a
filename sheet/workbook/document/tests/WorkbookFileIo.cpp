/*
 * Forwards opening, saving and converting to the inline helpers of WorkbookFiles.h, with their
 * default arguments: books open without a password and are saved unencrypted.
 */
#include "sheet/workbook/document/tests/WorkbookFileIo.h"

#include <sstream>

#include "sheet/workbook/document/tests/WorkbookFiles.h"

namespace sheet {

std::unique_ptr<TWorkbook> OpenXlsFile(const std::string &path) { return LoadWorkbookFile(path); }

void SaveXlsFile(TWorkbook &book, const std::string &container, const std::string &target) {
    SaveWorkbookFile(book, container, target);
}

// A final newline adds no empty line, while blank lines between others stay: "a\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> OutputLines(const std::string &out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string ConvertXlsWithLibreOffice(const TTempFolder &folder, const std::string &path, const std::string &format,
                                      const std::string &name) {
    return ConvertWithLibreOffice(folder, path, format, name);
}

} // namespace sheet
