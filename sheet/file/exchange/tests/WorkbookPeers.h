// The spreadsheet peers of the worksheet exchange tests: openpyxl (.xlsx) and xlrd (.xls) through
// Debian's python, and LibreOffice headless with a profile of its own in the test's temporary
// folder. Shared with the tests of the dialogs that exchange worksheets.
#pragma once

#include "sheet/file/exchange/Worksheet.h"

#include <map>
#include <string>
#include <vector>

// Every sheet the peer sees in the file, in order, with its cells; false when it cannot read it.
struct TPeerSheet {
    std::string Name;
    std::map<std::string, TCell> Cells; // "A1" -> value, booleans as 1 and 0
};
bool PeerRead(const std::string &file, std::vector<TPeerSheet> &sheets, std::string &output);
// Writes the fixture workbook of workbook_cells.py (.xlsx, by openpyxl).
bool OpenpyxlWriteFixture(const std::string &file);
// The first sheet as CSV lines through LibreOffice, converted in folder.
bool LibreOfficeCsv(const std::string &file, const std::string &folder, std::vector<std::string> &lines);
// The file converted by LibreOffice to the format of extension ("xls", "xlsx") in folder/converted;
// the converted file's path, or "" when the conversion failed.
std::string LibreOfficeConvert(const std::string &file, const std::string &folder, const std::string &extension);
