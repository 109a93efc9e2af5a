// Rows of cell entries.
#include "sheet/xls/sheetdata/RowRecordList.h"

#include <algorithm>

#include "sheet/model/core/Lists.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/xls/cells/FormulaRecord.h"
#include "sheet/xls/records/SheetInfo.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

// Keeps one row's cells in an array sorted by column and computes, writes, copies and shifts them.
// Changes go through PutCell, InsertCellAt, ReplaceCellAt and the delete methods, which call
// CellAdded and CellRemoved so that TCellRecordList can keep the formula chain in step. Entries do
// not free their records by themselves; the list calls ReleaseRecord where one is dropped.
// TCellRecordList also joins neighbouring cells into multi-cell records when saving, and
// TCellAndRowRecordList adds the row's own record.
TBaseRowColRecordList::TBaseRowColRecordList(int capacity) {
    SetCapacity(capacity);
}

// Calls no CellRemoved: the derived part is already gone by now, so TCellRecordList unregisters
// its formulas in its own destructor.
TBaseRowColRecordList::~TBaseRowColRecordList() {
    FreeCellRecords();
}

void TBaseRowColRecordList::CheckIndex(int index) const {
    if (index < 0 || index >= FCount)
        RaiseIndexOutOfBounds();
}

const TCell &TBaseRowColRecordList::ItemAt(int index) const {
    CheckIndex(index);
    return FItems[index];
}

// Overwrites the entry without releasing the old record or calling the hooks. It suits a changed
// copy of the same entry; another record belongs in ReplaceCellAt.
void TBaseRowColRecordList::SetItem(int index, const TCell &entry) {
    CheckIndex(index);
    FItems[index] = entry;
}

// Needs ascending columns without duplicates. On a miss, index is where the column would be
// inserted. With columns 2, 5, 9 and a search for 6, the probes hit 9, 2 and 5, and the result is
// false with index 2. An empty row gives index 0.
bool TBaseRowColRecordList::FindCol(int column, int &index) const {
    // In a dense row the entry of a column sits at the column's index: start there and step by the
    // distance still missing.
    int lo = 0, hi = FCount - 1;
    // 64 bits, so adding the distance cannot overflow.
    std::int64_t guess = column;
    for (;;) {
        if (guess > hi)
            guess = hi;
        // Clamped to lo after hi, so that once the bounds have crossed, guess ends at lo, the
        // insertion point.
        if (guess < lo)
            guess = lo;
        if (lo > hi) {
            index = static_cast<int>(guess);
            return false;
        }
        int d = column - FItems[guess].Column();
        if (d == 0) {
            index = static_cast<int>(guess);
            return true;
        }
        if (d < 0)
            hi = static_cast<int>(guess) - 1;
        else
            lo = static_cast<int>(guess) + 1;
        guess += d;
    }
}

void TBaseRowColRecordList::PutCell(const TCell &entry) {
    int index;
    if (FindCol(entry.Column(), index))
        ReplaceCellAt(index, entry);
    else
        InsertCellAt(index, entry);
}

void TBaseRowColRecordList::Grow() {
    if (FCapacity >= MaxEntries)
        RaiseIndexOutOfBounds();
    SetCapacity(std::min(GrowCapacity(FCapacity), MaxEntries));
}

// The caller supplies an index that keeps the columns sorted, normally from FindCol; only its
// range is checked. FCount is allowed and appends.
void TBaseRowColRecordList::InsertCellAt(int index, const TCell &entry) {
    if (index < 0 || index > FCount)
        RaiseIndexOutOfBounds();
    if (FCount == FCapacity)
        Grow();
    // Moves from the back because the two ranges overlap.
    std::move_backward(FItems.get() + index, FItems.get() + FCount, FItems.get() + FCount + 1);
    FItems[index] = entry;
    ++FCount;
    CellAdded(index, entry);
}

void TBaseRowColRecordList::ReplaceCellAt(int index, const TCell &entry) {
    CheckIndex(index);
    TCell old = FItems[index];
    // The hook runs while the record still exists, since TCellRecordList looks into it; only then
    // may it be released.
    CellRemoved(index, old);
    old.ReleaseRecord();
    FItems[index] = entry;
    CellAdded(index, entry);
}

