// Cache ownership of the workbook API object.
#include "sheet/formula/workbook/ExcelFile.h"

#include <algorithm>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/model/formats/records/ZvFormat.h"

namespace sheet {

TExcelFile::TExcelFile() = default;
TExcelFile::~TExcelFile() = default;

bool TExcelFile::DataTableAt(int, int, int, TXlsCellRange &range, TCellAddress &rowInput, TCellAddress &colInput) {
    range.Clear();
    rowInput.Clear();
    colInput.Clear();
    return false;
}

TCellValue TExcelFile::ReadCellOnSheet(int sheet, int row, int col) {
    return ReadCellValueForCalc(sheet, row, col, 0, nullptr, -1);
}

void TExcelFile::ReadCellViewForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                     TCellView &view, TCellValue &holder) {
    holder = ReadCellValueForCalc(sheet, row, col, calcFlag, calcState, -1);
    CellValueToView(holder, view);
    view.Row = row;
    view.Col = col;
}

bool TExcelFile::VisitStoredCellsForCalc(int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                                         TCalcState *calcState, bool skipHiddenRows, bool checkStop,
                                         ICellVisitor &visitor) {
    int last = std::min(row2, RowCountOnSheet(sheet));
    TCellView view;
    for (int row = row1; row <= last; ++row) {
        if (checkStop && calcState && calcState->ShouldStop())
            return false;
        if (skipHiddenRows && RowHiddenOnSheet(sheet, row))
            continue;
        for (int index = PositionInRowFromColOnSheet(sheet, row, col2); index > 0; --index) {
            int c = ColFromPositionInRowOnSheet(sheet, row, index);
            if (c <= 0 || c > col2)
                continue;
            if (c < col1)
                break;
            TCellValue value = ReadCellValueForCalc(sheet, row, c, calcFlag, calcState, -1);
            CellValueToView(value, view);
            view.Row = row;
            view.Col = c;
            if (!visitor.Visit(&view, 1))
                return false;
        }
    }
    return true;
}

int TExcelFile::CellFormatIndex(int, int, int) {
    return 0;
}

TZvFormat TExcelFile::FormatByIndex(int) {
    TZvFormat format;
    format.InitNormalStyle();
    return format;
}

int TExcelFile::ColumnWidth(int, int) {
    return 2340;
}

void TExcelFile::BeginCalcCaches() {
    FAggregateCache.ClearAggregateCache();
    FAggregateCache.EnableAggregateCache();
    FLookupCache = std::make_unique<TLookupCache>();
}

void TExcelFile::EndCalcCaches() {
    FAggregateCache.ClearAggregateCache();
    FLookupCache.reset();
}

void TExcelFile::InvalidateCalcCaches() {
    bool enabled = FAggregateCache.Enabled();
    FAggregateCache.ClearAggregateCache();
    if (enabled)
        FAggregateCache.EnableAggregateCache();
    if (FLookupCache)
        FLookupCache = std::make_unique<TLookupCache>();
}

} // namespace sheet
