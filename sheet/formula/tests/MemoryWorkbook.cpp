// The in-memory test workbook.
#include "sheet/formula/tests/MemoryWorkbook.h"

#include <algorithm>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/functions/RangeToken.h"
#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/formula/workbook/CellNumberForCalc.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Keeps a whole workbook in one shared model and calculates its formulas when they are read. Cells
// lie column by column in row-sorted vectors, with a parallel vector for full values and formulas
// and a sorted list of used columns for each row; StoreCell keeps the three in step. Reads find
// the cell with FindCell and, for a formula, go through CellValueFor, which caches the result
// under the model's stamp. Recalc and RecalcSheet raise the stamp, which makes the cached results
// stale, and then calculate again. Sheets, rows and columns count from 1 here, while the parser,
// TWorkbookInfo and the table token are given rows and columns from 0.
TMemoryWorkbook::TMemoryWorkbook(int sheetCount, bool allowOverwritingFiles) : FModel(std::make_shared<TModel>()) {
    AllowOverwritingFiles = allowOverwritingFiles;
    FModel->Formats.push_back(TExcelFile::FormatByIndex(0));
    FModel->Fonts.push_back(FModel->Formats[0].Font);
    for (int i = 1; i <= sheetCount; ++i)
        AddSheet(u"Sheet" + IntToString(i));
}

TMemoryWorkbook::~TMemoryWorkbook() = default;

std::unique_ptr<TExcelFile> TMemoryWorkbook::NewWorkbookObject() {
    // With a count of 0 the constructor adds the default format and font but no sheet.
    return std::make_unique<TMemoryWorkbook>(0, AllowOverwritingFiles);
}

void TMemoryWorkbook::ShareModelWith(TExcelFile &clone) {
    // After this both objects read and write the same cells, names and cached results, and nothing
    // is copied. The cast is unchecked, so the clone must be a TMemoryWorkbook, as
    // NewWorkbookObject makes it.
    static_cast<TMemoryWorkbook &>(clone).FModel = FModel;
}

void TMemoryWorkbook::AddSheet(std::u16string name) {
    FModel->Sheets.emplace_back();
    FModel->Sheets.back().Name = std::move(name);
}

void TMemoryWorkbook::CheckSheet(int sheet) {
    // Callers index Sheets with sheet - 1 straight after this check, so it has to come first.
    if (sheet < 1 || sheet > SheetCount())
        RaiseCoreError(5, {u"sheet", sheet, 1, SheetCount()});
}

// Needs a cell that was found, since both pointers are followed. Kinds that SetCell stores
// compactly have no full value and are rebuilt here from kind and number.
TCellValue TMemoryWorkbook::TCell::Stored() const {
    if (Extra->Value)
        return *Extra->Value;
    TCellValue v;
    v.Kind = View->Kind;
    v.Number = View->Number;
    return v;
}

// Returns pointers into the column's two vectors, or an empty TCell when nothing is stored there.
// A later StoreCell in the same column can move the elements, so the result must not be kept
// across edits.
TMemoryWorkbook::TCell TMemoryWorkbook::FindCell(int sheet, int row, int col) {
    if (sheet < 1 || sheet > SheetCount())
        return {};
    auto &columns = FModel->Sheets[sheet - 1].Columns;
    if (col < 1 || col > static_cast<int>(columns.size()))
        return {};
    TColumn &column = columns[col - 1];
    if (column.Cells.empty())
        return {};
    // A column filled without gaps from its first row holds the row at its offset.
    std::size_t guess = static_cast<std::size_t>(row - column.Cells.front().Row);
    // With rows 3, 4, 5 stored, row 5 gives offset 2 and hits at once. With rows 3, 5, 6 the same
    // offset holds row 6, so the binary search below decides. A row above the first one wraps to a
    // huge offset, and the first test rejects it before the offset is used.
    if (row >= column.Cells.front().Row && guess < column.Cells.size() && column.Cells[guess].Row == row)
        return {&column.Cells[guess], &column.Extras[guess]};
    auto it = std::lower_bound(column.Cells.begin(), column.Cells.end(), row,
                               [](const TCellView &c, int v) { return c.Row < v; });
    if (it == column.Cells.end() || it->Row != row)
        return {};
    return {&*it, &column.Extras[it - column.Cells.begin()]};
}