// Removes the entry but does not release its record, which then belongs to the caller.
// DeleteCellAt is the variant that releases it.
void TBaseRowColRecordList::DetachCellAt(int index) {
    CheckIndex(index);
    CellRemoved(index, FItems[index]);
    std::move(FItems.get() + index + 1, FItems.get() + FCount, FItems.get() + index);
    --FCount;
    // The slot behind the last entry still repeats the entry that moved down, so it is reset.
    FItems[FCount].Reset();
}

void TBaseRowColRecordList::DeleteCellAt(int index) {
    CheckIndex(index);
    TCell old = FItems[index];
    CellRemoved(index, old);
    old.ReleaseRecord();
    std::move(FItems.get() + index + 1, FItems.get() + FCount, FItems.get() + index);
    --FCount;
    FItems[FCount].Reset();
}

// The hooks run for the whole row before the first record is freed. FCount must be zero before
// SetCapacity, which does not shrink below the count.
void TBaseRowColRecordList::ClearCells() {
    for (int i = FCount - 1; i >= 0; --i)
        CellRemoved(i, FItems[i]);
    FreeCellRecords();
    FCount = 0;
    SetCapacity(0);
}

// Leaves FCount and the entries as they are, so the caller must drop them right afterwards.
void TBaseRowColRecordList::FreeCellRecords() {
    for (int i = FCount - 1; i >= 0; --i)
        FItems[i].ReleaseRecord();
}

void TBaseRowColRecordList::Clear() {
    ClearCells();
}

// Neither checks the column order nor calls CellAdded; both are up to the caller, as in
// CopyCellsFrom.
int TBaseRowColRecordList::AppendCell(const TCell &entry) {
    if (FCount == FCapacity)
        Grow();
    FItems[FCount] = entry;
    return FCount++;
}

void TBaseRowColRecordList::SetCellXF(int index, int xf) {
    SetItem(index, ItemAt(index).WithFormat(xf));
}

// The entry stays at its index, so the new column must still lie between those of its neighbours.
void TBaseRowColRecordList::SetCellCol(int index, int column) {
    SetItem(index, ItemAt(index).WithColumn(column));
}

void TBaseRowColRecordList::ShiftCellLeft(int index) {
    SetItem(index, ItemAt(index).Shifted(-1));
}

// The request is held between FCount and MaxEntries: with 10 cells, asking for 4 gives 10. The old
// array goes without releasing records, because the copied entries still use them.
void TBaseRowColRecordList::SetCapacity(int capacity) {
    capacity = std::min(std::max(capacity, int{FCount}), MaxEntries);
    if (capacity == FCapacity)
        return;
    std::unique_ptr<TCell[]> items(capacity > 0 ? new TCell[capacity] : nullptr);
    std::copy(FItems.get(), FItems.get() + FCount, items.get());
    FItems = std::move(items);
    FCapacity = static_cast<std::uint16_t>(capacity);
}

// Counts cells one by one; TCellRecordList replaces this with a count that joins runs.
std::int64_t TBaseRowColRecordList::SaveSize() const {
    std::int64_t total = 0;
    for (int i = 0; i < FCount; ++i)
        total += FItems[i].SavedSize();
    return total;
}

std::int64_t TBaseRowColRecordList::SaveSizeNoHeaders() const {
    std::int64_t total = 0;
    for (int i = 0; i < FCount; ++i)
        total += FItems[i].SavedBodySize();
    return total;
}

std::int64_t TBaseRowColRecordList::RangeSaveSize(const TXlsCellRange &range) const {
    std::int64_t total = 0;
    for (int i = 0; i < FCount; ++i)
        if (range.HasCol(FItems[i].Column()))
            total += FItems[i].SavedSize();
    return total;
}

void TBaseRowColRecordList::WriteAll(IDataStream &stream, const TCellSaveState &state, int row) {
    for (int i = 0; i < FCount; ++i)
        FItems[i].WriteRecord(stream, state, XFWriteMode(), row);
}

