// Column lookups and identity of worksheet table definitions.
#include "sheet/model/formats/records/TableDefinition.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/formats/FormatsWorkbook.h"

namespace sheet {

int TTableStyle::GetHashCode() const {
    return HashArguments(
        {std::u16string_view(Name), ShowFirstColumn, ShowLastColumn, ShowRowStripes, ShowColumnStripes});
}

int TTableColumnDefinition::GetHashCode() const {
    return HashArguments({std::u16string_view(Name), Id});
}

void TTableDefinition::AddColumn(const TTableColumnDefinition &column) {
    FColumns.push_back(column);
    FColumnIndex.SetItem(column.Id, ColumnCount() - 1);
}

void TTableDefinition::ClearColumns() {
    FColumns.clear();
    FColumnIndex.Clear();
}

const TTableColumnDefinition &TTableDefinition::ColumnAt(int position) const {
    if (position < 0 || position >= ColumnCount())
        RaiseCoreError(5, {u"columnPosition", position, 0, ColumnCount() - 1});
    return FColumns[position];
}

int TTableDefinition::SheetColumnOfId(int id) const {
    int position;
    return FColumnIndex.TryGetValue(id, position) ? FRange.Left + position : -1;
}

std::u16string TTableDefinition::HeaderText(const IFormatsWorkbook *workbook, int sheet, int position) const {
    TRichString text;
    workbook->FormattedCellText(sheet, FRange.Top, FRange.Left + position, text);
    return text.Text;
}

TTableColumnDefinition TTableDefinition::ColumnById(int id, const IFormatsWorkbook *workbook, int sheet) const {
    int position;
    if (!FColumnIndex.TryGetValue(id, position))
        return {u"", -1};
    if (workbook && FHasHeaderRow)
        return {HeaderText(workbook, sheet, position), FColumns[position].Id};
    return FColumns[position];
}

TTableColumnDefinition TTableDefinition::ColumnByName(const std::u16string &name, const IFormatsWorkbook *workbook,
                                                      int sheet) const {
    if (workbook && FHasHeaderRow) {
        int last = std::min(FRange.Right, FRange.Left + ColumnCount() - 1);
        for (int column = FRange.Left; column <= last; ++column) {
            std::u16string caption = HeaderText(workbook, sheet, column - FRange.Left);
            if (StrEqualsByMode(caption, name, 5))
                return {caption, FColumns[column - FRange.Left].Id};
        }
        return {u"", -1};
    }
    for (const TTableColumnDefinition &c : FColumns)
        if (StrEqualsByMode(c.Name, name, 5))
            return c;
    return {u"", -1};
}

bool TTableDefinition::ColumnsEqual(const TTableDefinition &o) const {
    return FColumns == o.FColumns;
}

int TTableDefinition::ColumnsHash() const {
    int h = HashArguments({ColumnCount()});
    for (const TTableColumnDefinition &c : FColumns)
        h = HashCombine(h, c.GetHashCode());
    return h;
}

bool TTableDefinition::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TTableDefinition *>(other);
    return o && o->FName == FName && o->FRange == FRange && o->FComment == FComment && o->FStyle == FStyle &&
           o->FHasHeaderRow == FHasHeaderRow && o->FHasTotalsRow == FHasTotalsRow &&
           o->FHasAutoFilter == FHasAutoFilter && ColumnsEqual(*o);
}

int TTableDefinition::GetHashCode() const {
    return HashArguments({StrHash(FName), FRange.GetHashCode(), StrHash(FComment), FStyle.GetHashCode(), FHasHeaderRow,
                          FHasTotalsRow, FHasAutoFilter, ColumnsHash()});
}

TTableDefinition *AsTableDefinition(TZoduVerObject *object) {
    return dynamic_cast<TTableDefinition *>(object);
}

} // namespace sheet