// The single way into the cell store. The position is checked before anything grows, so a bad
// sheet, row or column raises an error with the model unchanged. An existing cell is overwritten
// in place, value and formula together.
void TMemoryWorkbook::StoreCell(int sheet, int row, int col, int kind, double number, std::unique_ptr<TCellValue> value,
                                std::unique_ptr<TFormulaState> formula) {
    CheckSheet(sheet);
    if (row < 1 || row > ActiveMaxRowCount())
        RaiseCoreError(3, {row});
    if (col < 1 || col > ActiveMaxColCount())
        RaiseCoreError(4, {col});
    TSheet &data = FModel->Sheets[sheet - 1];
    if (static_cast<int>(data.Columns.size()) < col)
        data.Columns.resize(col);
    TColumn &column = data.Columns[col - 1];
    auto it = std::lower_bound(column.Cells.begin(), column.Cells.end(), row,
                               [](const TCellView &c, int v) { return c.Row < v; });
    // The index is taken before the insertion because inserting invalidates the iterator; it then
    // addresses the same cell in both vectors.
    std::size_t at = static_cast<std::size_t>(it - column.Cells.begin());
    if (it == column.Cells.end() || it->Row != row) {
        TCellView view;
        view.Row = row;
        view.Col = col;
        column.Cells.insert(it, view);
        // Cells and Extras share their indexes, so an insertion into one needs the same insertion
        // into the other.
        column.Extras.insert(column.Extras.begin() + static_cast<std::ptrdiff_t>(at), TCellExtra());
        if (static_cast<int>(data.RowCols.size()) < row)
            data.RowCols.resize(row);
        auto &cols = data.RowCols[row - 1];
        // Reached only for a new cell, so the row's list gets no duplicates, and inserting at the
        // lower bound keeps it sorted for the binary searches over it.
        cols.insert(std::lower_bound(cols.begin(), cols.end(), col), col);
    }
    TCellView &view = column.Cells[at];
    TCellExtra &extra = column.Extras[at];
    // Has to run before the old kind is overwritten. A formula over a number adds 1, a number over
    // a formula takes 1 away, and a formula over a formula changes nothing. VisitColumn trusts a
    // count of 0 to hand out stored views without looking for formulas.
    column.Formulas += (kind == cvFormula) - (view.Kind == cvFormula);
    view.Kind = kind;
    view.Number = number;
    // The view borrows the text from the heap value. Moving the unique_ptr below leaves that
    // object where it is, so the pointer holds until the cell is stored again; after the move,
    // value itself would be null.
    view.Text = kind == cvString && value ? &value->RichText.Text : nullptr;
    extra.Value = std::move(value);
    extra.Formula = std::move(formula);
}

void TMemoryWorkbook::Changed() {
    FModel->Modified = true;
    MarkNeedsRecalc(true);
}

void TMemoryWorkbook::SetCell(int sheet, int row, int col, const TCellValue &value) {
    // Stored can rebuild these kinds from kind and number alone, so no full value is allocated for
    // them.
    bool compact = value.Kind == cvEmpty || value.Kind == cvNumber || value.Kind == cvDateTime ||
                   value.Kind == cvBoolean || value.Kind == cvError;
    StoreCell(sheet, row, col, value.Kind, value.Number, compact ? nullptr : std::make_unique<TCellValue>(value),
              nullptr);
    Changed();
}

void TMemoryWorkbook::SetFormula(int sheet, int row, int col, const std::u16string &text) {
    // Parsing comes before storing, so a text that makes the parser throw leaves the old cell in
    // place. The base position counts from 0: cell C5 is passed as row 4, column 2.
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(this, sheet, text, row - 1, col - 1);
    auto formula = std::make_unique<TFormulaState>();
    formula->Tokens = std::move(tokens);
    StoreCell(sheet, row, col, cvFormula, 0,
              std::make_unique<TCellValue>(TCellValue::FromFormula(TFormula::Create(text))), std::move(formula));
    Changed();
}

void TMemoryWorkbook::SetCellFormat(int sheet, int row, int col, int formatIndex) {
    // Formats are kept in a map by position, apart from the cells, so a position without a stored
    // cell can have one. Values do not depend on it, and Changed is not called.
    SheetData(sheet).CellFormats[{row, col}] = formatIndex;
}

void TMemoryWorkbook::SetColumnWidth(int sheet, int col, int width) {
    ColRecord(SheetData(sheet), col).Size = width;
}

int TMemoryWorkbook::CellFormatIndex(int sheet, int row, int col) {
    // Both a sheet out of range and a negative index from the lookup end as format 0, which the
    // constructor puts first.
    int index = sheet >= 1 && sheet <= SheetCount() ? CellFormatIndexOnSheet(sheet, row, col) : -1;
    return index < 0 ? 0 : index;
}

TZvFormat TMemoryWorkbook::FormatByIndex(int index) {
    return FormatAt(index);
}

int TMemoryWorkbook::ColumnWidth(int sheet, int col) {
    return sheet >= 1 && sheet <= SheetCount() ? ColWidthOnSheet(sheet, col) : TExcelFile::ColumnWidth(sheet, col);
}

void TMemoryWorkbook::SetRowHidden(int sheet, int row, bool hidden) {
    CheckSheet(sheet);
    if (hidden)
        FModel->Sheets[sheet - 1].HiddenRows.insert(row);
    else
        FModel->Sheets[sheet - 1].HiddenRows.erase(row);
    Changed();
}

void TMemoryWorkbook::SetColHidden(int sheet, int col, bool hidden) {
    CheckSheet(sheet);
    if (hidden)
        FModel->Sheets[sheet - 1].HiddenCols.insert(col);
    else
        FModel->Sheets[sheet - 1].HiddenCols.erase(col);
    Changed();
}

int TMemoryWorkbook::AddNamedFormula(const std::u16string &name, int scopeSheet, const std::u16string &formulaText) {
    // The lookup falls back to workbook-wide names, so the scope is compared again. Adding "Rate"
    // for sheet 2 while a workbook-wide "Rate" exists makes a second entry instead of replacing
    // the shared one; the same name in the same scope gets its formula replaced.
    int index = FindNameIndexForSheet(name, scopeSheet);
    if (index < 0 || FModel->Names[index].Scope != scopeSheet) {
        FModel->Names.push_back({name, scopeSheet, nullptr});
        index = static_cast<int>(FModel->Names.size()) - 1;
    }
    // The right side of the assignment is evaluated first, so Names[index] is looked up only after
    // parsing, even if parsing appends names and moves the vector. Workbook-wide names, with scope
    // 0, are parsed as if on sheet 1.
    FModel->Names[index].Tokens = ParseFormulaText(this, scopeSheet > 0 ? scopeSheet : 1, formulaText);
    Changed();
    return index;
}

