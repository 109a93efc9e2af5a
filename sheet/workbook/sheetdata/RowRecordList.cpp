// Rows of cell entries.
#include "sheet/workbook/sheetdata/RowRecordList.h"

#include <algorithm>

#include "sheet/model/core/Lists.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Keeps one row's cells in a packed word array whose layout follows its content: one word an entry
// for a run, else two, else three. Entry unpacks an index in whichever layout holds, and
// StoreEntry changes the layout first when a new entry does not fit; only ClearCells returns to
// one word. PutCell looks a column up with FindCol, then replaces or inserts, and both report to
// CellAdded and CellRemoved, through which the cell row keeps the formula cache current. The cell
// row sends sizing and writing through WriteJoined, so that both split the row alike.
TBaseRowColRecordList::TBaseRowColRecordList(int capacity) {
    SetCapacity(capacity);
}

TBaseRowColRecordList::~TBaseRowColRecordList() {
    FreeCellRecords();
}

void TBaseRowColRecordList::CheckIndex(int index) const {
    if (index < 0 || index >= FCount)
        RaiseIndexOutOfBounds();
}

TCell TBaseRowColRecordList::ItemAt(int index) const {
    CheckIndex(index);
    return Entry(index);
}

TCell TBaseRowColRecordList::Entry(int index) const {
    TCell cell;
    if (FRun) {
        // An entry's column is the first one's plus its index.
        cell.FPacked = FRunHead + (static_cast<std::uint32_t>(index) << 16);
        cell.FLow = FWords[index];
        return cell;
    }
    if (FWide) {
        const std::uint32_t *words = FWords.get() + 3 * index;
        cell.FPacked = words[0];
        cell.FLow = words[1];
        cell.FHigh = words[2];
        return cell;
    }
    const std::uint32_t *words = FWords.get() + 2 * index;
    cell.FPacked = words[0];
    // A clear bit means the shared blank. The two-word form stores no pointer, so the record is
    // put back here on reading.
    if (cell.FPacked & TCell::InlineRkBit)
        cell.FLow = words[1];
    else
        cell.SetRecord(SharedBlankRecord());
    return cell;
}

bool TBaseRowColRecordList::ContinuesRun(int index, const TCell &entry) const {
    if (!entry.IsInlineRk())
        return false;
    // With at most one entry held, any inline RK may go to index 0, since StoreEntry then makes it
    // the new head.
    if (index == 0 && FCount <= 1)
        return true;
    // The whole packed word is compared, so more than the column has to match. With the head in
    // column 3, index 2 continues the run only with the same word moved on to column 5.
    return entry.FPacked == FRunHead + (static_cast<std::uint32_t>(index) << 16);
}

void TBaseRowColRecordList::LeaveRun() {
    std::unique_ptr<std::uint32_t[]> words(FCapacity > 0 ? new std::uint32_t[2 * FCapacity]() : nullptr);
    for (int i = 0; i < FCount; ++i) {
        words[2 * i] = FRunHead + (static_cast<std::uint32_t>(i) << 16);
        words[2 * i + 1] = FWords[i];
    }
    FWords = std::move(words);
    FRun = 0;
}

void TBaseRowColRecordList::WidenFor(const TCell &entry) {
    if (FWide || entry.IsNarrow())
        return;
    std::unique_ptr<std::uint32_t[]> words(FCapacity > 0 ? new std::uint32_t[3 * FCapacity]() : nullptr);
    // Entry still reads the old layout here, so FWide and FRun may change only after the loop and
    // the move.
    for (int i = 0; i < FCount; ++i) {
        const TCell cell = Entry(i);
        words[3 * i] = cell.FPacked;
        words[3 * i + 1] = cell.FLow;
        words[3 * i + 2] = cell.FHigh;
    }
    FWords = std::move(words);
    FRun = 0;
    FWide = 1;
}

void TBaseRowColRecordList::StoreEntry(int index, const TCell &entry) {
    // An entry that needs three words skips this step, because WidenFor copies a run straight to
    // the three-word form.
    if (FRun && !ContinuesRun(index, entry) && entry.IsNarrow())
        LeaveRun();
    WidenFor(entry);
    if (FRun) {
        if (index == 0)
            FRunHead = entry.FPacked;
        FWords[index] = entry.FLow;
        return;
    }
    // The address is taken only now, since both steps above may replace FWords and change the
    // stride.
    std::uint32_t *words = FWords.get() + index * Stride();
    words[0] = entry.FPacked;
    if (FWide) {
        words[1] = entry.FLow;
        words[2] = entry.FHigh;
    } else {
        words[1] = entry.IsInlineRk() ? entry.FLow : 0;
    }
}

