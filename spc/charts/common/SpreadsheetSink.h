// The spreadsheet that the chart's data columns and picture are pasted into: the calls the
// export makes of it.
#pragma once

#include <QImage>

#include <memory>
#include <string>

class TSpreadsheetSink {
public:
    virtual ~TSpreadsheetSink() = default;
    // Adds a workbook and activates its first sheet when none is open.
    virtual void EnsureWorkbook() = 0;
    // Selects a cell, 1-based.
    virtual void SelectCell(int row, int col) = 0;
    // Pastes text lines (separated by CR LF) downwards from the selected cell.
    virtual void PasteText(const std::string &text) = 0;
    // Pastes a picture at the selected cell, scaled by the factors, its top at top points.
    virtual void PastePicture(const QImage &picture, double scaleWidth, double scaleHeight, int top) = 0;
    // The export is complete.
    virtual void Finish() {}
};

// The spreadsheet's A1-style name of a 1-based column: A..Z, AA..AZ, BA, ...
std::string SpreadsheetColumnName(int col);
