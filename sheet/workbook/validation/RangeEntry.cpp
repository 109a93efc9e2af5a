/*
 * Clones a range entry with its own range list, and applies an insertion by shifting first and
 * copying second; the shift goes through the virtual ShiftForInsert, so derived kinds can extend
 * it.
 */
#include "sheet/workbook/validation/RangeEntry.h"

namespace sheet {

std::unique_ptr<TRangeEntry> TRangeEntry::CloneForSheet(const TSheetInfo *) const {
    std::unique_ptr<TRangeEntry> copy = ShallowCopy();
    copy->FRanges = std::make_unique<TRangeValuesList>(FRanges->Settings());
    copy->FRanges->CopyFrom(FRanges.get());
    return copy;
}

void TRangeEntry::InsertCopies(const TXlsCellRange &source, int destRow, int destCol, int rowCount, int colCount,
                               int copyMode, int insertMode, const TSheetInfo *info) {
    if (insertMode != 0 && insertMode != 1) {
        // Mode 2 ignores the column and mode 3 the row: with destRow 2, destCol 5 and rowCount 2,
        // mode 2 shifts from row 2, column 0 by two rows and no columns.
        const int row = insertMode == 3 ? 0 : destRow, col = insertMode == 2 ? 0 : destCol;
        const TXlsCellRange block = TXlsCellRange::Create(row, col, row + source.Bottom - source.Top,
                                                          col + source.Right - source.Left);
        ShiftForInsert(block, insertMode == 3 ? 0 : rowCount, insertMode == 2 ? 0 : colCount, info);
    }
    if (copyMode != 2)
        FRanges->InsertCopies(source, destRow, destCol, rowCount, colCount);
}

std::unique_ptr<TRangeEntry> CloneRangeEntry(const TRangeEntry *entry, const TSheetInfo *info) {
    return entry ? entry->CloneForSheet(info) : nullptr;
}

} // namespace sheet
