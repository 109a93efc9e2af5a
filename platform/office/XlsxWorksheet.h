// A sheet of a workbook file as a TWorksheet: reads come from the workbook as loaded, and each
// block written is saved to the file at once, so that the file holds what the dialog exchanged.
#pragma once

#include "platform/office/Worksheet.h"
#include "platform/office/XlsxWorkbook.h"

#include <memory>

class TXlsxWorksheet : public TWorksheet {
public:
    TXlsxWorksheet(std::shared_ptr<TXlsxWorkbook> book, std::string fileName, int index);
    std::string Name() const override { return FBook->SheetName(FIndex); }
    TCell Cell(int row, int col) const override { return FBook->Cells(FIndex).Get(row, col); }
    TCellBlock Block(int row, int col, int rows, int cols) const override {
        return FBook->Cells(FIndex).Block(row, col, rows, cols);
    }
    // Raises EWorksheetError, or EXlsxError when the file cannot be written (it is left as it was).
    void SetBlock(int row, int col, const TCellBlock &block) override;

private:
    std::shared_ptr<TXlsxWorkbook> FBook;
    std::string FFileName;
    int FIndex;
};