void TMemoryWorkbook::AddTable(int sheet, std::shared_ptr<TFormulaTable> table) {
    FModel->Tables.push_back({sheet, std::move(table)});
    Changed();
}

// Gives a stored value as it is and calculates a formula at most once per stamp, so formulas
// reading one another share results. Reads under a what-if table use a separate one-entry cache
// and leave the normal result alone. The cell must have been found.
TCellValue TMemoryWorkbook::CellValueFor(int sheet, int row, int col, const TCell &cell, std::uint8_t calcFlag,
                                         TCalcState *calcState) {
    if (!cell.Extra->Formula)
        return cell.Stored();
    TFormulaState &formula = *cell.Extra->Formula;
    // Keeps nested subtotals from being counted twice. If A1 and A2 hold 10 and 20 and A3 holds
    // their subtotal, an outer subtotal over A1:A3 sees A3 as empty and gives 30, not 60.
    if (calcState && calcState->IgnoreNestedSubtotals && FormulaCallsSubtotal(*formula.Tokens))
        return TCellValue();
    if (calcState && calcState->TableRow > 0) {
        // Under a what-if table the input cells differ: the result is kept apart, for that table
        // cell, until the workbook changes.
        const std::array<unsigned, 4> key{FModel->Stamp, static_cast<unsigned>(calcState->TableSheet),
                                          static_cast<unsigned>(calcState->TableRow),
                                          static_cast<unsigned>(calcState->TableCol)};
        // One result is kept per formula, so reading it for another table cell calculates again
        // and replaces the entry.
        if (formula.WhatIfKey == key)
            return SingleFormulaValueToCellValue(formula.WhatIfResult);
        // The formula was reached again while being calculated, so it depends on itself. Returning
        // the last normal result ends the recursion, and the flag tells the caller.
        if (formula.Calculating) {
            calcState->CircularRefMet = true;
            return SingleFormulaValueToCellValue(formula.Result);
        }
        TWorkbookInfo info(this, sheet, row - 1, col - 1, 1, 1, 0, 0, false);
        TFormulaValue value;
        formula.Calculating = true;
        try {
            formula.Tokens->EvalFormulaWithAgg(&info, CellValueAggregate, value, calcFlag, calcState);
        } catch (...) {
            // If the flag stayed set after an exception, the next read would take this formula for
            // a circular reference.
            formula.Calculating = false;
            throw;
        }
        formula.Calculating = false;
        TCellValue result;
        FormulaValueToCellValue(value, result);
        CellValueToSingleFormulaValue(result, formula.WhatIfResult);
        // The key is written after the result, so a calculation that throws is never taken for a
        // cached one.
        formula.WhatIfKey = key;
        return result;
    }
    // An equal stamp means the result belongs to the current calculation and is returned unchanged
    // at the end.
    if (formula.Stamp != FModel->Stamp) {
        if (formula.Calculating) {
            if (calcState)
                calcState->CircularRefMet = true;
            // The formula depends on itself. The result of the previous calculation goes out, and
            // the stamp stays old because the outer call is still working on the new one.
            return SingleFormulaValueToCellValue(formula.Result);
        }
        std::unique_ptr<TCalcState> own;
        TCalcState *state = calcState;
        // A caller may pass no state, but evaluation needs one, so a temporary state serves this
        // formula and those it reads.
        if (!state) {
            own = std::make_unique<TCalcState>();
            state = own.get();
        } else if (state->IgnoreHiddenRows || state->IgnoreErrorValues || state->IgnoreNestedSubtotals) {
            // As the file object: the options of a SUBTOTAL or AGGREGATE stop at the formulas in its ranges.
            own = TCalcState::CopyState(*state);
            own->IgnoreHiddenRows = own->IgnoreErrorValues = own->IgnoreNestedSubtotals = false;
            state = own.get();
        }
        // Once calculation has to stop, formulas not yet reached become #N/A. Setting the stamp
        // too makes that their result for this round, so later reads do not start them again.
        if (state->ShouldStop()) {
            formula.Result = TSingleFormulaValue::FromError(ErrNA);
            formula.Stamp = FModel->Stamp;
            return SingleFormulaValueToCellValue(formula.Result);
        }
        TWorkbookInfo info(this, sheet, row - 1, col - 1, 1, 1, 0, 0, false);
        TFormulaValue value;
        formula.Calculating = true;
        try {
            formula.Tokens->EvalFormulaWithAgg(&info, CellValueAggregate, value, calcFlag, state);
        } catch (...) {
            formula.Calculating = false;
            throw;
        }
        formula.Calculating = false;
        // The copied state is dropped at the end, so a circular reference or an abort met below
        // must be carried back. The flags are only ever added: one already set in the caller's
        // state stays set.
        if (own && calcState) {
            calcState->CircularRefMet = calcState->CircularRefMet || own->CircularRefMet;
            calcState->Aborted = calcState->Aborted || own->Aborted;
        }
        TCellValue result;
        FormulaValueToCellValue(value, result);
        CellValueToSingleFormulaValue(result, formula.Result);
        // Set last, so a formula whose evaluation threw stays stale and is tried again on the next
        // read.
        formula.Stamp = FModel->Stamp;
    }
    return SingleFormulaValueToCellValue(formula.Result);
}

