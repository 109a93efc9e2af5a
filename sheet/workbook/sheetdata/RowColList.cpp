// Row lists of a sheet and their structural edits.
#include "sheet/workbook/sheetdata/RowColList.h"

#include <algorithm>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Keeps a sheet's rows as a vector of owned row lists in which the vector index is the row number,
// so inserting or erasing an element is what renumbers the rows below. A slot may be null after
// ReleaseRow, and the vector may end before the sheet does, so the edits test for both. Inserting
// and deleting work on whole rows first or clear a band of columns, and then ShiftBandBack or
// ShiftBandUp puts right the columns that should have stayed or moved. Columns are shifted inside
// each row list through AdjustForInsert, and relative references in copied entries through
// AdjustCopiedEntry, which derived lists can override.
int Height(const TXlsCellRange &range) {
    return range.Bottom - range.Top + 1;
}

int Width(const TXlsCellRange &range) {
    return range.Right - range.Left + 1;
}

// Throws instead of wrapping, because the product is used as a row or column distance.
int CheckedMul(int a, int b) {
    int result;
    if (__builtin_mul_overflow(a, b, &result))
        throw EIntOverflow();
    return result;
}

bool Admits(int copyMode, const TCell &entry) {
    switch (copyMode) {
    case rcmNone:
        return false;
    case rcmFormulas:
    case rcmFormulasOnly:
        return entry.CopiedWithFormulas();
    default:
        return true;
    }
}

// In formats mode a cell record becomes a blank that keeps its format index; entries that are not
// cell records are cloned as in the other modes.
TCell CopyForMode(int copyMode, const TCell &entry, const TSheetInfo *sheetInfo, int column) {
    if (copyMode == rcmFormats && entry.IsCellRecord())
        return TCell::MakeBlank(column, entry.FormatIndex());
    return TCell::CloneAtColumn(entry, sheetInfo, column);
}

} // namespace

// The result can be null even for a valid index, when the slot's list has been released.
TBaseRowColRecordList *TBaseRowColList::RowAt(int index) const {
    if (index < 0 || index >= RowCount())
        RaiseIndexOutOfBounds();
    return FRows[index].get();
}

// A row outside the list or a null slot counts as empty, so callers may ask about rows past the
// end.
int TBaseRowColList::RowCellCount(int row) const {
    if (row < 0 || row >= RowCount() || !FRows[row])
        return 0;
    return FRows[row]->Count();
}

bool TBaseRowColList::HoldsEntries() const {
    for (int row = 0; row < RowCount(); ++row)
        if (RowCellCount(row) > 0)
            return true;
    return false;
}

// An index equal to RowCount() appends. The limit is tested before the vector changes, so a failed
// call leaves the rows as they were.
void TBaseRowColList::InsertRow(int index, std::unique_ptr<TBaseRowColRecordList> row) {
    if (index < 0 || index > RowCount())
        RaiseIndexOutOfBounds();
    if (RowCount() + 1 > MaxRowIndex + 1)
        RaiseXlsAdapterError(49, {RowCount() + 1, MaxRowIndex + 1});
    FRows.insert(FRows.begin() + index, std::move(row));
}

void TBaseRowColList::PadRowsTo(int count) {
    while (RowCount() < count)
        FRows.push_back(NewRowList(0));
}

// The list lands at index row only if row is not below RowCount(): with 3 rows and row 5, two
// empty lists are added first. The returned pointer stays owned by this object.
TBaseRowColRecordList *TBaseRowColList::PutRow(std::unique_ptr<TBaseRowColRecordList> list, int row) {
    PadRowsTo(row);
    FRows.push_back(std::move(list));
    return FRows.back().get();
}

void TBaseRowColList::DeleteRow(int index) {
    TBaseRowColRecordList *row = RowAt(index);
    // Entries are reported as removed while the row still holds them; erasing the row by itself
    // would skip CellRemoved.
    if (row)
        for (int i = row->Count() - 1; i >= 0; --i)
            row->CellRemoved(i, row->ItemAt(i));
    FRows.erase(FRows.begin() + index);
}

std::unique_ptr<TBaseRowColRecordList> TBaseRowColList::ReleaseRow(int index) {
    // Called for its bounds check alone. The slot stays in the vector as null, so later rows keep
    // their numbers.
    RowAt(index);
    return std::move(FRows[index]);
}

