// What-if data tables of the file object: where they are, their inputs, and tables stored through
// the API or as "{=TABLE(row input,column input)}" texts.
#include "sheet/file/XlsFile.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// 0-based, as the cell list keeps input cells; a null address stays null.
TCellAddress ZeroBased(const TCellAddress &address) {
    return address.IsNull() ? TCellAddress() : TCellAddress(address.Row - 1, address.Col - 1);
}

} // namespace

// True says that the text has the form of a data table, not that its inputs are usable: an input
// that cannot be read comes back null. With A1 references "{=table(B1,)}" gives the inner text
// "B1,", so rowInput is B1, colInput is null and the result is true.
bool TXlsFile::IsDataTableText(const std::u16string &text, int row, int col, TCellAddress &rowInput,
                               TCellAddress &colInput) {
    rowInput.Clear();
    colInput.Clear();
    constexpr std::u16string_view start = u"{=TABLE(", end = u")}";
    // The length test comes first, so start and end cannot overlap and the inner length cannot
    // wrap below zero. Just the opening is compared without regard to case.
    if (text.size() < start.size() + end.size() ||
        StrToUpperInvariant(std::u16string_view(text).substr(0, start.size())) != start ||
        std::u16string_view(text).substr(text.size() - end.size()) != end)
        return false;
    const std::u16string inner = text.substr(start.size(), text.size() - start.size() - end.size());
    const std::size_t comma = inner.find(u',');
    // Exactly one comma is required, even when one of the inputs is left blank.
    if (comma == std::u16string::npos || inner.find(u',', comma + 1) != std::u16string::npos)
        return false;
    const int mode = R1C1ReferenceMode() == rsR1C1 ? 1 : 0;
    auto parse = [&](std::u16string part, TCellAddress &address) {
        part = StrTrim(part);
        bool restEmpty, rowMissing, colMissing;
        // An address lacking its row or its column is no single cell and counts as no input.
        if (part.empty() || !address.TryParse(part, mode, false, col, row, restEmpty, rowMissing, colMissing) ||
            rowMissing || colMissing)
            address.Clear();
    };
    parse(inner.substr(0, comma), rowInput);
    parse(inner.substr(comma + 1), colInput);
    return true;
}

// Expects the cell under which the list keeps the table; GetDataTable finds that cell from another
// one of the table. The outputs are cleared up front, so a false result leaves them null, and a
// sheet, row or column below 1 gives false instead of an error.
bool TXlsFile::DataTableAt(int sheet, int row, int col, TXlsCellRange &range, TCellAddress &rowInput,
                           TCellAddress &colInput) {
    range.Clear();
    rowInput.Clear();
    colInput.Clear();
    if (sheet < 1 || sheet > FWorkbook->Sheets().Count() || row < 1 || col < 1)
        return false;
    // The cell list gives a one-input table's input as the first when the table takes a row input.
    CellsOf(sheet).GetDataTable(row - 1, col - 1, range, rowInput, colInput);
    return !range.IsNull();
}

void TXlsFile::DataTableFormulaCells(std::vector<TCellAddress> &cells) {
    RequireActiveSheet();
    cells.clear();
    TCellList &list = CellsOf(FActiveSheet);
    for (const TCellAddress &anchor : list.ListDataTables()) {
        TXlsCellRange range;
        TCellAddress first, second;
        list.GetDataTable(anchor.Row - 1, anchor.Col - 1, range, first, second);
        // Lists the whole area row by row: a table over B2:C4 adds six cells, B2 and C2 first.
        for (int r = range.Top; r <= range.Bottom; ++r)
            for (int c = range.Left; c <= range.Right; ++c)
                cells.push_back(TCellAddress(r, c));
    }
}

void TXlsFile::GetDataTable(int sheet, int row, int col, TXlsCellRange &range, TCellAddress &rowInput,
                            TCellAddress &colInput) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, col);
    range.Clear();
    rowInput.Clear();
    colInput.Clear();
    // Starts at the cell itself; when it holds a formula, TableTarget may move the position to the
    // table it belongs to.
    int top = row - 1, left = col - 1;
    if (const TFormulaRecord *formula = cells.GetEntry(row - 1, col - 1).FormulaRecord())
        formula->TableTarget(top, left);
    DataTableAt(sheet, top + 1, left + 1, range, rowInput, colInput);
}

void TXlsFile::SetDataTable(const TXlsCellRange &range, const TCellAddress &rowInput, const TCellAddress &colInput) {
    RequireActiveSheet();
    // No format is given here, which is passed on as -1. Changed is called after the store
    // succeeded, and SetDataTableOnSheet does not call it itself.
    SetDataTableOnSheet(FActiveSheet, range, rowInput, colInput, -1);
    Changed();
}

void TXlsFile::SetDataTableOnSheet(int sheet, const TXlsCellRange &range, const TCellAddress &rowInput,
                                   const TCellAddress &colInput, int formatIndex) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(range.Top, range.Left);
    CheckRowCol(range.Bottom, range.Right);
    // A table may have a single input, so a null one skips the check; the checks all come before
    // the cell list is changed.
    for (const TCellAddress *input : {&rowInput, &colInput})
        if (input->HasValue())
            CheckRowCol(input->Row, input->Col);
    // The format index stands between the two inputs in this call, unlike in this method's own
    // parameters.
    cells.SetDataTable(TXlsCellRange::Create(range.Top - 1, range.Left - 1, range.Bottom - 1, range.Right - 1),
                       ZeroBased(rowInput), formatIndex, ZeroBased(colInput));
}

} // namespace sheet
