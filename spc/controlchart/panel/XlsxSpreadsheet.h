// A spreadsheet that the chart's export fills and that is saved as an .xlsx workbook through
// the suite's package writer: the pasted texts one line a cell (numbers as numbers), the picture
// on the sheet's drawing at the cell it was pasted at.
#pragma once

#include "spc/charts/common/SpreadsheetSink.h"

#include <map>
#include <string>
#include <utility>

class TXlsxSpreadsheet : public TSpreadsheetSink {
public:
    explicit TXlsxSpreadsheet(std::string path) : FPath(std::move(path)) {}

    void EnsureWorkbook() override {}
    void SelectCell(int row, int col) override;
    void PasteText(const std::string &text) override;
    void PastePicture(const QImage &picture, double scaleWidth, double scaleHeight, int top) override;
    // Writes the workbook; raises when the file cannot be written.
    void Finish() override;

private:
    std::string FPath;
    int FRow = 1, FCol = 1;
    std::map<std::pair<int, int>, std::string> FCells; // (row, col) -> text
    QImage FPicture;
    int FPictureRow = 1, FPictureCol = 1, FPictureTop = 0;
    double FScaleW = 1, FScaleH = 1;
};
