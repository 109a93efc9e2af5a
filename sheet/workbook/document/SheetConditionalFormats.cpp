// A cell's format as shown: its conditional formats applied over its own format, the rules
// reading the sheet's cells and evaluating their formulas through the workbook.
#include <cmath>

#include "platform/system/DateTime.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/document/Sheet.h"

namespace sheet {

namespace {

// The cells of one sheet of a workbook (sheet 1-based, rows and columns 0-based).
class TWorkbookCondFmtCells : public ICondFmtCells {
public:
    // Keeps references to the file and the cell list, so both must outlive the object;
    // ApplyConditionalFormats uses it as a local for a single call.
    TWorkbookCondFmtCells(TExcelFile &file, int sheet, TCellList &cells, bool rightToLeft)
        : FFile(file), FSheet(sheet), FCells(cells), FRightToLeft(rightToLeft) {}

    // Asks for the calculated value, so a rule sees the result of a formula cell.
    TFormulaValue CellValue(int row, int col) override {
        return CellValueToFormulaValue(FCells.GetCalcCellValue(FSheet, row, col, &FFile, nullptr, 0));
    }
    TFormulaValue Evaluate(const TParsedTokenList &formula, int row, int col) override {
        // The formula is evaluated as if it stood in the given cell, with a new calculation state
        // for each call.
        TWorkbookInfo info(&FFile, FSheet, row, col, 1, 1, 0, 0, false);
        TCalcState state;
        TFormulaValue value;
        const_cast<TParsedTokenList &>(formula).EvalFormula(&info, &state, value, 0);
        return value;
    }
    bool Dates1904() const override { return FFile.Dates1904(); }
    // Rounding down drops the time of day, so date rules compare whole days.
    double Today() const override { return DateTimeToSerial(FFile.Dates1904(), std::floor(Now())); }
    std::uint32_t Rgb(const TExcelColor &color) const override {
        // Masks off the alpha byte: FF336699 becomes 336699.
        return ExcelColorToRgb(color, &FFile).Argb & 0xFFFFFF;
    }
    bool RightToLeft() const override { return FRightToLeft; }
    // Reports only non-empty values, row by row, and skips rows without a cell list, so a rule
    // over whole columns costs no more than the rows in use.
    void CollectValues(int top, int left, int bottom, int right,
                       const std::function<void(int, int, const TFormulaValue &)> &each) override {
        // A bottom beyond the last stored row is cut back to it, and a negative top is raised to 0
        // below.
        const int last = std::min(bottom, FCells.RowCount() - 1);
        for (int row = std::max(top, 0); row <= last; ++row) {
            const TCellAndRowRecordList *list = FCells.CellRow(row);
            if (!list)
                continue;
            int index;
            list->FindCol(left, index);
            // Stops at the first column past the right edge, which relies on the row's cells being
            // in column order.
            for (; index < list->Count() && list->ItemAt(index).Column() <= right; ++index) {
                const int col = list->ItemAt(index).Column();
                if (col < left)
                    continue;
                const TFormulaValue value = CellValue(row, col);
                if (!value.IsEmpty())
                    each(row, col, value);
            }
        }
    }

private:
    TExcelFile &FFile;
    int FSheet;
    TCellList &FCells;
    bool FRightToLeft;
};

} // namespace

TCellConditionalFormat TSheet::ApplyConditionalFormats(TExcelFile &file, int sheetIndex, const TZvFormat &cellFormat,
                                                       int row, int col) {
    // The slot may hold no window record; the sheet is then taken as left to right.
    const auto *window = dynamic_cast<const TWindow2Record *>(SingleRecord(ssWindow2));
    const bool rightToLeft = window && (window->OptionFlags() & TWindow2Record::RightToLeftBit);
    TWorkbookCondFmtCells cells(file, sheetIndex, FCells, rightToLeft);
    // The rules start from cellFormat and the outcome is returned; nothing here stores it in the
    // cell.
    return ConditionalFormats.ApplyToCell(cells, ConditionalFormatDxfs, row, col, cellFormat);
}

} // namespace sheet
