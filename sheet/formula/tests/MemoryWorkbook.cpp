// The in-memory test workbook.
#include "sheet/formula/tests/MemoryWorkbook.h"

#include <algorithm>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/core/Limits.h"
#include "sheet/formula/functions/RangeToken.h"
#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

TMemoryWorkbook::TMemoryWorkbook(int sheetCount) {
    for (int i = 1; i <= sheetCount; ++i)
        AddSheet(u"Sheet" + IntToString(i));
}

TMemoryWorkbook::~TMemoryWorkbook() {
    // Token lists refer to the function cache: free them while it is still alive.
    FSheets.clear();
    FNames.clear();
}

void TMemoryWorkbook::AddSheet(std::u16string name) {
    FSheets.push_back({std::move(name), {}, {}, {}});
}

void TMemoryWorkbook::CheckSheet(int sheet) {
    if (sheet < 1 || sheet > SheetCount())
        RaiseCoreError(5, {u"sheet", sheet, 1, SheetCount()});
}

TMemoryWorkbook::TCell *TMemoryWorkbook::FindCell(int sheet, int row, int col) {
    if (sheet < 1 || sheet > SheetCount())
        return nullptr;
    auto &rows = FSheets[sheet - 1].Rows;
    if (row < 1 || row > static_cast<int>(rows.size()))
        return nullptr;
    auto &cells = rows[row - 1];
    auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const TCell &c, int v) { return c.Col < v; });
    return it != cells.end() && it->Col == col ? &*it : nullptr;
}

TMemoryWorkbook::TCell &TMemoryWorkbook::MakeCell(int sheet, int row, int col) {
    CheckSheet(sheet);
    if (row < 1 || row > ActiveMaxRowCount())
        RaiseCoreError(3, {row});
    if (col < 1 || col > ActiveMaxColCount())
        RaiseCoreError(4, {col});
    auto &rows = FSheets[sheet - 1].Rows;
    if (static_cast<int>(rows.size()) < row)
        rows.resize(row);
    auto &cells = rows[row - 1];
    auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const TCell &c, int v) { return c.Col < v; });
    if (it == cells.end() || it->Col != col) {
        it = cells.insert(it, TCell());
        it->Col = col;
    }
    return *it;
}

void TMemoryWorkbook::Changed() {
    ++FStamp;
    InvalidateCalcCaches();
}

void TMemoryWorkbook::SetCell(int sheet, int row, int col, const TCellValue &value) {
    TCell &cell = MakeCell(sheet, row, col);
    cell.Value = value;
    cell.Tokens.reset();
    Changed();
}

void TMemoryWorkbook::SetFormula(int sheet, int row, int col, const std::u16string &text) {
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(this, sheet, text, row - 1, col - 1);
    TCell &cell = MakeCell(sheet, row, col);
    cell.Value = TCellValue::FromFormula(TFormula::Create(text));
    cell.Tokens = std::move(tokens);
    cell.Stamp = 0;
    Changed();
}

void TMemoryWorkbook::SetRowHidden(int sheet, int row, bool hidden) {
    CheckSheet(sheet);
    if (hidden)
        FSheets[sheet - 1].HiddenRows.insert(row);
    else
        FSheets[sheet - 1].HiddenRows.erase(row);
    Changed();
}

void TMemoryWorkbook::SetColHidden(int sheet, int col, bool hidden) {
    CheckSheet(sheet);
    if (hidden)
        FSheets[sheet - 1].HiddenCols.insert(col);
    else
        FSheets[sheet - 1].HiddenCols.erase(col);
    Changed();
}

int TMemoryWorkbook::AddNamedFormula(const std::u16string &name, int scopeSheet, const std::u16string &formulaText) {
    int index = FindNameIndexForSheet(name, scopeSheet);
    if (index < 0 || FNames[index].Scope != scopeSheet) {
        FNames.push_back({name, scopeSheet, nullptr});
        index = static_cast<int>(FNames.size()) - 1;
    }
    FNames[index].Tokens = ParseFormulaText(this, scopeSheet > 0 ? scopeSheet : 1, formulaText);
    Changed();
    return index;
}

void TMemoryWorkbook::AddTable(int sheet, std::shared_ptr<TTableDefinition> table) {
    FTables.push_back({sheet, std::move(table)});
    Changed();
}

