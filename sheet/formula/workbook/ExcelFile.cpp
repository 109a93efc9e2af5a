// Cache ownership of the workbook API object.
#include "sheet/formula/workbook/ExcelFile.h"

#include <algorithm>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/workbook/WorkbookSet.h"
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

bool TExcelFile::FindUserFunctionByStoredName(std::u16string_view name, std::u16string &registeredName,
                                              int &location) {
    TUserFunctionEntry entry = FindUserFunctionByStoredName(name);
    registeredName = entry ? entry->Function().StoredName() : std::u16string();
    location = udfAddIn;
    return entry != nullptr;
}

TExcelFile *TExcelFile::LinkedWorkbookByName(std::u16string_view fileName) {
    if (!FWorkspace)
        return nullptr;
    if (TExcelFile *found = FWorkspace->FindWorkbook(fileName))
        return found;
    std::size_t slash = fileName.find_last_of(u"/\\");
    if (slash != std::u16string_view::npos)
        if (TExcelFile *found = FWorkspace->FindWorkbook(fileName.substr(slash + 1)))
            return found;
    return FWorkspace->LoadLinkedWorkbook(std::u16string(fileName));
}

void TExcelFile::AddUnsupportedFormula(int kind, const std::u16string &text) {
    if (!FUnsupported)
        return;
    std::vector<TCellAddressWithFileName> chain;
    if (kind == ufCircularReference && FTrace)
        chain = FTrace->ToArray();
    FUnsupported->Add(std::make_unique<TUnsupportedFormula>(kind, std::move(chain), text, CurrentFileName(),
                                                            FUnsupported->CurrentCell));
}

void TExcelFile::SetUnsupportedFormulaCell(const std::u16string &sheetName, int row, int col) {
    if (FUnsupported)
        FUnsupported->CurrentCell = TCellAddress(sheetName, row, col, false, false);
}

TCalcTraceEntry::TCalcTraceEntry(TExcelFile &file, int sheet, int row, int col) : FTrace(file.CalcTrace()) {
    if (FTrace)
        FTrace->Push(TCellAddressWithFileName::Create(file.CurrentFileName(),
                                                      TCellAddress(file.SheetNameAt(sheet), row, col, false, false)));
}

TCalcTraceEntry::~TCalcTraceEntry() {
    if (FTrace && FTrace->Depth() > 0) {
        TCellAddressWithFileName popped;
        FTrace->Pop(popped);
    }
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
