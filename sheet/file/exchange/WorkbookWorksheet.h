// A sheet of a workbook file as a TWorksheet: reads come from the workbook as loaded, and each
// block written is saved to the file at once, so that the file holds what the dialog exchanged.
#pragma once

#include <memory>
#include <string>

#include "sheet/file/exchange/WorkbookFile.h"
#include "sheet/file/exchange/Worksheet.h"

class TWorkbookWorksheet : public TWorksheet {
public:
    TWorkbookWorksheet(std::shared_ptr<TWorkbookFile> book, std::string fileName, int index);
    std::string Name() const override { return FBook->SheetName(FIndex); }
    TCell Cell(int row, int col) const override { return FBook->Cell(FIndex, row, col); }
    TCellBlock Block(int row, int col, int rows, int cols) const override {
        return FBook->Block(FIndex, row, col, rows, cols);
    }
    // EWorksheetError, or EWorkbookFileError when the file cannot be written (it is left as it was,
    // and so is the sheet).
    void SetBlock(int row, int col, const TCellBlock &block) override;

private:
    std::shared_ptr<TWorkbookFile> FBook;
    std::string FFileName;
    int FIndex;
};