TCellValue TMemoryWorkbook::CellValueFor(int sheet, int row, TCell &cell, std::uint8_t calcFlag,
                                         TCalcState *calcState) {
    if (!cell.Tokens)
        return cell.Value;
    if (calcState && calcState->IgnoreNestedSubtotals && FormulaCallsSubtotal(*cell.Tokens))
        return TCellValue();
    if (calcState && calcState->TableRow > 0) {
        // Under a what-if table the input cells differ: calculate afresh and keep nothing.
        TWorkbookInfo info(this, sheet, row - 1, cell.Col - 1, 1, 1, 0, 0, false);
        TFormulaValue value;
        cell.Tokens->EvalFormulaWithAgg(&info, CellValueAggregate, value, calcFlag, calcState);
        TCellValue result;
        FormulaValueToCellValue(value, result);
        return result;
    }
    if (cell.Stamp != FStamp) {
        if (cell.Calculating) {
            if (calcState)
                calcState->CircularRefMet = true;
            return SingleFormulaValueToCellValue(cell.Result);
        }
        std::unique_ptr<TCalcState> own;
        TCalcState *state = calcState;
        if (!state) {
            own = std::make_unique<TCalcState>();
            state = own.get();
        }
        if (state->ShouldStop()) {
            cell.Result = TSingleFormulaValue::FromError(ErrNA);
            cell.Stamp = FStamp;
            return SingleFormulaValueToCellValue(cell.Result);
        }
        TWorkbookInfo info(this, sheet, row - 1, cell.Col - 1, 1, 1, 0, 0, false);
        TFormulaValue value;
        cell.Calculating = true;
        try {
            cell.Tokens->EvalFormulaWithAgg(&info, CellValueAggregate, value, calcFlag, state);
        } catch (...) {
            cell.Calculating = false;
            throw;
        }
        cell.Calculating = false;
        TCellValue result;
        FormulaValueToCellValue(value, result);
        CellValueToSingleFormulaValue(result, cell.Result);
        cell.Stamp = FStamp;
    }
    return SingleFormulaValueToCellValue(cell.Result);
}

TCellValue TMemoryWorkbook::ReadCellValueForCalc(int sheet, int row, int col, std::uint8_t calcFlag,
                                                 TCalcState *calcState, int) {
    ++CellReads;
    if (calcState && calcState->TableRow > 0) {
        if (SameCellRef(calcState->RowInputCell, sheet, row, col))
            return calcState->RowInputValue;
        if (SameCellRef(calcState->ColInputCell, sheet, row, col))
            return calcState->ColInputValue;
    }
    TCell *cell = FindCell(sheet, row, col);
    if (!cell)
        return TCellValue();
    return CellValueFor(sheet, row, *cell, calcFlag, calcState);
}

double TMemoryWorkbook::ReadCellNumberForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                              int hint, int &errCode, int &kind) {
    TCell *cell = FindCell(sheet, row, col);
    if (cell && !cell->Tokens && cell->Value.Kind == cvNumber && !(calcState && calcState->TableRow > 0)) {
        ++CellReads;
        errCode = NoError;
        kind = 1;
        return cell->Value.Number;
    }
    TCellValue v = ReadCellValueForCalc(sheet, row, col, calcFlag, calcState, hint);
    errCode = NoError;
    switch (v.Kind) {
    case cvNumber:
    case cvDateTime:
        kind = 1;
        return v.Number;
    case cvString:
        kind = 3;
        return v.Text.Text.empty() ? 0 : 1;
    case cvBoolean:
        kind = 4;
        return v.Number;
    case cvError:
        kind = 5;
        errCode = static_cast<int>(v.Number);
        return 0;
    default:
        kind = 0;
        return 0;
    }
}

TCellValue TMemoryWorkbook::GetCell(int sheet, int row, int col) {
    TCalcState state;
    TCellValue value = ReadCellValueForCalc(sheet, row, col, 0, &state, -1);
    TCell *cell = FindCell(sheet, row, col);
    if (!cell || !cell->Tokens)
        return value;
    TSingleFormulaValue result;
    CellValueToSingleFormulaValue(value, result);
    return TCellValue::FromFormula(TFormula::Create(cell->Value.Formula.Text, result));
}

void TMemoryWorkbook::Recalc() {
    ++FStamp;
    TRecalcCacheScope caches(*this);
    for (int s = 1; s <= SheetCount(); ++s) {
        auto &rows = FSheets[s - 1].Rows;
        for (int r = 1; r <= static_cast<int>(rows.size()); ++r)
            for (TCell &cell : rows[r - 1])
                if (cell.Tokens) {
                    TCalcState state;
                    CellValueFor(s, r, cell, 0, &state);
                }
    }
}

TFormulaValue TMemoryWorkbook::Evaluate(const std::u16string &text, int sheet, int row, int col, bool arrayFormula) {
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(this, sheet, text, row - 1, col - 1);
    TWorkbookInfo info(this, sheet, row - 1, col - 1, 1, 1, 0, 0, arrayFormula);
    TCalcState state;
    TFormulaValue value;
    tokens->EvalFormula(&info, &state, value, 0);
    return value;
}