TCellValue TMemoryWorkbook::ReadCellValueForCalc(int sheet, int row, int col, std::uint8_t calcFlag,
                                                 TCalcState *calcState, int) {
    CountCellReads(1);
    TCalcTraceEntry traced(*this, sheet, row, col);
    // The input cells are replaced before the store is searched, so the substitute also wins over
    // an empty input cell or one holding a formula.
    if (calcState && calcState->TableRow > 0) {
        if (SameCellRef(calcState->RowInputCell, sheet, row, col))
            return calcState->RowInputValue;
        if (SameCellRef(calcState->ColInputCell, sheet, row, col))
            return calcState->ColInputValue;
    }
    TCell cell = FindCell(sheet, row, col);
    if (!cell.View)
        return TCellValue();
    return CellValueFor(sheet, row, col, cell, calcFlag, calcState);
}

void TMemoryWorkbook::ReadCellViewForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                          TCellView &view, TCellValue &holder) {
    // Stored values go out as stored; formulas and what-if input cells read in full.
    if (!(calcState && calcState->TableRow > 0)) {
        TCell cell = FindCell(sheet, row, col);
        if (!cell.View) {
            CountCellReads(1);
            // The caller's view may still hold an earlier cell, so it is reset before the position
            // is filled in.
            view = TCellView();
            view.Row = row;
            view.Col = col;
            return;
        }
        if (cell.View->Kind != cvFormula) {
            CountCellReads(1);
            // A copied view still borrows its text from the stored value, so it must not outlive
            // the next store into that cell.
            view = *cell.View;
            return;
        }
    }
    TExcelFile::ReadCellViewForCalc(sheet, row, col, calcFlag, calcState, view, holder);
}

double TMemoryWorkbook::ReadCellNumberForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                              int hint, int &errCode, int &kind) {
    TCell cell = FindCell(sheet, row, col);
    // Plain numbers are answered without building a TCellValue. What-if reads are left out because
    // an input cell may hold a number that has to be replaced.
    if (cell.View && cell.View->Kind == cvNumber && !(calcState && calcState->TableRow > 0)) {
        CountCellReads(1);
        errCode = NoError;
        kind = 1;
        return cell.View->Number;
    }
    TCellValue v = ReadCellValueForCalc(sheet, row, col, calcFlag, calcState, hint);
    return CellNumberForCalc(v, errCode, kind);
}

TCellValue TMemoryWorkbook::ReadCellOnSheet(int sheet, int row, int col, int &formatIndex) {
    SheetData(sheet);
    CheckRow(row);
    CheckCol(col);
    // Set before the search for the cell, so an empty position still reports its format.
    formatIndex = CellFormatIndexOnSheet(sheet, row, col);
    TCell cell = FindCell(sheet, row, col);
    if (!cell.View)
        return {};
    TCellValue value = cell.Stored();
    // Nothing is calculated here: a formula comes back with its last result, which may belong to
    // an earlier stamp.
    if (cell.Extra->Formula)
        value.FormulaResult = cell.Extra->Formula->Result;
    return value;
}

TCellValue TMemoryWorkbook::GetCell(int sheet, int row, int col) {
    TCalcState state;
    // This read calculates a stale formula. The formula cell is then returned as a formula again,
    // with its stored text and the fresh result joined.
    TCellValue value = ReadCellValueForCalc(sheet, row, col, 0, &state, -1);
    TCell cell = FindCell(sheet, row, col);
    if (!cell.View || !cell.Extra->Formula)
        return value;
    TSingleFormulaValue result;
    CellValueToSingleFormulaValue(value, result);
    return TCellValue::FromFormula(TFormula::Create(cell.Extra->Value->RichText.Text, result));
}

void TMemoryWorkbook::Recalc() {
    // Raising the stamp makes normal and what-if results stale at once, without visiting the
    // cells.
    ++FModel->Stamp;
    TRecalcCacheScope caches(*this);
    CalculateIndependentCells(1, SheetCount());
    // Formulas already brought to the current stamp, by the step above or because another formula
    // read them, return from the cache here.
    for (int s = 1; s <= SheetCount(); ++s)
        CalculateFormulasOf(s);
    FModel->NeedsRecalc = false;
}

void TMemoryWorkbook::RecalcSheet(int sheet) {
    SheetData(sheet);
    // The stamp belongs to the whole model, so results on other sheets become stale too and are
    // calculated when read. NeedsRecalc is left as it is, since only one sheet has been gone
    // through.
    ++FModel->Stamp;
    TRecalcCacheScope caches(*this);
    CalculateIndependentCells(sheet, sheet);
    CalculateFormulasOf(sheet);
}

void TMemoryWorkbook::CalculateFormulasOf(int sheet) {
    // The formula cells in reading order.
    std::vector<std::pair<int, int>> formulas;
    auto &columns = FModel->Sheets[sheet - 1].Columns;
    for (int c = 1; c <= static_cast<int>(columns.size()); ++c)
        if (columns[c - 1].Formulas > 0)
            for (std::size_t i = 0; i < columns[c - 1].Cells.size(); ++i)
                if (columns[c - 1].Extras[i].Formula)
                    formulas.push_back({columns[c - 1].Cells[i].Row, c});
    // Pairs compare by row and then by column, so C1 comes before A2 although the columns were
    // gathered one after another.
    std::sort(formulas.begin(), formulas.end());
    for (auto [r, c] : formulas) {
        // A fresh state for each formula keeps a circular reference or an abort in one from
        // carrying over to the next.
        TCalcState state;
        SetUnsupportedFormulaCell(SheetNameAt(sheet), r, c);
        // The returned value is dropped; the call matters for the result it caches in the formula.
        CellValueFor(sheet, r, c, FindCell(sheet, r, c), 0, &state);
    }
}

