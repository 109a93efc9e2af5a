// Sheets of workbook files behind the worksheet interface.
#include "platform/office/XlsxWorksheet.h"

TXlsxWorksheet::TXlsxWorksheet(std::shared_ptr<TXlsxWorkbook> book, std::string fileName, int index)
    : FBook(std::move(book)), FFileName(std::move(fileName)), FIndex(index) {}

void TXlsxWorksheet::SetBlock(int row, int col, const TCellBlock &block) {
    // On a failed save the sheet goes back to what the file holds.
    TSheetCells before = FBook->Cells(FIndex);
    FBook->EditCells(FIndex).SetBlock(row, col, block);
    try {
        FBook->SaveToFile(FFileName);
    } catch (...) {
        FBook->EditCells(FIndex) = std::move(before);
        throw;
    }
}