void TMemoryWorkbook::SetDataTable(int sheet, TXlsCellRange range, TCellAddress rowInput, TCellAddress colInput) {
    FDataTables.push_back({sheet, range, rowInput, colInput});
    for (int r = range.Top; r <= range.Bottom; ++r)
        for (int c = range.Left; c <= range.Right; ++c) {
            TCell &cell = MakeCell(sheet, r, c);
            cell.Value = TCellValue::FromFormula(TFormula::Create(u"=TABLE()"));
            cell.Tokens = std::make_unique<TParsedTokenList>(
                std::vector<TBaseParsedToken *>{new TTableToken(range.Top - 1, range.Left - 1)});
            cell.Stamp = 0;
        }
    Changed();
}

bool TMemoryWorkbook::DataTableAt(int sheet, int row, int col, TXlsCellRange &range, TCellAddress &rowInput,
                                  TCellAddress &colInput) {
    for (const TDataTable &t : FDataTables)
        if (t.Sheet == sheet && t.Range.Top == row && t.Range.Left == col) {
            range = t.Range;
            rowInput = t.RowInput;
            colInput = t.ColInput;
            return true;
        }
    return TExcelFile::DataTableAt(sheet, row, col, range, rowInput, colInput);
}

int TMemoryWorkbook::SheetIndexByName(std::u16string_view name, bool raiseIfMissing) {
    for (int i = 0; i < SheetCount(); ++i)
        if (StrEqualsByMode(FSheets[i].Name, name, 5))
            return i + 1;
    if (raiseIfMissing)
        RaiseCoreError(9, {name});
    return -1;
}

std::u16string TMemoryWorkbook::SheetNameAt(int sheet) {
    CheckSheet(sheet);
    return FSheets[sheet - 1].Name;
}

int TMemoryWorkbook::RowCountOnSheet(int sheet) {
    if (sheet < 1 || sheet > SheetCount())
        return 0;
    auto &rows = FSheets[sheet - 1].Rows;
    int n = static_cast<int>(rows.size());
    while (n > 0 && rows[n - 1].empty())
        --n;
    return n;
}

int TMemoryWorkbook::PositionInRowFromColOnSheet(int sheet, int row, int col) {
    if (sheet < 1 || sheet > SheetCount() || row < 1 || row > static_cast<int>(FSheets[sheet - 1].Rows.size()))
        return 0;
    const auto &cells = FSheets[sheet - 1].Rows[row - 1];
    auto it = std::upper_bound(cells.begin(), cells.end(), col, [](int v, const TCell &c) { return v < c.Col; });
    return static_cast<int>(it - cells.begin());
}

int TMemoryWorkbook::ColFromPositionInRowOnSheet(int sheet, int row, int index) {
    if (sheet < 1 || sheet > SheetCount() || row < 1 || row > static_cast<int>(FSheets[sheet - 1].Rows.size()))
        return 0;
    const auto &cells = FSheets[sheet - 1].Rows[row - 1];
    return index >= 1 && index <= static_cast<int>(cells.size()) ? cells[index - 1].Col : 0;
}

int TMemoryWorkbook::CellCountInRowOnSheet(int sheet, int row) {
    if (sheet < 1 || sheet > SheetCount() || row < 1 || row > static_cast<int>(FSheets[sheet - 1].Rows.size()))
        return 0;
    return static_cast<int>(FSheets[sheet - 1].Rows[row - 1].size());
}

bool TMemoryWorkbook::RowHiddenOnSheet(int sheet, int row) {
    return sheet >= 1 && sheet <= SheetCount() && FSheets[sheet - 1].HiddenRows.count(row) != 0;
}

bool TMemoryWorkbook::ColHiddenOnSheet(int sheet, int col) {
    return sheet >= 1 && sheet <= SheetCount() && FSheets[sheet - 1].HiddenCols.count(col) != 0;
}

int TMemoryWorkbook::FindNameIndexForSheet(std::u16string_view name, int sheet) {
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < NamedRangeCount(); ++i) {
            int scope = FNames[i].Scope;
            if ((pass == 0 ? scope == sheet && sheet > 0 : scope == 0) && StrEqualsByMode(FNames[i].Name, name, 5))
                return i;
        }
    return -1;
}

int TMemoryWorkbook::AddDefinedName(std::u16string_view name) {
    FNames.push_back({std::u16string(name), 0, nullptr});
    return NamedRangeCount() - 1;
}

TParsedTokenList *TMemoryWorkbook::NamedRangeTokens(int nameIndex) {
    return nameIndex >= 0 && nameIndex < NamedRangeCount() ? FNames[nameIndex].Tokens.get() : nullptr;
}