const TParsedTokenList *TMemoryWorkbook::CellFormulaTokens(int sheet, int row, int col) {
    SheetData(sheet);
    CheckRow(row);
    CheckCol(col);
    TCell cell = FindCell(sheet, row, col);
    // The list stays owned by the cell, so the pointer is good only until the cell is stored
    // again. Plain values and empty positions give null.
    return cell.View && cell.Extra->Formula ? cell.Extra->Formula->Tokens.get() : nullptr;
}

std::unique_ptr<TParsedTokenList> TMemoryWorkbook::ConvertFormulaText(int sheet, const std::u16string &text) {
    SheetData(sheet);
    return ParseFormulaText(this, sheet, text);
}

TFormulaValue TMemoryWorkbook::EvaluateFormulaOnSheet(int sheet, int row, int col, const std::u16string &text) {
    SheetData(sheet);
    CheckRow(row);
    CheckCol(col);
    return Evaluate(text, sheet, row, col);
}

void TMemoryWorkbook::DataTableFormulaCells(std::vector<TCellAddress> &cells) {
    // Replaces what the caller had in the list, and then gathers the cells of the active sheet's
    // data tables alone.
    cells.clear();
    int sheet = ActiveSheet();
    for (const TDataTable &table : FModel->DataTables)
        if (table.Sheet == sheet)
            for (int r = table.Range.Top; r <= table.Range.Bottom; ++r)
                for (int c = table.Range.Left; c <= table.Range.Right; ++c)
                    cells.push_back(TCellAddress(r, c));
}

// Evaluates a text as if it stood at the given cell, without storing it or touching a cached
// result of that cell. The position matters for relative references.
TFormulaValue TMemoryWorkbook::Evaluate(const std::u16string &text, int sheet, int row, int col, bool arrayFormula) {
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(this, sheet, text, row - 1, col - 1);
    TWorkbookInfo info(this, sheet, row - 1, col - 1, 1, 1, 0, 0, arrayFormula);
    TCalcState state;
    TFormulaValue value;
    tokens->EvalFormula(&info, &state, value, 0);
    return value;
}

void TMemoryWorkbook::SetDataTable(int sheet, TXlsCellRange range, TCellAddress rowInput, TCellAddress colInput) {
    FModel->DataTables.push_back({sheet, range, rowInput, colInput});
    for (int r = range.Top; r <= range.Bottom; ++r)
        for (int c = range.Left; c <= range.Right; ++c) {
            auto formula = std::make_unique<TFormulaState>();
            // Each cell of the range gets a token naming the table's top left corner, counted from
            // 0: for B2:D4 all nine carry 1, 1. DataTableAt finds a table by that same corner.
            formula->Tokens = std::make_unique<TParsedTokenList>(
                std::vector<TBaseParsedToken *>{new TTableToken(range.Top - 1, range.Left - 1)});
            StoreCell(sheet, r, c, cvFormula, 0,
                      std::make_unique<TCellValue>(TCellValue::FromFormula(TFormula::Create(u"=TABLE()"))),
                      std::move(formula));
        }
    Changed();
}

bool TMemoryWorkbook::DataTableAt(int sheet, int row, int col, TXlsCellRange &range, TCellAddress &rowInput,
                                  TCellAddress &colInput) {
    for (const TDataTable &t : FModel->DataTables)
        if (t.Sheet == sheet && t.Range.Top == row && t.Range.Left == col) {
            range = t.Range;
            rowInput = t.RowInput;
            colInput = t.ColInput;
            return true;
        }
    return TExcelFile::DataTableAt(sheet, row, col, range, rowInput, colInput);
}

// Gives the sheet's position counting from 1, so it can go straight into the other sheet calls; a
// missing name gives -1 unless the caller asked for an error.
int TMemoryWorkbook::SheetIndexByName(std::u16string_view name, bool raiseIfMissing) {
    for (int i = 0; i < SheetCount(); ++i)
        if (StrEqualsByMode(FModel->Sheets[i].Name, name, 5))
            return i + 1;
    if (raiseIfMissing)
        RaiseCoreError(9, {name});
    return -1;
}

std::u16string TMemoryWorkbook::SheetNameAt(int sheet) {
    CheckSheet(sheet);
    return FModel->Sheets[sheet - 1].Name;
}

int TMemoryWorkbook::RowCountOnSheet(int sheet) {
    if (sheet < 1 || sheet > SheetCount())
        return 0;
    auto &rows = FModel->Sheets[sheet - 1].RowCols;
    int n = static_cast<int>(rows.size());
    // RowCols can end in empty lists, which do not count. A cell set to an empty value keeps its
    // entry, so its row still does.
    while (n > 0 && rows[n - 1].empty())
        --n;
    return n;
}

int TMemoryWorkbook::PositionInRowFromColOnSheet(int sheet, int row, int col) {
    if (sheet < 1 || sheet > SheetCount() || row < 1 || row > static_cast<int>(FModel->Sheets[sheet - 1].RowCols.size()))
        return 0;
    const auto &cols = FModel->Sheets[sheet - 1].RowCols[row - 1];
    // Counts the used columns up to and including col. With columns 2, 4 and 7 used, column 4 and
    // column 5 both give 2, and column 1 gives 0. ColFromPositionInRowOnSheet goes the other way:
    // position 2 is column 4.
    return static_cast<int>(std::upper_bound(cols.begin(), cols.end(), col) - cols.begin());
}

int TMemoryWorkbook::ColFromPositionInRowOnSheet(int sheet, int row, int index) {
    if (sheet < 1 || sheet > SheetCount() || row < 1 || row > static_cast<int>(FModel->Sheets[sheet - 1].RowCols.size()))
        return 0;
    const auto &cols = FModel->Sheets[sheet - 1].RowCols[row - 1];
    return index >= 1 && index <= static_cast<int>(cols.size()) ? cols[index - 1] : 0;
}