void TBaseRowColList::CopyRowsFrom(const TBaseRowColList &source, const TSheetInfo *sheetInfo) {
    // Copying from itself would append to the vector the loop is walking.
    if (&source == this)
        RaiseXlsAdapterError(0);
    FRows.reserve(FRows.size() + source.FRows.size());
    // One row is appended for each source row, null slots included, so source row i ends up at the
    // old row count plus i.
    for (const auto &row : source.FRows) {
        auto list = NewRowList(row ? row->Capacity() : 0);
        list->CopyCellsFrom(row.get(), sheetInfo);
        FRows.push_back(std::move(list));
    }
}

void TBaseRowColList::WriteRows(IDataStream &stream, const TCellSaveState &state, const TXlsCellRange &range) {
    for (int i = 0; i < RowCount(); ++i) {
        if (!FRows[i])
            continue;
        if (range.IsNull())
            FRows[i]->WriteAll(stream, state, i);
        else
            FRows[i]->WriteRange(stream, state, range, i);
    }
}

std::int64_t TBaseRowColList::SaveSizeOf(const TXlsCellRange &range) const {
    return range.IsNull() ? SaveSizeAll() : SaveSizeInRange(range);
}

std::int64_t TBaseRowColList::SaveSizeAll() const {
    std::int64_t total = 0;
    for (const auto &row : FRows)
        if (row)
            total += row->SaveSize();
    return total;
}

std::int64_t TBaseRowColList::SaveSizeInRange(const TXlsCellRange &range) const {
    std::int64_t total = 0;
    // Clipping both ends lets the range reach outside the list; if nothing is left, the loop
    // doesn't run and the size is 0.
    int last = std::min(range.Bottom, RowCount() - 1);
    for (int i = std::max(range.Top, 0); i <= last; ++i)
        if (FRows[i])
            total += FRows[i]->RangeSaveSize(range);
    return total;
}

std::int64_t TBaseRowColList::SaveSizeNoHeaders() const {
    std::int64_t total = 0;
    for (const auto &row : FRows)
        if (row)
            total += row->SaveSizeNoHeaders();
    return total;
}

// Shifts columns only, within the rows of the range; a negative colCount closes a gap. Rows are
// moved by the callers, which insert or erase vector elements.
void TBaseRowColList::AdjustForInsert(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo,
                                      int colCount) {
    int last = std::min(range.Bottom, RowCount() - 1);
    for (int i = std::max(range.Top, 0); i <= last; ++i)
        if (FRows[i])
            FRows[i]->ShiftColsForInsert(i, range, sheetInfo, colCount);
    (void)rowCount;
}

void TBaseRowColList::AdjustCopiedEntry(const TCell &entry, const TXlsCellRange &, int, const TSheetInfo *,
                                        int colOffset, int rowOffset) {
    // The offsets change places here: this method takes the column offset first, AdjustCopyRange
    // the row offset.
    entry.AdjustCopyRange(rowOffset, colOffset);
}