std::u16string TMemoryWorkbook::NamedRangeName(int nameIndex) {
    return nameIndex >= 0 && nameIndex < NamedRangeCount() ? FNames[nameIndex].Name : u"";
}

bool TMemoryWorkbook::GetNamedRange(std::u16string_view name, int scopeSheet, TXls3DRange &range) {
    for (int i = 0; i < NamedRangeCount(); ++i) {
        if (FNames[i].Scope != scopeSheet || !StrEqualsByMode(FNames[i].Name, name, 5) || !FNames[i].Tokens)
            continue;
        TWorkbookInfo info(this, scopeSheet > 0 ? scopeSheet : 1, 0, 0, 1, 1, 0, 0, false);
        TCalcState state;
        TFormulaValue ref;
        FNames[i].Tokens->EvalFormulaRef(&info, &state, ref, 0);
        std::vector<TAddress> areas;
        if (ValueToRefList(ref, areas, ErrRef) != NoError || areas.size() != 2)
            return false;
        range =
            TXls3DRange::Create(areas[0].Sheet, areas[1].Sheet, areas[0].Row, areas[0].Col, areas[1].Row, areas[1].Col);
        return true;
    }
    return false;
}

int TMemoryWorkbook::FindOrAddFunctionName(std::u16string_view name, int) {
    int index = FindNameIndexForSheet(name, 0);
    return index >= 0 ? index : AddDefinedName(name);
}

bool TMemoryWorkbook::FindUserFunctionByStoredName(std::u16string_view name, std::u16string &registeredName,
                                                   int &location) {
    for (const std::u16string &f : FUserFunctions)
        if (StrEqualsByMode(f, name, 5)) {
            registeredName = f;
            location = udfInternal;
            return true;
        }
    return false;
}

std::shared_ptr<ITableDefinition> TMemoryWorkbook::TableByName(std::u16string_view name) {
    for (const TTableEntry &t : FTables)
        if (StrEqualsByMode(t.Table->Name(), name, 5))
            return t.Table;
    return nullptr;
}

int TMemoryWorkbook::TableSheet(std::u16string_view name) {
    for (const TTableEntry &t : FTables)
        if (StrEqualsByMode(t.Table->Name(), name, 5))
            return t.Sheet;
    return -1;
}

std::u16string TMemoryWorkbook::TableNameAtCell(int sheet, int row, int col) {
    for (const TTableEntry &t : FTables)
        if (t.Sheet == sheet && t.Table->GetRange().Contains(row, col))
            return t.Table->Name();
    return u"";
}

int TMemoryWorkbook::ResolveQualifier(std::u16string_view qualifier) {
    std::u16string text(qualifier), file;
    bool external = false;
    if (!text.empty() && text[0] == u'[') {
        std::size_t close = text.find(u']');
        if (close == std::u16string::npos)
            RaiseCoreError(26, {qualifier});
        file = text.substr(1, close - 1);
        text = text.substr(close + 1);
        external = !StrEqualsByMode(file, FFileName, 5);
    }
    std::u16string first = text, last;
    std::size_t colon = text.find(u':');
    if (colon != std::u16string::npos) {
        first = text.substr(0, colon);
        last = text.substr(colon + 1);
    }
    if (!external) {
        first = SheetNameAt(SheetIndexByName(first, true));
        if (!last.empty())
            last = SheetNameAt(SheetIndexByName(last, true));
    }
    for (std::size_t i = 0; i < FExternSheets.size(); ++i) {
        const TExternSheet &e = FExternSheets[i];
        if (e.IsExternal == external && StrEqualsByMode(e.File, file, 5) && StrEqualsByMode(e.First, first, 5) &&
            StrEqualsByMode(e.Last, last, 5))
            return static_cast<int>(i);
    }
    FExternSheets.push_back({external, file, first, last});
    return static_cast<int>(FExternSheets.size()) - 1;
}

bool TMemoryWorkbook::ExternalBookInfo(int index, bool &isExternal, std::u16string &fileName,
                                       std::u16string &firstSheet, std::u16string &lastSheet) {
    if (index < 0 || index >= static_cast<int>(FExternSheets.size()))
        return false;
    const TExternSheet &e = FExternSheets[index];
    isExternal = e.IsExternal;
    fileName = e.File;
    firstSheet = e.First;
    lastSheet = e.Last;
    return true;
}

TExcelFile *TMemoryWorkbook::LinkedWorkbookByName(std::u16string_view fileName) {
    for (const auto &[name, book] : FLinked)
        if (StrEqualsByMode(name, fileName, 5))
            return book;
    return nullptr;
}

} // namespace sheet
