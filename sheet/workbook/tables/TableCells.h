// What a table reads of its sheet's cells (0-based): the value and, for a formula cell, its
// parsed formula.
#pragma once

#include <memory>

#include "sheet/model/values/CellValue.h"

namespace sheet {

class TExcelFile;
class TParsedTokenList;

class ITableCells {
public:
    virtual ~ITableCells() = default;
    virtual TCellValue CellValue(int row, int col) = 0;
    // None for a cell without a formula.
    virtual const TParsedTokenList *CellFormula(int row, int col) = 0;
};

// The cells of a workbook's 1-based sheet.
std::unique_ptr<ITableCells> WorkbookTableCells(TExcelFile &workbook, int sheet);

} // namespace sheet
