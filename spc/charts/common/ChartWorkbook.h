// The SPC charts' paste into a spreadsheet: a new workbook holding the chart's values in
// columns from A1 and the chart's picture lying from a cell, written to the file the user
// names and then opened by the desktop's spreadsheet program.
#pragma once

#include "sheet/file/exchange/WorkbookFile.h"
#include "sheet/file/exchange/Worksheet.h"
#include "spc/charts/common/SpreadsheetSink.h"

#include <QImage>

#include <string>

class QWidget;

// The .xlsx workbook's bytes: the cells from A1 of one sheet "Sheet1", the picture's top-left
// corner in (row, col) moved down by top points.
std::string ChartWorkbookBytes(const TCellBlock &cells, const QImage &picture, int row, int col, double top);
// Asks for the file (a save dialog for .xlsx or .xls); nothing happens when the user cancels. The
// file layer's error when it cannot be written.
void PasteChartIntoWorkbook(const TCellBlock &cells, const QImage &picture, int row, int col, double top,
                            QWidget *owner = nullptr);

// The export's spreadsheet as such a workbook: pasted texts one line a cell (numbers as
// numbers), the picture at the cell it was pasted at. Finish writes it to the file given, or
// to the one the user names in a save dialog (nothing when the user cancels).
class TChartWorkbookSink : public TSpreadsheetSink {
public:
    explicit TChartWorkbookSink(QWidget *owner);
    explicit TChartWorkbookSink(std::string path);

    void EnsureWorkbook() override {}
    void SelectCell(int row, int col) override;
    void PasteText(const std::string &text) override;
    void PastePicture(const QImage &picture, double scaleWidth, double scaleHeight, int top) override;
    void Finish() override;

private:
    QWidget *FOwner = nullptr;
    std::string FPath;
    TWorkbookFile FBook;
    int FSheet;
    int FRow = 1, FCol = 1;
};