// Columns are shifted first. Row copies are then inserted as whole rows, each built complete
// before it goes in, while column copies are put into the room that the shift has made.
void TBaseRowColList::InsertAndCopyCells(const TXlsCellRange &range, int insertMode, const TSheetInfo *sheetInfo,
                                         int copyMode, int colCopies, int rowCopies, int destCol, int destRow) {
    const TXlsCellRange dest = range.OffsetForInsertMode(destRow, destCol, insertMode);
    AdjustForInsert(dest, rowCopies, sheetInfo, colCopies);
    const int height = Height(range), width = Width(range);

    if (rowCopies > 0) {
        const bool full = SpansFullRows(range);
        // A source at or below the insertion point is pushed down by each row inserted, and off
        // counts how far. For rows 5 to 6 copied to row 2, the first insert moves row 6 to 7,
        // which is where r + off = 6 + 1 finds it.
        const bool sourceMoves = range.Top >= destRow;
        const int shiftedRows = CheckedMul(rowCopies, height);
        int target = destRow, off = 0;
        for (int pass = 0; pass < rowCopies; ++pass) {
            for (int r = range.Top; r <= range.Bottom; ++r) {
                // Source and target are both past the end, so the rest of this pass would add only
                // empty rows. The counters still advance as if it had, to keep the next pass in
                // step.
                if (r + off >= RowCount() && target >= RowCount()) {
                    int rest = range.Bottom - r + 1;
                    target += rest;
                    if (sourceMoves)
                        off += rest;
                    break;
                }
                auto list = NewRowList(RowCellCount(r + off));
                if (r + off < RowCount() && copyMode != rcmNone && FRows[r + off]) {
                    const TBaseRowColRecordList &source = *FRows[r + off];
                    list->TakeRowDataCopy(&source, sheetInfo, full);
                    const int colOff = destCol - range.Left;
                    for (int i = 0; i < source.Count(); ++i) {
                        const TCell &entry = source.ItemAt(i);
                        if (!range.HasCol(entry.Column()) || !Admits(copyMode, entry))
                            continue;
                        TCell copy = CopyForMode(copyMode, entry, sheetInfo, entry.Column() + colOff);
                        // Offsets are measured from where the source will finally lie, and only
                        // columns in the inserted band end up lower. With rows 5 to 6 copied twice
                        // to row 2, shiftedRows is 4, and the first copy of row 5 gets 2 - (5 + 4)
                        // = -7.
                        int rowShift = sourceMoves && dest.HasCol(entry.Column()) ? shiftedRows : 0;
                        AdjustCopiedEntry(copy, range, r + off, sheetInfo, colOff, target - (r + rowShift));
                        list->PutCell(copy);
                    }
                }
                // An empty row must still be inserted among existing rows to push them down; past
                // the end it would add nothing and is left out.
                if (list->HoldsData() || target < RowCount()) {
                    PadRowsTo(target);
                    InsertRow(target, std::move(list));
                }
                ++target;
                if (sourceMoves)
                    ++off;
            }
        }
        // Whole rows were inserted, so the columns beside the band went down too and have to come
        // back.
        if (!full)
            ShiftBandBack(destRow, destCol, shiftedRows, destCol + width - 1);
    }

    if (colCopies > 0) {
        int col = destCol;
        // AdjustForInsert has already moved a source at or right of destCol. For columns 3 to 4
        // copied twice to column 1, off is 4 and the source is read from columns 7 to 8.
        const int off = range.Left >= destCol ? CheckedMul(colCopies, width) : 0;
        // Fixed before the loops, so rows added by PadRowsTo below are not taken as source rows.
        const int lastRow = std::min(RowCount(), range.Bottom + 1);
        for (int pass = 0; pass < colCopies; ++pass) {
            for (int c = range.Left; c <= range.Right; ++c, ++col) {
                if (copyMode == rcmNone)
                    continue;
                for (int i = std::max(range.Top, 0); i < lastRow; ++i) {
                    TBaseRowColRecordList *row = FRows[i].get();
                    int index;
                    if (!row || !row->FindCol(c + off, index))
                        continue;
                    const TCell &entry = row->ItemAt(index);
                    if (!Admits(copyMode, entry))
                        continue;
                    int colOff = col - (c + off);
                    // The copy is finished before PutCell changes the target row, which may be the
                    // row that entry refers to.
                    TCell copy = CopyForMode(copyMode, entry, sheetInfo, entry.Column() + colOff);
                    AdjustCopiedEntry(copy, range, i, sheetInfo, colOff, destRow - range.Top);
                    int targetRow = destRow + i - range.Top;
                    PadRowsTo(targetRow + 1);
                    if (!FRows[targetRow])
                        FRows[targetRow] = NewRowList(0);
                    FRows[targetRow]->PutCell(copy);
                }
            }
        }
    }
}

// The entry leaves the source row in either case, so callers walk that row from its end to keep
// the remaining indexes valid. It is copied by value first because removal would invalidate a
// reference.
void TBaseRowColList::MoveEntryTo(TBaseRowColRecordList &from, int index, TBaseRowColRecordList &to) {
    TCell entry = from.ItemAt(index);
    int at;
    if (to.FindCol(entry.Column(), at)) {
        from.DeleteCellAt(index);
        return;
    }
    // Detached rather than deleted, since the entry lives on in the other row.
    from.DetachCellAt(index);
    to.InsertCellAt(at, entry);
}

