// Tables held in memory.
#include "sheet/formula/workbook/TableDefinition.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Describes a table by its range, its row flags and two lists that run in step: the columns and
// the sheet column each one stands in. Sheet columns are worked out once, in the constructor, and
// later edits only remove entries. Searches by name or id are linear and stop at the first match.
int TTableColumnDefinition::GetHashCode() const {
    return HashCombine(StrHash(Name), Id);
}

TTableDefinition::TTableDefinition(std::u16string name, TXlsCellRange range, bool headerRow, bool totalsRow,
                                   std::vector<TTableColumnDefinition> columns)
    : FName(std::move(name)), FRange(range), FHeaderRow(headerRow), FTotalsRow(totalsRow),
      FColumns(std::move(columns)) {
    // Runs after the members are set, since it needs FRange and the moved-in FColumns. A table
    // with Left 2 and two columns gets sheet columns 2 and 3.
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        FSheetColumns.push_back(FRange.Left + static_cast<int>(i));
}

TTableColumnDefinition TTableDefinition::ColumnAt(int position) const {
    if (position < 0 || position >= ColumnCount())
        RaiseCoreError(5, {u"position", position, 0, ColumnCount() - 1});
    return FColumns[position];
}

int TTableDefinition::ColumnByName(const std::u16string &name) const {
    for (const TTableColumnDefinition &c : FColumns)
        if (StrEqualsByMode(c.Name, name, 3))
            return c.Id;
    return 0;
}

// The output column is written only on a match; on false it keeps what the caller had in it.
bool TTableDefinition::ColumnById(int id, TTableColumnDefinition &column) const {
    for (const TTableColumnDefinition &c : FColumns)
        if (c.Id == id) {
            column = c;
            return true;
        }
    return false;
}

int TTableDefinition::SheetColumnOfId(int id) const {
    for (std::size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i].Id == id)
            return FSheetColumns[i];
    return -1;
}

void TTableDefinition::RenameColumn(int position, std::u16string name) {
    if (position < 0 || position >= ColumnCount())
        RaiseCoreError(5, {u"position", position, 0, ColumnCount() - 1});
    FColumns[position].Name = std::move(name);
}

// Sheet columns are not renumbered: deleting position 0 from 2, 3 leaves 3, now at position 0.
void TTableDefinition::DeleteColumn(int position) {
    if (position < 0 || position >= ColumnCount())
        RaiseCoreError(5, {u"position", position, 0, ColumnCount() - 1});
    FColumns.erase(FColumns.begin() + position);
    FSheetColumns.erase(FSheetColumns.begin() + position);
}

} // namespace sheet