int TMemoryWorkbook::CellCountInRowOnSheet(int sheet, int row) {
    if (sheet < 1 || sheet > SheetCount() || row < 1 || row > static_cast<int>(FModel->Sheets[sheet - 1].RowCols.size()))
        return 0;
    return static_cast<int>(FModel->Sheets[sheet - 1].RowCols[row - 1].size());
}

bool TMemoryWorkbook::RowHiddenOnSheet(int sheet, int row) {
    return sheet >= 1 && sheet <= SheetCount() && FModel->Sheets[sheet - 1].HiddenRows.count(row) != 0;
}

// Hands the stored cells of a block to the visitor, rows downwards and, within a row, from right
// to left. False means that the visitor refused or the calculation has to stop; an empty block
// gives true.
bool TMemoryWorkbook::VisitStoredCellsForCalc(int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                                              TCalcState *calcState, bool skipHiddenRows, bool checkStop,
                                              ICellVisitor &visitor) {
    // Under a what-if table the input cells read differently: those reads know how.
    if (sheet < 1 || sheet > SheetCount() || (calcState && calcState->TableRow > 0))
        return TExcelFile::VisitStoredCellsForCalc(sheet, row1, row2, col1, col2, calcFlag, calcState, skipHiddenRows,
                                                   checkStop, visitor);
    TSheet &data = FModel->Sheets[sheet - 1];
    // Clipping to the used rows and columns keeps the indexes below within RowCols and Columns,
    // even for whole-column ranges. If col1 lies beyond the last stored column, both loops over
    // the columns find nothing.
    int last = std::min(row2, RowCountOnSheet(sheet));
    row1 = std::max(row1, 1);
    col2 = std::min(col2, static_cast<int>(data.Columns.size()));
    if (col1 == col2)
        return VisitColumn(data, sheet, col1, row1, last, calcFlag, calcState, skipHiddenRows, checkStop, visitor);
    // Several columns: row by row through the row's columns, a cursor per column.
    auto less = [](const TCellView &x, int v) { return x.Row < v; };
    std::vector<std::size_t> cursor;
    for (int c = col1; c <= col2; ++c) {
        auto &cells = data.Columns[c - 1].Cells;
        // Each cursor starts at the column's first cell in or below row1 and moves one step per
        // cell met, which saves a search for every row. This relies on RowCols and the columns
        // listing the same cells.
        cursor.push_back(
            static_cast<std::size_t>(std::lower_bound(cells.begin(), cells.end(), row1, less) - cells.begin()));
    }
    TCellView view;
    TCellValue result;
    for (int row = row1; row <= last; ++row) {
        if (checkStop && calcState && calcState->ShouldStop())
            return false;
        const std::vector<int> &cols = data.RowCols[row - 1];
        auto it = std::upper_bound(cols.begin(), cols.end(), col2);
        bool hidden = skipHiddenRows && !data.HiddenRows.empty() && data.HiddenRows.count(row) != 0;
        // With used columns 1, 3, 5, 8 and a block from 2 to 6, the walk starts just before 8,
        // takes 5 and 3, and ends at 1.
        while (it != cols.begin() && *(it - 1) >= col1) {
            int c = *--it;
            TColumn &column = data.Columns[c - 1];
            // Moves on even when the row is hidden; otherwise the column's next visible row would
            // be given the hidden cell.
            std::size_t at = cursor[c - col1]++;
            if (hidden)
                continue;
            CountCellReads(1);
            TCell cell{&column.Cells[at], &column.Extras[at]};
            if (cell.Extra->Formula) {
                result = CellValueFor(sheet, row, c, cell, calcFlag, calcState);
                CellValueToView(result, view);
                view.Row = row;
                view.Col = c;
                if (!visitor.Visit(&view, 1))
                    return false;
            } else if (!visitor.Visit(cell.View, 1))
                return false;
        }
    }
    return true;
}