// Returns row data and the entries outside leftCol to rightCol to the rows they held before whole
// rows were inserted. Going from the top down matters: with firstRow 2 and shift 2, row 4 empties
// into 2 before row 6 fills 4.
void TBaseRowColList::ShiftBandBack(int firstRow, int leftCol, int shift, int rightCol) {
    if (leftCol <= 0 && rightCol >= MaxColIndex)
        return;
    for (int i = firstRow + shift; i < RowCount(); ++i) {
        TBaseRowColRecordList *row = FRows[i].get();
        TBaseRowColRecordList *above = FRows[i - shift].get();
        if (!row || !above)
            continue;
        above->TakeRowData(*row);
        for (int k = row->Count() - 1; k >= 0; --k) {
            int column = row->ItemAt(k).Column();
            if (column < leftCol || column > rightCol)
                MoveEntryTo(*row, k, *above);
        }
    }
    // Rows at the end may have given everything away; dropping them keeps the list from growing
    // with each insert.
    while (RowCount() > 0 && (!FRows.back() || !FRows.back()->HoldsData()))
        DeleteRow(RowCount() - 1);
}

// The counterpart for deletion: entries inside the band move up and those beside it stay, as does
// the row data. The caller has emptied the band first, because MoveEntryTo drops an entry whose
// column is already taken.
void TBaseRowColList::ShiftBandUp(int firstRow, int leftCol, int shift, int rightCol) {
    for (int i = firstRow + shift; i < RowCount(); ++i) {
        TBaseRowColRecordList *row = FRows[i].get();
        TBaseRowColRecordList *above = FRows[i - shift].get();
        if (!row || !above)
            continue;
        for (int k = row->Count() - 1; k >= 0; --k) {
            int column = row->ItemAt(k).Column();
            if (column >= leftCol && column <= rightCol)
                MoveEntryTo(*row, k, *above);
        }
    }
}

void TBaseRowColList::RemoveRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo,
                                  int colCount) {
    const int height = Height(range);
    const bool full = SpansFullRows(range);
    if (rowCount > 0) {
        // Computed in 64 bits and then cut to the existing rows. Rows 3 to 4 with rowCount 3 give
        // an end of 9, so rows 3 to 8 go; in a list of 7 rows, 3 to 6.
        std::int64_t end64 = range.Top + static_cast<std::int64_t>(rowCount) * height;
        int end = static_cast<int>(std::min<std::int64_t>(end64, RowCount()));
        if (full) {
            // The hook runs while the rows are still present, so an override can look at them.
            if (end - range.Top > 0)
                BeforeRowsDeleted(range.Top, end - range.Top);
            for (int i = end - 1; i >= range.Top; --i)
                DeleteRow(i);
        } else {
            for (int i = end - 1; i >= std::max(range.Top, 0); --i) {
                TBaseRowColRecordList *row = FRows[i].get();
                if (!row)
                    continue;
                for (int k = row->Count() - 1; k >= 0; --k)
                    if (range.HasCol(row->ItemAt(k).Column()))
                        row->DeleteCellAt(k);
            }
        }
    }
    if (colCount > 0) {
        for (int i = std::max(range.Top, 0), n = 0; n < height && i < RowCount(); ++i, ++n) {
            TBaseRowColRecordList *row = FRows[i].get();
            if (!row)
                continue;
            int index;
            // FindCol sets index to the insertion point even when the column is absent, so the
            // loop starts at the first entry at or after Left. index stays put because each
            // deletion brings the next entry to it.
            row->FindCol(range.Left, index);
            while (index < row->Count() && row->ItemAt(index).Column() <= range.Right)
                row->DeleteCellAt(index);
        }
    }
    AdjustForInsert(range, -rowCount, sheetInfo, -colCount);
    // Erasing full rows has already closed the gap; a cleared band still needs the entries below
    // it moved up.
    if (rowCount > 0 && !full)
        ShiftBandUp(range.Top, range.Left, CheckedMul(rowCount, height), range.Right);
}

void TBaseRowColList::ClearRange(const TXlsCellRange &range) {
    for (int i = std::min(range.Bottom, RowCount() - 1); i >= std::max(range.Top, 0); --i) {
        TBaseRowColRecordList *row = FRows[i].get();
        if (!row)
            continue;
        for (int k = row->Count() - 1; k >= 0; --k)
            if (range.HasCol(row->ItemAt(k).Column()))
                row->DeleteCellAt(k);
    }
}

