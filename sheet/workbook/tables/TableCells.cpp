/*
 * Lets tables read a workbook through ITableCells, adding 1 to the 0-based row and column while
 * the sheet number passes through unchanged.
 */
#include "sheet/workbook/tables/TableCells.h"

#include "sheet/formula/workbook/ExcelFile.h"

namespace sheet {

namespace {

class TWorkbookTableCells : public ITableCells {
public:
    TWorkbookTableCells(TExcelFile &workbook, int sheet) : FWorkbook(workbook), FSheet(sheet) {}
    TCellValue CellValue(int row, int col) override { return FWorkbook.ReadCellOnSheet(FSheet, row + 1, col + 1); }
    const TParsedTokenList *CellFormula(int row, int col) override {
        return FWorkbook.CellFormulaTokens(FSheet, row + 1, col + 1);
    }

private:
    // Held by reference and not owned: the workbook must outlive this object.
    TExcelFile &FWorkbook;
    int FSheet;
};

} // namespace

std::unique_ptr<ITableCells> WorkbookTableCells(TExcelFile &workbook, int sheet) {
    return std::make_unique<TWorkbookTableCells>(workbook, sheet);
}

} // namespace sheet