bool TMemoryWorkbook::VisitColumn(TSheet &data, int sheet, int col, int row1, int last, std::uint8_t calcFlag,
                                  TCalcState *calcState, bool skipHiddenRows, bool checkStop, ICellVisitor &visitor) {
    // Only a formula calculation sets the stop flag (a cancel request aside), so it is looked at
    // after each formula cell and before each run instead of at every row.
    auto stop = [&] { return checkStop && calcState && calcState->ShouldStop(); };
    if (row1 > last)
        return true;
    if (stop())
        return false;
    // The caller clips only the upper end, so a column below 1 can arrive here and counts as
    // empty.
    if (col < 1)
        return true;
    TColumn &column = data.Columns[col - 1];
    auto less = [](const TCellView &x, int v) { return x.Row < v; };
    std::size_t at = std::lower_bound(column.Cells.begin(), column.Cells.end(), row1, less) - column.Cells.begin();
    // Searching for last + 1 gives an end just past the range. With rows 1, 3, 6, 9 stored and
    // rows 3 to 7 wanted, at is 1 and end is 3, which leaves rows 3 and 6.
    std::size_t end = std::lower_bound(column.Cells.begin(), column.Cells.end(), last + 1, less) - column.Cells.begin();
    const std::set<int> *hidden = skipHiddenRows && !data.HiddenRows.empty() ? &data.HiddenRows : nullptr;
    // Without formulas or hidden rows the stored views go out as they are, in one run.
    if (column.Formulas == 0 && !hidden) {
        CountCellReads(static_cast<long long>(end - at));
        // An empty run counts as success without calling the visitor.
        return end == at || visitor.Visit(column.Cells.data() + at, static_cast<int>(end - at));
    }
    // Otherwise in runs between formula cells, each calculated only once the cells before it have
    // been seen and handed on alone.
    TCellView view;
    TCellValue result;
    while (at < end) {
        std::size_t runEnd = at;
        // With numbers in rows 1 and 2, a formula in row 3 and a number in row 4, the visitor gets
        // two cells, then the formula's result, then one cell. A run of length zero means that the
        // cell at hand is a formula or hidden, and the code below takes it.
        while (runEnd < end && column.Cells[runEnd].Kind != cvFormula &&
               !(hidden && hidden->count(column.Cells[runEnd].Row) != 0))
            ++runEnd;
        if (runEnd > at) {
            CountCellReads(static_cast<long long>(runEnd - at));
            if (stop() || !visitor.Visit(column.Cells.data() + at, static_cast<int>(runEnd - at)))
                return false;
            at = runEnd;
            continue;
        }
        TCell cell{&column.Cells[at], &column.Extras[at]};
        // Advanced before the early exits below, so a hidden row or a formula kind without a
        // formula cannot hold the loop in place.
        ++at;
        int row = cell.View->Row;
        if (hidden && hidden->count(row) != 0)
            continue;
        CountCellReads(1);
        if (!cell.Extra->Formula) {
            // A formula value stored without its formula: the reader takes it in full.
            if (!visitor.Visit(cell.View, 1))
                return false;
            continue;
        }
        result = CellValueFor(sheet, row, col, cell, calcFlag, calcState);
        CellValueToView(result, view);
        view.Row = row;
        view.Col = col;
        // After the last row nothing is left to read, so a stop raised there does not turn a
        // finished walk into a failed one.
        if (!visitor.Visit(&view, 1) || (row < last && stop()))
            return false;
    }
    return true;
}

bool TMemoryWorkbook::ColHiddenOnSheet(int sheet, int col) {
    return sheet >= 1 && sheet <= SheetCount() && FModel->Sheets[sheet - 1].HiddenCols.count(col) != 0;
}

int TMemoryWorkbook::FindNameIndexForSheet(std::u16string_view name, int sheet) {
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < NamedRangeCount(); ++i) {
            int scope = FModel->Names[i].Scope;
            // Names of the sheet itself win over workbook-wide ones, hence the two passes. With
            // sheet 0 the first pass matches nothing and only workbook-wide names are found.
            if ((pass == 0 ? scope == sheet && sheet > 0 : scope == 0) && StrEqualsByMode(FModel->Names[i].Name, name, 5))
                return i;
        }
    return -1;
}

int TMemoryWorkbook::AddDefinedName(std::u16string_view name) {
    // The name starts without a formula, so NamedRangeTokens gives null for it. Duplicates are not
    // checked here; FindOrAddFunctionName searches first.
    FModel->Names.push_back({std::u16string(name), 0, nullptr});
    return NamedRangeCount() - 1;
}

TParsedTokenList *TMemoryWorkbook::NamedRangeTokens(int nameIndex) {
    // Null stands both for an index out of range and for a name without a formula. The list stays
    // owned by the name.
    return nameIndex >= 0 && nameIndex < NamedRangeCount() ? FModel->Names[nameIndex].Tokens.get() : nullptr;
}

std::u16string TMemoryWorkbook::NamedRangeName(int nameIndex) {
    return nameIndex >= 0 && nameIndex < NamedRangeCount() ? FModel->Names[nameIndex].Name : u"";
}

