// The spreadsheet peers of the office tests: openpyxl through Debian's python, and LibreOffice
// headless with a profile of its own in the test's temporary folder.
#pragma once

#include "platform/office/Worksheet.h"

#include <map>
#include <string>
#include <vector>

// Every sheet openpyxl sees in the file, in order, with its cells; empty when it cannot read it.
struct TPeerSheet {
    std::string Name;
    std::map<std::string, TCell> Cells; // "A1" -> value, booleans as 1 and 0
};
bool OpenpyxlRead(const std::string &file, std::vector<TPeerSheet> &sheets, std::string &output);
// Writes the fixture workbook of openpyxl_cells.py.
bool OpenpyxlWriteFixture(const std::string &file);
// The first sheet as CSV lines through LibreOffice, converted in folder.
bool LibreOfficeCsv(const std::string &file, const std::string &folder, std::vector<std::string> &lines);
