// The AutoFilter of a sheet: the drop-down count of AUTOFILTERINFO in the sort-and-filter block,
// the range in the sheet's built-in filter-database name, and one drop-down button per header cell
// (or merged header range) in the drawing.
#include "sheet/workbook/document/FilterDatabaseName.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SortAndFilterRecords.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/records/AutoFilter.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/shapes/SheetDrawing.h"

namespace sheet {

namespace {

// A filter exists exactly when the sort-and-filter slot holds an AutoFilterInfo record; its range
// is read from the workbook's filter-database name only after that test passes. SetAutoFilter
// writes the record, the drop-downs and the name together, while RemoveAutoFilter drops the
// records and the buttons and leaves the name, which then has no effect here. RefreshAutoFilter
// reads the range back after an edit and either rebuilds the filter through SetAutoFilter or
// removes it.
bool IsAutoFilterRecord(const TxBaseRecord &record) {
    switch (record.Id) {
    case AutoFilterInfoRecordId: case AutoFilterRecordId: case AutoFilter12RecordId: case FilterModeRecordId:
        return true;
    case SortDataRecordId:
        // Scope 2: the sort state of the AutoFilter.
        return SortDataScope(record) == 2;
    default:
        return false;
    }
}

} // namespace

TxBaseRecord *TSheet::AutoFilterInfo() const {
    const TMiscRecordList &records = *FSlots[ssSortAndFilter];
    for (int i = 0; i < records.Count(); ++i)
        if (auto *record = dynamic_cast<TxBaseRecord *>(records[i]); record && record->Id == AutoFilterInfoRecordId)
            return record;
    return nullptr;
}

bool TSheet::HasAutoFilter() const { return AutoFilterInfo() != nullptr; }

TXlsCellRange TSheet::GetAutoFilterRange(int sheetIndex) const {
    if (!HasAutoFilter()) {
        // Callers tell this result from a real range by HasValue, so it has to be tested before
        // the bounds are used.
        TXlsCellRange none;
        none.Clear();
        return none;
    }
    return FilterDatabaseRange(*Globals, sheetIndex);
}

bool TSheet::HasAutoFilterAt(int sheetIndex, int row, int col) const {
    const TXlsCellRange range = GetAutoFilterRange(sheetIndex);
    return range.HasValue && range.Contains(row, col);
}

std::vector<std::pair<int, int>> TSheet::AutoFilterColumnGroups(int row, int firstCol, int lastCol) const {
    std::vector<std::pair<int, int>> groups;
    // With columns 1 to 4 and a merge over 2 and 3, the groups are (1,1), (2,3) and (4,4). A merge
    // that starts left of firstCol gives no group, as its left edge is never visited. Taking the
    // larger of merged.Right and col makes each pass advance.
    for (int col = firstCol; col <= lastCol;) {
        const TXlsCellRange merged = GetMergedBounds(row, col);
        if (merged.Left == col)
            groups.emplace_back(merged.Left, merged.Right);
        col = std::max(merged.Right, col) + 1;
    }
    return groups;
}

void TSheet::SetAutoFilter(int sheetIndex, int row, int firstCol, int lastCol) {
    const std::vector<std::pair<int, int>> groups = AutoFilterColumnGroups(row, firstCol, lastCol);
    // A last column before the first also gives no groups, so it removes the filter.
    if (groups.empty()) {
        RemoveAutoFilter();
        return;
    }
    const int count = std::abs(lastCol - firstCol) + 1;
    // The count is stored low byte first: 300 columns become 2C 01.
    const TBytes body = {static_cast<std::uint8_t>(count & 0xFF), static_cast<std::uint8_t>(count >> 8)};
    if (TxBaseRecord *info = AutoFilterInfo())
        info->Data = body;
    else
        Place(ssSortAndFilter, std::make_unique<TxBaseRecord>(AutoFilterInfoRecordId, body));
    // Old buttons go first, so that setting a filter again does not leave two sets.
    if (FDrawing)
        FDrawing->DeleteAutoFilterDropDowns();
    if (!FDrawing)
        FDrawing = NewDrawing(*Globals->SheetDrawingGroup(true));
    FDrawing->AddAutoFilterDropDowns(row, groups);
    DefineFilterDatabase(*Globals, sheetIndex,
                         TXlsCellRange::Create(row, std::min(firstCol, lastCol), row, std::max(firstCol, lastCol)));
}

void TSheet::RemoveAutoFilter() {
    TMiscRecordList &records = *FSlots[ssSortAndFilter];
    // Runs backwards because deleting a record shifts the ones after it.
    for (int i = records.Count() - 1; i >= 0; --i)
        if (const auto *record = dynamic_cast<const TxBaseRecord *>(records[i]); record && IsAutoFilterRecord(*record))
            records.DeleteRecord(i);
    if (FDrawing)
        FDrawing->DeleteAutoFilterDropDowns();
}

void TSheet::RefreshAutoFilter(int sheetIndex, bool columnsChanged, const TXlsCellRange &changed) {
    const TXlsCellRange range = GetAutoFilterRange(sheetIndex);
    if (!range.HasValue || range.Top < 0) {
        RemoveAutoFilter();
        return;
    }
    // Rows are compared with the header row alone, so a change that touches only the data rows
    // below does not rebuild the buttons.
    const bool overlaps = changed.Left <= range.Right && changed.Right >= range.Left && changed.Top <= range.Top &&
                          changed.Bottom >= range.Top;
    if (columnsChanged && overlaps)
        SetAutoFilter(sheetIndex, range.Top, range.Left, range.Right);
}

} // namespace sheet