bool TMemoryWorkbook::GetNamedRange(std::u16string_view name, int scopeSheet, TXls3DRange &range) {
    for (int i = 0; i < NamedRangeCount(); ++i) {
        // The scope must match exactly, without the fallback of FindNameIndexForSheet, and names
        // without a formula are passed over.
        if (FModel->Names[i].Scope != scopeSheet || !StrEqualsByMode(FModel->Names[i].Name, name, 5) || !FModel->Names[i].Tokens)
            continue;
        TWorkbookInfo info(this, scopeSheet > 0 ? scopeSheet : 1, 0, 0, 1, 1, 0, 0, false);
        TCalcState state;
        TFormulaValue ref;
        FModel->Names[i].Tokens->EvalFormulaRef(&info, &state, ref, 0);
        std::vector<TAddress> areas;
        // Exactly two addresses are accepted, the two corners of one area. A name that gives
        // anything else ends the search with false, and range stays untouched.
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

// The add-in entry is the one external entry without a file.
std::pair<int, int> TMemoryWorkbook::AddInFunctionReference(std::u16string_view name) {
    auto &entries = FModel->ExternSheets;
    auto entry = std::find_if(entries.begin(), entries.end(),
                              [](const TExternSheet &e) { return e.IsExternal && e.File.empty(); });
    // The entry is made on first use and found again afterwards, so all add-in functions share one
    // index.
    if (entry == entries.end())
        entry = entries.insert(entries.end(), {true, u"", u"", u""});
    auto &names = FModel->AddInNames;
    auto found =
        std::find_if(names.begin(), names.end(), [&](const std::u16string &n) { return StrEqualsByMode(n, name, 5); });
    if (found == names.end())
        found = names.insert(names.end(), std::u16string(name));
    // Both numbers count from 0, while AddInFunctionName counts names from 1: the first name is 0
    // here and 1 there.
    return {static_cast<int>(entry - entries.begin()), static_cast<int>(found - names.begin())};
}

std::u16string TMemoryWorkbook::AddInFunctionName(int index, int nameIndex) {
    if (index < 0 || index >= static_cast<int>(FModel->ExternSheets.size()) || nameIndex < 1 ||
        nameIndex > static_cast<int>(FModel->AddInNames.size()))
        return {};
    const TExternSheet &e = FModel->ExternSheets[index];
    return e.IsExternal && e.File.empty() ? FModel->AddInNames[nameIndex - 1] : u"";
}

bool TMemoryWorkbook::FindUserFunctionByStoredName(std::u16string_view name, std::u16string &registeredName,
                                                   int &location) {
    // The model's own functions are searched first, so they win over functions of the same name
    // known to the base class.
    for (const std::u16string &f : FModel->UserFunctions)
        if (StrEqualsByMode(f, name, 5)) {
            registeredName = f;
            location = udfInternal;
            return true;
        }
    // Functions registered with the workbook or for all, the analysis functions first.
    return TExcelFile::FindUserFunctionByStoredName(name, registeredName, location);
}

std::shared_ptr<IFormulaTable> TMemoryWorkbook::TableByName(std::u16string_view name) {
    for (const TTableEntry &t : FModel->Tables)
        if (StrEqualsByMode(t.Table->Name(), name, 5))
            return t.Table;
    return nullptr;
}

int TMemoryWorkbook::TableSheet(std::u16string_view name) {
    for (const TTableEntry &t : FModel->Tables)
        if (StrEqualsByMode(t.Table->Name(), name, 5))
            return t.Sheet;
    return -1;
}

std::u16string TMemoryWorkbook::TableNameAtCell(int sheet, int row, int col) {
    // Tables are tried in the order they were added, so the first one containing the cell gives
    // the name.
    for (const TTableEntry &t : FModel->Tables)
        if (t.Sheet == sheet && t.Table->GetRange().Contains(row, col))
            return t.Table->Name();
    return u"";
}

// Turns the part of a reference before the cell into an index into ExternSheets, counting from 0.
// "[Book]Jan:Mar" splits into file Book, first sheet Jan and last sheet Mar. An equal entry is
// reused, so the same qualifier keeps giving the same index.
int TMemoryWorkbook::ResolveQualifier(std::u16string_view qualifier) {
    std::u16string text(qualifier), file;
    bool external = false;
    if (!text.empty() && text[0] == u'[') {
        std::size_t close = text.find(u']');
        if (close == std::u16string::npos)
            RaiseCoreError(26, {qualifier});
        file = text.substr(1, close - 1);
        text = text.substr(close + 1);
        // A file part that names this workbook still counts as internal, so its sheets are looked
        // up below.
        external = !StrEqualsByMode(file, FModel->FileName, 5);
    }
    std::u16string first = text, last;
    std::size_t colon = text.find(u':');
    if (colon != std::u16string::npos) {
        first = text.substr(0, colon);
        last = text.substr(colon + 1);
    }
    if (!external) {
        // Replaces the typed name with the spelling kept in the model and raises an error if the
        // sheet does not exist. Sheets of other files are taken as written.
        first = SheetNameAt(SheetIndexByName(first, true));
        if (!last.empty())
            last = SheetNameAt(SheetIndexByName(last, true));
    }
    for (std::size_t i = 0; i < FModel->ExternSheets.size(); ++i) {
        const TExternSheet &e = FModel->ExternSheets[i];
        if (e.IsExternal == external && StrEqualsByMode(e.File, file, 5) && StrEqualsByMode(e.First, first, 5) &&
            StrEqualsByMode(e.Last, last, 5))
            return static_cast<int>(i);
    }
    FModel->ExternSheets.push_back({external, file, first, last});
    return static_cast<int>(FModel->ExternSheets.size()) - 1;
}

void TMemoryWorkbook::DropReferencesOnFailure(const std::function<void()> &edit) {
    const std::size_t before = FModel->ExternSheets.size();
    try {
        edit();
    } catch (...) {
        // New entries are added only at the end, so cutting back to the old size removes just
        // those made by the edit, and earlier indexes stay valid. Other changes of the edit are
        // not undone.
        FModel->ExternSheets.resize(before);
        throw;
    }
}

bool TMemoryWorkbook::ExternalBookInfo(int index, bool &isExternal, std::u16string &fileName,
                                       std::u16string &firstSheet, std::u16string &lastSheet) {
    // On a bad index the caller's output variables stay as they were.
    if (index < 0 || index >= static_cast<int>(FModel->ExternSheets.size()))
        return false;
    const TExternSheet &e = FModel->ExternSheets[index];
    isExternal = e.IsExternal;
    fileName = e.File;
    firstSheet = e.First;
    lastSheet = e.Last;
    return true;
}

TExcelFile *TMemoryWorkbook::LinkedWorkbookByName(std::u16string_view fileName) {
    // Workbooks linked in the model come first; the base class is asked only when no name matches.
    for (const auto &[name, book] : FModel->Linked)
        if (StrEqualsByMode(name, fileName, 5))
            return book;
    return TExcelFile::LinkedWorkbookByName(fileName);
}

void TMemoryWorkbook::RecalcAndReport(bool, TUnsupportedFormulaList *list, TCalcTrace *trace) {
    AttachUnsupportedFormulaList(list, trace);
    // The destructor detaches the list even when the recalculation throws, so the workbook does
    // not go on using a list that the caller may destroy. It is declared after attaching, so it
    // runs only once the list is in place.
    struct TDetach {
        TMemoryWorkbook &Book;
        TCalcTrace *Trace;
        ~TDetach() { Book.AttachUnsupportedFormulaList(nullptr, Trace); }
    } detach{*this, trace};
    Recalc();
}

} // namespace sheet