void TBaseRowColRecordList::WritePocket(TPxlStream &stream, int row, const TCellSaveState &state) {
    for (int i = 0; i < FCount; ++i)
        FItems[i].WritePocket(stream, state, row, true, XFWriteMode() == 1);
}

void TBaseRowColRecordList::WriteRange(IDataStream &stream, const TCellSaveState &state,
                                       const TXlsCellRange &range, int row) {
    if (!range.HasRow(row))
        return;
    for (int i = 0; i < FCount; ++i)
        if (range.HasCol(FItems[i].Column()))
            FItems[i].WriteRecord(stream, state, XFWriteMode(), row);
}

// Appends clones after the present cells without merging, so a target that is not empty needs
// columns left of the source's. A null source changes nothing.
void TBaseRowColRecordList::CopyCellsFrom(const TBaseRowColRecordList *source, const TSheetInfo *sheetInfo) {
    if (!source)
        return;
    if (source == this)
        RaiseXlsAdapterError(0);
    SetCapacity(FCapacity + source->FCount);
    for (int i = 0; i < source->FCount; ++i) {
        int index = AppendCell(TCell::CloneEntry(source->FItems[i], sheetInfo));
        CellAdded(index, FItems[index]);
    }
}

void TBaseRowColRecordList::ShiftColsForInsert(int row, const TXlsCellRange &range, const TSheetInfo *sheetInfo,
                                               int count) {
    // With sheet info, only a copy within one valid sheet shifts cells; without it the shift
    // always goes ahead.
    if (sheetInfo && (sheetInfo->SourceIndex < 0 || sheetInfo->SourceIndex != sheetInfo->DestIndex))
        return;
    if (!range.HasRow(row) || count == 0)
        return;
    // Left 3, Right 4 and count 2 shift by 4, so columns 1, 3, 7 become 1, 7, 11. A negative count
    // moves cells left.
    std::int64_t shift = static_cast<std::int64_t>(count) * (range.Right - range.Left + 1);
    // Checked before anything moves, so that a failure leaves the row as it was.
    int first = FCount;
    while (first > 0 && FItems[first - 1].Column() >= range.Left)
        --first;
    for (int i = first; i < FCount; ++i) {
        std::int64_t column = FItems[i].Column() + shift;
        // The message gives one-based columns.
        if (column < 0 || column > MaxColIndex)
            RaiseXlsAdapterError(50, {column + 1, MaxColIndex + 1});
    }
    for (int i = FCount - 1; i >= first; --i)
        SetCellCol(i, static_cast<int>(FItems[i].Column() + shift));
}

namespace {

// The plain values that fill most cells are passed over without a cast.
TFormulaChainRecord *ChainRecord(TBaseRowColRecord *record) {
    if (!record || record->IsPlainValue())
        return nullptr;
    // Ordinary formulas answer this call, which leaves the dynamic cast to the other chain
    // records.
    if (TFormulaRecord *formula = record->AsFormulaRecord())
        return formula;
    return dynamic_cast<TFormulaChainRecord *>(record);
}

} // namespace

TCellRecordList::~TCellRecordList() {
    // The cache forgets the formulas before the base list frees them; a row deleted from its sheet
    // has unregistered them already.
    if (!FCache)
        return;
    for (int i = FCount - 1; i >= 0; --i) {
        TFormulaChainRecord *formula = ChainRecord(FItems[i].EntryRecord());
        // A formula alone in the chain has neither Prev nor Next, so it is recognised by being the
        // first.
        if (formula && (formula->Prev || formula->Next || FCache->First() == formula))
            FCache->Remove(formula);
    }
}

void TCellRecordList::CellAdded(int, const TCell &entry) {
    if (FCache)
        if (TFormulaChainRecord *formula = ChainRecord(entry.EntryRecord()))
            FCache->Add(formula);
}

void TCellRecordList::CellRemoved(int, const TCell &entry) {
    if (FCache)
        if (TFormulaChainRecord *formula = ChainRecord(entry.EntryRecord()))
            FCache->Remove(formula);
}

