// Tables held in memory.
#include "sheet/formula/workbook/FormulaTable.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Keeps a table's columns in one list and the sheet column of each in a second list, matched by
// index. The lookups walk the columns from the front, so with a repeated name or id the first
// match is returned. Positions are checked before use, while a name or id that matches nothing
// gives a fallback result.
int TFormulaTableColumn::GetHashCode() const {
    return HashCombine(StrHash(Name), Id);
}

TFormulaTable::TFormulaTable(std::u16string name, TXlsCellRange range, bool headerRow, bool totalsRow,
                                   std::vector<TFormulaTableColumn> columns)
    : FName(std::move(name)), FRange(range), FHeaderRow(headerRow), FTotalsRow(totalsRow),
      FColumns(std::move(columns)) {
    // The count comes from FColumns because the parameter has been moved from by now. Columns
    // start out side by side: with Left 3 and three columns the list is 3, 4, 5.
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        FSheetColumns.push_back(FRange.Left + static_cast<int>(i));
}

TFormulaTableColumn TFormulaTable::ColumnAt(int position) const {
    if (position < 0 || position >= ColumnCount())
        RaiseCoreError(5, {u"position", position, 0, ColumnCount() - 1});
    return FColumns[position];
}

int TFormulaTable::ColumnByName(const std::u16string &name) const {
    for (const TFormulaTableColumn &c : FColumns)
        if (StrEqualsByMode(c.Name, name, 3))
            return c.Id;
    return 0;
}

bool TFormulaTable::ColumnById(int id, TFormulaTableColumn &column) const {
    for (const TFormulaTableColumn &c : FColumns)
        if (c.Id == id) {
            column = c;
            return true;
        }
    return false;
}

int TFormulaTable::SheetColumnOfId(int id) const {
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].Id == id)
            return FSheetColumns[i];
    return -1;
}

void TFormulaTable::RenameColumn(int position, std::u16string name) {
    if (position < 0 || position >= ColumnCount())
        RaiseCoreError(5, {u"position", position, 0, ColumnCount() - 1});
    FColumns[position].Name = std::move(name);
}

void TFormulaTable::DeleteColumn(int position) {
    if (position < 0 || position >= ColumnCount())
        RaiseCoreError(5, {u"position", position, 0, ColumnCount() - 1});
    // Both lists lose the same index, or SheetColumnOfId would pair ids with the wrong sheet
    // columns. Taking position 1 out of 3, 4, 5 leaves 3, 5.
    FColumns.erase(FColumns.begin() + position);
    FSheetColumns.erase(FSheetColumns.begin() + position);
}

} // namespace sheet
