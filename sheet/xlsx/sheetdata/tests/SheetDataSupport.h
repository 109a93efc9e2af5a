// Reading sheetData XML into a sheet of a new workbook, and each cell of it described as one line
// (what the cell list stores and what it reads back), for the tests of the row and cell reader.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/file/XlsFile.h"
#include "sheet/xlsx/sheetdata/XlsxSheetData.h"

namespace sheet {

class TOpenXmlReader;

class TSheetDataBook {
public:
    // A workbook of two sheets; the shared strings given are the package's, in order.
    explicit TSheetDataBook(const std::vector<std::u16string> &sharedStrings = {});
    TXlsFile File;
    TSheet &Sheet(int index = 0);
    TWorkbookGlobals &Globals();

    // The sheetData element (its text, in the main namespace unless it declares one) into the sheet.
    void Read(const std::string &sheetData, int sheetIndex = 0, TVirtualReader *virtualReader = nullptr);
    // The reader on a sheetData element of its part.
    void Read(TOpenXmlReader &reader, int sheetIndex = 0);

    // "none", "blank", "rk 1", "number 0.5", "text abc", "bool TRUE", "error #N/A" or
    // "formula =A1+1 -> 2" (the text as the workbook shows it), then " s=N" for a format other than 0.
    std::string Describe(int row, int col, int sheetIndex = 0);
    std::u16string FormulaText(int row, int col, int sheetIndex = 0);
};

std::string Utf8(const std::u16string &text);
std::u16string Utf16(const std::string &text);

} // namespace sheet