// Keeps the cell and its format and drops the content, unlike ClearRange, which removes the entry.
void TBaseRowColList::ClearRangeValues(const TXlsCellRange &range) {
    for (int i = std::min(range.Bottom, RowCount() - 1); i >= std::max(range.Top, 0); --i) {
        TBaseRowColRecordList *row = FRows[i].get();
        if (!row)
            continue;
        for (int k = row->Count() - 1; k >= 0; --k) {
            const TCell &entry = row->ItemAt(k);
            if (range.HasCol(entry.Column()) && !entry.IsBlank())
                row->ReplaceCellAt(k, TCell::MakeBlank(entry.Column(), entry.FormatIndex()));
        }
    }
}

void TBaseRowColList::MoveCells(const TXlsCellRange &range, int newTop, bool updateReferences,
                                const TSheetInfo *sheetInfo, int newLeft) {
    const int disp = newTop - range.Top;
    const int colShift = newLeft - range.Left;
    const TXlsCellRange dest = range.OffsetTo(newTop, newLeft);
    // Rows are taken from the end that the move heads for, so an overlapping target is read before
    // it is overwritten. Moving rows 2 to 4 down by one handles 4, 3, 2.
    const bool down = newTop > range.Top;
    const bool partial = !SpansFullRows(range) || newLeft != 0;
    // Formulas are adjusted entry by entry only when references are not updated; otherwise
    // AdjustForMove deals with the whole move at the end.
    auto adjust = [&](const TCell &entry, int sourceRow) {
        if (!updateReferences && entry.FormulaRecord())
            AdjustCopiedEntry(entry, range, sourceRow, sheetInfo, colShift, disp);
    };
    for (int step = 0; step < Height(range); ++step) {
        const int f = down ? range.Bottom - step : range.Top + step;
        const int t = f + disp;
        TBaseRowColRecordList *src = f < RowCount() ? FRows[f].get() : nullptr;
        if (partial) {
            TBaseRowColRecordList *dst = t < RowCount() ? FRows[t].get() : nullptr;
            if (!dst && src)
                dst = t < RowCount() ? (FRows[t] = NewRowList(0)).get() : PutRow(NewRowList(0), t);
            if (!dst)
                continue;
            for (int k = dst->Count() - 1; k >= 0; --k) {
                int column = dst->ItemAt(k).Column();
                // In a sideways move src and dst are the same list, so range entries in the target
                // columns are still waiting to be moved. Shifting columns 1 to 3 right by one
                // deletes column 4 but keeps 2 and 3.
                if (dest.HasCol(column) && !(range.HasCol(column) && range.HasRow(t)))
                    dst->DeleteCellAt(k);
            }
            if (!src)
                continue;
            // The entries are all taken out before the first is put back, so a shifted entry can't
            // replace one that has yet to move within the same row.
            std::vector<TCell> taken;
            for (int k = src->Count() - 1; k >= 0; --k) {
                const TCell &entry = src->ItemAt(k);
                if (!range.HasCol(entry.Column()))
                    continue;
                taken.push_back(entry.WithColumn(entry.Column() + colShift));
                src->DetachCellAt(k);
            }
            for (const TCell &entry : taken) {
                int at;
                if (dst->FindCol(entry.Column(), at))
                    dst->ReplaceCellAt(at, entry);
                else
                    dst->InsertCellAt(at, entry);
                adjust(entry, f);
            }
        } else {
            std::unique_ptr<TBaseRowColRecordList> moving;
            if (src)
                moving = std::move(FRows[f]);
            if (t < RowCount()) {
                if (FRows[t])
                    FRows[t]->ClearCells();
                // A missing source row still empties the target, because the move covers blank
                // rows as well.
                FRows[t] = moving ? std::move(moving) : NewRowList(0);
            } else if (moving) {
                PutRow(std::move(moving), t);
            }
            if (src) {
                // The moved-from slot is null at this point and gets an empty list in its place.
                FRows[f] = NewRowList(0);
                TBaseRowColRecordList &moved = *FRows[t];
                for (int k = 0; k < moved.Count(); ++k)
                    adjust(moved.ItemAt(k), f);
            }
        }
    }
    if (updateReferences)
        AdjustForMove(range, newTop, sheetInfo, newLeft);
}

} // namespace sheet