// Gives the indexes of the cells inside the range, both ends included. For columns 2, 5, 9 the
// range 3 to 8 gives 1 and 1; the range 6 to 8 gives first 2 and last 1, an empty span that
// WriteJoined skips.
void TCellRecordList::ColumnSpan(const TXlsCellRange &range, int &first, int &last) const {
    FindCol(range.Left, first);
    int after;
    bool found = FindCol(range.Right, after);
    last = found ? after : after - 1;
}

// Measures and writes in one walk, so the size and the output split the runs alike. Without a
// stream it only measures, and state may then be null.
std::int64_t TCellRecordList::WriteJoined(IDataStream *stream, const TCellSaveState *state, int first, int last,
                                          int rightEdge, int row) const {
    std::int64_t total = 0;
    int i = first;
    while (i <= last) {
        int end = i;
        // Extends the run while neighbours join. Entries 2 to 5 as one run give a first part with
        // count 4, two middle parts and a last part.
        if (JoinsRuns())
            while (end < last && FItems[end].JoinsMul(FItems[end + 1], rightEdge))
                ++end;
        if (end == i) {
            total += FItems[i].SavedSize();
            if (stream)
                FItems[i].WriteRecord(*stream, *state, XFWriteMode(), row);
        } else {
            total += FItems[i].MulFirstSize() + FItems[end].MulLastSize();
            for (int k = i + 1; k < end; ++k)
                total += FItems[k].MulMidSize();
            if (stream) {
                FItems[i].WriteMulFirst(*stream, *state, row, end - i + 1);
                for (int k = i + 1; k < end; ++k)
                    FItems[k].WriteMulMid(*stream, *state);
                FItems[end].WriteMulLast(*stream, *state);
            }
        }
        i = end + 1;
    }
    return total;
}

std::int64_t TCellRecordList::SaveSize() const {
    return WriteJoined(nullptr, nullptr, 0, FCount - 1, MaxColIndex, 0);
}

// Uses the same span and right edge as WriteRange but knows no row, so the caller must count only
// rows inside the range.
std::int64_t TCellRecordList::RangeSaveSize(const TXlsCellRange &range) const {
    int first, last;
    ColumnSpan(range, first, last);
    return WriteJoined(nullptr, nullptr, first, last, range.Right, 0);
}

void TCellRecordList::WriteAll(IDataStream &stream, const TCellSaveState &state, int row) {
    WriteJoined(&stream, &state, 0, FCount - 1, MaxColIndex, row);
}

void TCellRecordList::WriteRange(IDataStream &stream, const TCellSaveState &state, const TXlsCellRange &range,
                                 int row) {
    if (!range.HasRow(row))
        return;
    int first, last;
    ColumnSpan(range, first, last);
    WriteJoined(&stream, &state, first, last, range.Right, row);
}

std::int64_t TCellAndRowRecordList::RangeSaveSize(const TXlsCellRange &range) const {
    return (RowRecord ? RowRecord->FullSize() : 0) + TCellRecordList::RangeSaveSize(range);
}

// The old row record is dropped in any case; a copy replaces it only when full rows are copied and
// the source has one.
void TCellAndRowRecordList::TakeRowDataCopy(const TBaseRowColRecordList *source, const TSheetInfo *, bool fullRows) {
    RowRecord.reset();
    auto *row = dynamic_cast<const TCellAndRowRecordList *>(source);
    if (fullRows && row && row->RowRecord)
        RowRecord = row->RowRecord.Clone();
}

// Moves the record over, which leaves the other row without one.
void TCellAndRowRecordList::TakeRowData(TBaseRowColRecordList &other) {
    RowRecord.reset();
    if (auto *row = dynamic_cast<TCellAndRowRecordList *>(&other))
        RowRecord = std::move(row->RowRecord);
}

// The row record is replaced even when the source is null or of another type: it is then cleared,
// while the present cells stay.
void TCellAndRowRecordList::CopyCellsFrom(const TBaseRowColRecordList *source, const TSheetInfo *sheetInfo) {
    TCellRecordList::CopyCellsFrom(source, sheetInfo);
    auto *row = dynamic_cast<const TCellAndRowRecordList *>(source);
    RowRecord = row ? row->RowRecord.Clone() : nullptr;
}

} // namespace sheet
