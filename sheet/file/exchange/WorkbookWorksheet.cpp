// Sheets of workbook files behind the worksheet interface.
#include "sheet/file/exchange/WorkbookWorksheet.h"

#include <algorithm>

TWorkbookWorksheet::TWorkbookWorksheet(std::shared_ptr<TWorkbookFile> book, std::string fileName, int index)
    : FBook(std::move(book)), FFileName(std::move(fileName)), FIndex(index) {}

void TWorkbookWorksheet::SetBlock(int row, int col, const TCellBlock &block) {
    // On a failed save the cells go back to what the file holds.
    std::size_t widest = 0;
    for (const TCellRow &cells : block)
        widest = std::max(widest, cells.size());
    const TCellBlock before = FBook->Block(FIndex, row, col, static_cast<int>(block.size()), static_cast<int>(widest));
    FBook->SetBlock(FIndex, row, col, block);
    try {
        FBook->SaveToFile(FFileName);
    } catch (...) {
        FBook->SetBlock(FIndex, row, col, before);
        throw;
    }
}
