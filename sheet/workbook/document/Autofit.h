// Sizing rows to the height and columns to the width their cells' text needs: every non-empty cell
// is measured, the largest need per row or column is adjusted, limited and stored, and the needs of
// merged cells are spread over the rows or columns of their range afterwards.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/RichString.h"

namespace sheet {

class TExcelFile;
class TSheet;
class TWorkbookGlobals;
struct TZvFormat;

// A merged range whose text needs more room than its rows (columns) give: twips for rows, 1/256
// of a character for columns.
struct TMergedNeed {
    TXlsCellRange Range; // 0-based
    int Need = 0;
};

// Measures cell text; rows and columns 0-based. A cell inside a merged range over several rows
// (columns) records the range and its need in merged instead of answering it.
class IAutofitMeasurer {
public:
    virtual ~IAutofitMeasurer() = default;
    // col -1 with empty text: the height of an empty row in the row's format. The runs of a rich
    // text are measured in their own fonts.
    virtual int RowHeight(int row, int col, int xf, const TRichString &text, std::vector<TMergedNeed> &merged) = 0;
    virtual int ColWidth(int row, int col, int xf, const TRichString &text, std::vector<TMergedNeed> &merged) = 0;
};

// What the file gives of its cells for measuring: the text as shown (with the runs of a rich
// text) and the format it is shown in.
class IAutofitCells {
public:
    virtual ~IAutofitCells() = default;
    virtual TRichString CellText(int row, int col) = 0;
    virtual bool IsStringCell(int row, int col) = 0;
    virtual int VisibleFormat(int row, int col) = 0;
};

// The cells of one sheet (1-based) of a file object as it shows them: a string keeps its runs,
// other values are shown through their number format.
class TFileAutofitCells : public IAutofitCells {
public:
    TFileAutofitCells(TExcelFile &file, int sheet) : FFile(file), FSheet(sheet) {}
    TRichString CellText(int row, int col) override;
    bool IsStringCell(int row, int col) override;
    int VisibleFormat(int row, int col) override;

private:
    TExcelFile &FFile;
    int FSheet;
};

struct TAutofitLimits {
    // 0..11: 0 leaves merged cells alone, 1 grows the last row (column), 2..5 the 2nd..5th from the
    // end, 6 the first, 7..10 the 2nd..5th from the start, 11 spreads the need equally.
    int MergedMode = 0;
    int Maximum = 0;      // 0: no limit; negative: the current size
    int Minimum = 0;      // negative: the current size
    int Added = 0;        // twips for rows, 1/256 of a character for columns
    double Adjustment = 1; // 1 or negative: none
    // Only rows (columns) marked for autofit, each with its own stored limits.
    bool UseStoredSettings = false;
};

// lastCol < 0: no limit. keepAuto leaves rows without a custom height; includeCustom measures rows
// whose height was set by hand too.
void AutofitRows(TSheet &sheet, IAutofitCells &cells, IAutofitMeasurer &measurer, int firstRow, int lastRow,
                 int firstCol, int lastCol, const TAutofitLimits &limits, bool keepAuto, bool includeCustom);
// lastRow < 0 or past the last row: the sheet's last row. Columns take their stored limits from
// their autofit settings: maximum, minimum and added width as the three values.
void AutofitCols(TSheet &sheet, IAutofitCells &cells, IAutofitMeasurer &measurer, int firstCol, int lastCol,
                 int firstRow, int lastRow, const TAutofitLimits &limits, bool ignoreStrings);

// Measures with the workbook's fonts through Qt; the needs of merged cells go to the merged list.
// Made outside a GUI application it raises an error.
class TQtAutofitMeasurer : public IAutofitMeasurer {
public:
    // cellMargin: hundredths of an inch kept on each side of the text (1 is the usual margin).
    TQtAutofitMeasurer(TSheet &sheet, TWorkbookGlobals &globals, double cellMargin);
    int RowHeight(int row, int col, int xf, const TRichString &text, std::vector<TMergedNeed> &merged) override;
    int ColWidth(int row, int col, int xf, const TRichString &text, std::vector<TMergedNeed> &merged) override;
    // Twips the text needs in a cell of format xf that is width (1/256 of a character) wide; the
    // lines take the height of the tallest font the runs use.
    int TextHeight(int xf, const TRichString &text, int width);

private:
    double ZeroWidth();
    int HeightInPixels(const TZvFormat &format, const TRichString &text, double widthPx);
    TSheet &FSheet;
    TWorkbookGlobals &FGlobals;
    double FZeroWidth = 0;
    double FMarginGrowthPx; // twice the margin beyond the usual one, in pixels
};

} // namespace sheet