// Closes the gap without calling the hooks or releasing a record; the callers have done what they
// want of that before. In a run, taking out the last entry needs no other change, but a middle one
// breaks the sequence: columns 4, 5, 6 without 5 can no longer be told from the head and the
// index.
void TBaseRowColRecordList::RemoveEntry(int index) {
    if (FRun && index == 0 && FCount > 1)
        FRunHead += 1u << 16; // the run now opens one column on
    else if (FRun && index != FCount - 1)
        LeaveRun();
    const int stride = Stride();
    std::uint32_t *words = FWords.get();
    std::copy(words + (index + 1) * stride, words + FCount * stride, words + index * stride);
    --FCount;
    std::fill(words + FCount * stride, words + (FCount + 1) * stride, 0u);
}

// Overwrites the entry without calling the hooks or releasing the old record, so the caller
// answers for that record and for keeping the columns strictly ascending.
void TBaseRowColRecordList::SetItem(int index, const TCell &entry) {
    CheckIndex(index);
    StoreEntry(index, entry);
}

bool TBaseRowColRecordList::FindCol(int column, int &index) const {
    // In a dense row the entry of a column sits at the column's index: start there and step by the
    // distance still missing.
    int lo = 0, hi = FCount - 1;
    // Looking for column 5 in columns 0, 1, 5, 6: the guess 5 is cut to index 3, whose column 6 is
    // one too far, so the next guess is index 2, a hit. Each step also moves lo or hi past the
    // entry just tested, so the loop ends however uneven the columns are.
    std::int64_t guess = column;
    for (;;) {
        // Cutting to hi before lo matters on a miss: once lo has passed hi, the guess ends at lo,
        // which is the place to insert. An empty row gives index 0.
        if (guess > hi)
            guess = hi;
        if (guess < lo)
            guess = lo;
        if (lo > hi) {
            index = static_cast<int>(guess);
            return false;
        }
        int d = column - ColumnAt(static_cast<int>(guess));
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
    // FCount has 15 bits, so growth past 32767 entries raises an error instead of letting the
    // count wrap.
    if (FCapacity >= MaxEntries)
        RaiseIndexOutOfBounds();
    SetCapacity(std::min(GrowCapacity(FCapacity), MaxEntries));
}

void TBaseRowColRecordList::InsertCellAt(int index, const TCell &entry) {
    if (index < 0 || index > FCount)
        RaiseIndexOutOfBounds();
    // Only an entry at the run's end keeps it: the columns after an insertion do not move.
    if (FRun && (index != FCount || !ContinuesRun(index, entry)) && entry.IsNarrow())
        LeaveRun();
    // The layout has to be final before the words are moved. FCount does not count the new entry
    // until the end, so a repacking inside StoreEntry, after the move, would lose the last entry.
    WidenFor(entry);
    if (FCount == FCapacity)
        Grow();
    const int stride = Stride();
    std::uint32_t *words = FWords.get();
    std::copy_backward(words + index * stride, words + FCount * stride, words + (FCount + 1) * stride);
    StoreEntry(index, entry);
    ++FCount;
    CellAdded(index, entry);
}

void TBaseRowColRecordList::ReplaceCellAt(int index, const TCell &entry) {
    CheckIndex(index);
    TCell old = Entry(index);
    // The hook has to see the old record before it is released, and the new entry is announced
    // only once it is stored.
    CellRemoved(index, old);
    old.ReleaseRecord();
    StoreEntry(index, entry);
    CellAdded(index, entry);
}

void TBaseRowColRecordList::DetachCellAt(int index) {
    CheckIndex(index);
    CellRemoved(index, Entry(index));
    RemoveEntry(index);
}

void TBaseRowColRecordList::DeleteCellAt(int index) {
    CheckIndex(index);
    TCell old = Entry(index);
    CellRemoved(index, old);
    old.ReleaseRecord();
    RemoveEntry(index);
}

void TBaseRowColRecordList::ClearCells() {
    for (int i = FCount - 1; i >= 0; --i)
        CellRemoved(i, Entry(i));
    // The order matters: the records are found through FCount and FWide, and SetCapacity never
    // goes below FCount. So the records go first, then the count, then the array, and the layout
    // flags last.
    FreeCellRecords();
    FCount = 0;
    SetCapacity(0);
    FWide = 0;
    FRun = 1;
}

void TBaseRowColRecordList::FreeCellRecords() {
    // Two-word entries own no record.
    if (!FWide)
        return;
    for (int i = FCount - 1; i >= 0; --i)
        Entry(i).ReleaseRecord();
}

void TBaseRowColRecordList::Clear() {
    ClearCells();
}

// Does not call CellAdded; a caller that needs the hook calls it afterwards, as CopyCellsFrom
// does. The column has to lie beyond the last entry's, or FindCol no longer finds its way.
int TBaseRowColRecordList::AppendCell(const TCell &entry) {
    WidenFor(entry);
    if (FCount == FCapacity)
        Grow();
    StoreEntry(FCount, entry);
    return FCount++;
}

void TBaseRowColRecordList::SetCellXF(int index, int xf) {
    SetItem(index, ItemAt(index).WithFormat(xf));
}

void TBaseRowColRecordList::SetCellCol(int index, int column) {
    SetItem(index, ItemAt(index).WithColumn(column));
}

void TBaseRowColRecordList::ShiftCellLeft(int index) {
    SetItem(index, ItemAt(index).Shifted(-1));
}

void TBaseRowColRecordList::SetCapacity(int capacity) {
    // A request below the number of entries held is raised to it, so shrinking loses no cell.
    capacity = std::min(std::max(capacity, int{FCount}), MaxEntries);
    if (capacity == FCapacity)
        return;
    const int stride = Stride();
    std::unique_ptr<std::uint32_t[]> words(capacity > 0 ? new std::uint32_t[capacity * stride]() : nullptr);
    std::copy(FWords.get(), FWords.get() + FCount * stride, words.get());
    FWords = std::move(words);
    FCapacity = static_cast<std::uint16_t>(capacity);
}

std::int64_t TBaseRowColRecordList::SaveSize() const {
    std::int64_t total = 0;
    for (int i = 0; i < FCount; ++i)
        total += Entry(i).SavedSize();
    return total;
}

std::int64_t TBaseRowColRecordList::SaveSizeNoHeaders() const {
    std::int64_t total = 0;
    for (int i = 0; i < FCount; ++i)
        total += Entry(i).SavedBodySize();
    return total;
}

std::int64_t TBaseRowColRecordList::RangeSaveSize(const TXlsCellRange &range) const {
    std::int64_t total = 0;
    for (int i = 0; i < FCount; ++i)
        if (range.HasCol(Entry(i).Column()))
            total += Entry(i).SavedSize();
    return total;
}

void TBaseRowColRecordList::WriteAll(IDataStream &stream, const TCellSaveState &state, int row) {
    for (int i = 0; i < FCount; ++i)
        Entry(i).WriteRecord(stream, state, XFWriteMode(), row);
}

void TBaseRowColRecordList::WritePocket(TPxlStream &stream, int row, const TCellSaveState &state) {
    for (int i = 0; i < FCount; ++i)
        Entry(i).WritePocket(stream, state, row, true, XFWriteMode() == 1);
}

void TBaseRowColRecordList::WriteRange(IDataStream &stream, const TCellSaveState &state,
                                       const TXlsCellRange &range, int row) {
    if (!range.HasRow(row))
        return;
    for (int i = 0; i < FCount; ++i)
        if (range.HasCol(Entry(i).Column()))
            Entry(i).WriteRecord(stream, state, XFWriteMode(), row);
}

void TBaseRowColRecordList::CopyCellsFrom(const TBaseRowColRecordList *source, const TSheetInfo *sheetInfo) {
    if (!source)
        return;
    if (source == this)
        RaiseXlsAdapterError(0);
    SetCapacity(FCapacity + source->FCount);
    for (int i = 0; i < source->FCount; ++i) {
        // The hook gets the stored clone, not the source's entry, so the cache links the record
        // this row owns.
        int index = AppendCell(TCell::CloneEntry(source->Entry(i), sheetInfo));
        CellAdded(index, Entry(index));
    }
}

void TBaseRowColRecordList::ShiftColsForInsert(int row, const TXlsCellRange &range, const TSheetInfo *sheetInfo,
                                               int count) {
    if (sheetInfo && (sheetInfo->SourceIndex < 0 || sheetInfo->SourceIndex != sheetInfo->DestIndex))
        return;
    if (!range.HasRow(row) || count == 0)
        return;
    // Columns 2 to 4 with count 2 shift by 2 * 3 = 6, and a negative count shifts to the left. The
    // product is made in 64 bits so that it cannot overflow before the limits are checked.
    std::int64_t shift = static_cast<std::int64_t>(count) * (range.Right - range.Left + 1);
    // Checked before anything moves, so that a failure leaves the row as it was.
    int first = FCount;
    while (first > 0 && ColumnAt(first - 1) >= range.Left)
        --first;
    for (int i = first; i < FCount; ++i) {
        std::int64_t column = ColumnAt(i) + shift;
        if (column < 0 || column > MaxColIndex)
            RaiseXlsAdapterError(50, {column + 1, MaxColIndex + 1});
    }
    // For a shift to the right, starting at the last entry keeps the columns ascending after each
    // step. A run of several entries falls back to two words with the first move.
    for (int i = FCount - 1; i >= first; --i)
        SetCellCol(i, static_cast<int>(ColumnAt(i) + shift));
}

namespace {

// The plain values that fill most cells are passed over without a cast.
TFormulaChainRecord *ChainRecord(TBaseRowColRecord *record) {
    if (!record || record->IsPlainValue())
        return nullptr;
    if (TFormulaRecord *formula = record->AsFormulaRecord())
        return formula;
    return dynamic_cast<TFormulaChainRecord *>(record);
}

} // namespace

TCellRecordList::~TCellRecordList() {
    // The cache forgets the formulas before the base list frees them; a row deleted from its sheet
    // has unregistered them already.
    if (!FCache || !FWide)
        return;
    for (int i = FCount - 1; i >= 0; --i) {
        TFormulaChainRecord *formula = ChainRecord(Entry(i).EntryRecord());
        // A formula alone in the cache has neither Prev nor Next, so First is compared as well.
        // One that meets none of the three conditions is not linked and is not removed a second
        // time.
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

// Gives an inclusive index span. For columns 2, 5, 9 and the range 3 to 8, first is 1; the search
// for 8 misses at index 2, so last is 1. When no entry lies in the range, last is first - 1 and
// WriteJoined's loop does not run.
void TCellRecordList::ColumnSpan(const TXlsCellRange &range, int &first, int &last) const {
    FindCol(range.Left, first);
    int after;
    bool found = FindCol(range.Right, after);
    last = found ? after : after - 1;
}

// Sizing and writing share this walk, so a size is reckoned with the same joins as the write. The
// state is read only when there is a stream, which is why the sizing calls can pass null for both.
std::int64_t TCellRecordList::WriteJoined(IDataStream *stream, const TCellSaveState *state, int first, int last,
                                          int rightEdge, int row) const {
    std::int64_t total = 0;
    int i = first;
    while (i <= last) {
        const TCell opening = Entry(i);
        int end = i;
        if (JoinsRuns()) {
            TCell at = opening;
            while (end < last) {
                const TCell next = Entry(end + 1);
                // Each entry is tested against the one just before it, not against the opening
                // one, so a run goes on as long as each neighbouring pair joins.
                if (!at.JoinsMul(next, rightEdge))
                    break;
                at = next;
                ++end;
            }
        }
        if (end == i) {
            total += opening.SavedSize();
            if (stream)
                opening.WriteRecord(*stream, *state, XFWriteMode(), row);
        } else {
            const TCell closing = Entry(end);
            // A run of four is a first part, two middle parts and a last part, and the count 4
            // goes out with the first part. A run of two has no middle part.
            total += opening.MulFirstSize() + closing.MulLastSize();
            for (int k = i + 1; k < end; ++k)
                total += Entry(k).MulMidSize();
            if (stream) {
                opening.WriteMulFirst(*stream, *state, row, end - i + 1);
                for (int k = i + 1; k < end; ++k)
                    Entry(k).WriteMulMid(*stream, *state);
                closing.WriteMulLast(*stream, *state);
            }
        }
        i = end + 1;
    }
    return total;
}

std::int64_t TCellRecordList::SaveSize() const {
    return WriteJoined(nullptr, nullptr, 0, FCount - 1, MaxColIndex, 0);
}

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

// The ROW record counts 20 bytes (a body of 16 and 4 more) even when no cell lies in the range. As
// the method is const, a plain record is read through the shared copy and the row gets none of its
// own.
std::int64_t TCellAndRowRecordList::RangeSaveSize(const TXlsCellRange &range) const {
    return (RowRecord ? RowRecord->FullSize() : 0) + TCellRecordList::RangeSaveSize(range);
}

void TCellAndRowRecordList::TakeRowDataCopy(const TBaseRowColRecordList *source, const TSheetInfo *, bool fullRows) {
    // The old record goes in every case: without fullRows, or with a source that is no worksheet
    // row or has no record, this row ends up without one.
    RowRecord.reset();
    auto *row = dynamic_cast<const TCellAndRowRecordList *>(source);
    if (fullRows && row && row->RowRecord)
        RowRecord = row->RowRecord.Clone();
}

void TCellAndRowRecordList::TakeRowData(TBaseRowColRecordList &other) {
    RowRecord.reset();
    // The record is moved, so the other row is left without one.
    if (auto *row = dynamic_cast<TCellAndRowRecordList *>(&other))
        RowRecord = std::move(row->RowRecord);
}

void TCellAndRowRecordList::CopyCellsFrom(const TBaseRowColRecordList *source, const TSheetInfo *sheetInfo) {
    TCellRecordList::CopyCellsFrom(source, sheetInfo);
    auto *row = dynamic_cast<const TCellAndRowRecordList *>(source);
    // Cells are added to those already here, but the record is replaced. A source that is null, is
    // another kind of list or has no record leaves this row without one.
    RowRecord = row ? row->RowRecord.Clone() : nullptr;
}

} // namespace sheet
