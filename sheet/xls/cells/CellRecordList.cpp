// Row cell lists and their writer.
#include "sheet/xls/cells/CellRecordList.h"

#include <algorithm>
#include <limits>

#include "sheet/formula/calc/FormulaCache.h"
#include "sheet/formula/core/Limits.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/cells/CellValueRecords.h"
#include "sheet/xls/records/SaveData.h"

namespace sheet {

namespace {

// Keeps the cells of a row sorted by column and turns them into records or into a byte count.
// Changes to the list pass through the added and removed hooks, which keep the formula cache in
// step; a removal is announced while the record is still alive, and its release comes afterwards.
// WriteRange walks the cells once, gathers neighbours that Joinable accepts into a run and hands
// the other cells to WriteSingle. The fixed sizes here must agree with the headers WriteSingle
// writes.
constexpr std::int64_t InlineRKSize = 14;
// Eight bytes of body and four of record header; the RK size above is likewise 10 + 4.
constexpr std::int64_t InvalidNumberSize = 12;
constexpr std::uint16_t NumErrorValue = 0x0124; // #NUM! with the error flag

// The sum is made in 64 bits and checked afterwards: a total of 2147483647 still passes, one byte
// more throws.
std::int64_t Add(std::int64_t total, std::int64_t size) {
    total += size;
    if (total > std::numeric_limits<std::int32_t>::max())
        throw EIntOverflow();
    return total;
}

} // namespace

// Releases without calling the hooks: from here a virtual call would reach only the empty versions
// of this class.
TBaseRowColRecordList::~TBaseRowColRecordList() {
    for (const TCell &cell : FCells)
        ReleaseEntry(cell);
}

// Inline RK entries answer null for their record and have nothing to release.
void TBaseRowColRecordList::ReleaseEntry(const TCell &cell) {
    if (TCellRecord *record = cell.Record())
        record->Release();
}

const TCell &TBaseRowColRecordList::At(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FCells[static_cast<std::size_t>(index)];
}

// The binary search relies on ascending columns without duplicates, which SetCell maintains. With
// columns 2, 5 and 9, column 5 gives true and index 1, column 6 gives false and index 2, and
// column 10 gives false and index 3, the end of the list.
bool TBaseRowColRecordList::Find(int col, int &index) const {
    auto it = std::lower_bound(FCells.begin(), FCells.end(), col,
                               [](const TCell &cell, int c) { return cell.Col() < c; });
    index = static_cast<int>(it - FCells.begin());
    return it != FCells.end() && it->Col() == col;
}

void TBaseRowColRecordList::SetCell(const TCell &cell) {
    int index = 0;
    if (Find(cell.Col(), index)) {
        // A copy, because the slot is overwritten before the old record is released. The release
        // comes last so that the cache has dropped the formula before its record can go away.
        const TCell old = FCells[static_cast<std::size_t>(index)];
        OnRecordRemoved(old, index);
        FCells[static_cast<std::size_t>(index)] = cell;
        ReleaseEntry(old);
    } else {
        FCells.insert(FCells.begin() + index, cell);
    }
    OnRecordAdded(cell, index);
}

void TBaseRowColRecordList::DeleteCell(int index) {
    // At checks the index before anything changes, and the copy outlives the erase.
    const TCell cell = At(index);
    OnRecordRemoved(cell, index);
    FCells.erase(FCells.begin() + index);
    ReleaseEntry(cell);
}

void TBaseRowColRecordList::Clear() {
    // The hooks run while the list is still whole, so the index they get matches the entry.
    for (int i = Count() - 1; i >= 0; --i)
        OnRecordRemoved(FCells[static_cast<std::size_t>(i)], i);
    for (const TCell &cell : FCells)
        ReleaseEntry(cell);
    FCells.clear();
}

// Here the hook call still reaches this class's version, which it no longer would in the base
// destructor. The cache is not owned but is used here, so it must outlive the list.
TCellRecordList::~TCellRecordList() {
    // The cache forgets the formulas before the base list frees them.
    for (int i = Count() - 1; i >= 0; --i)
        OnRecordRemoved(FCells[static_cast<std::size_t>(i)], i);
}

TXlsCellRange TCellRecordList::WholeSheet() {
    return TXlsCellRange::Create(0, 0, ActiveMaxRowIndex(), ActiveMaxColIndex());
}

void TCellRecordList::OnRecordAdded(const TCell &cell, int index) {
    TBaseRowColRecordList::OnRecordAdded(cell, index);
    // For an inline RK value the record is null and the cast gives null too, so numbers pass by
    // the cache.
    if (auto *formula = dynamic_cast<TFormulaChainRecord *>(cell.Record()); formula && FFormulaCache)
        FFormulaCache->Add(formula);
}

void TCellRecordList::OnRecordRemoved(const TCell &cell, int index) {
    TBaseRowColRecordList::OnRecordRemoved(cell, index);
    if (auto *formula = dynamic_cast<TFormulaChainRecord *>(cell.Record()); formula && FFormulaCache)
        FFormulaCache->Remove(formula);
}

bool TCellRecordList::Joinable(int index, int next, const TXlsCellRange &range) const {
    if (!JoinsRuns() || next >= Count())
        return false;
    const TCell &a = FCells[static_cast<std::size_t>(index)], &b = FCells[static_cast<std::size_t>(next)];
    // Columns must touch: of 3, 4 and 6 only the first two can join. The right edge is tested so
    // that a run does not carry cells from outside the range.
    if (b.Col() != a.Col() + 1 || b.Col() > range.Right)
        return false;
    // Numbers join only when both are inline; an RK value held as a record is written alone. An
    // empty entry has kind 0 and ends a run of blanks.
    return (a.IsInlineRK() && b.IsInlineRK()) ||
           (!a.IsInlineRK() && !b.IsInlineRK() && a.Kind() == ckBlank && b.Kind() == ckBlank);
}

void TCellRecordList::WriteXF(IDataStream &stream, TSaveData *saveData, int xf) const {
    switch (XFWriteMode()) {
    case 1:
        stream.WriteUInt16(static_cast<std::uint16_t>(saveData ? saveData->MappedXF(xf) : xf));
        break;
    case -1:
        stream.WriteUInt16(0);
        break;
    default:
        break;
    }
}

void TCellRecordList::WriteSingle(IDataStream &stream, TSaveData *saveData, const TCell &cell, int row) {
    // Null only for inline RK, because WriteRange skips empty entries; the last branches below
    // depend on that.
    TCellRecord *record = cell.Record();
    const bool invalidNumber = record && record->IsInvalidNumber();
    if (cell.IsInlineRK())
        stream.WriteRecordHeader(RKRecordId, 10);
    else if (invalidNumber)
        stream.WriteRecordHeader(TBoolErrRecord::Id, 8);
    else
        stream.WriteRecordHeader(static_cast<std::uint16_t>(record->RecordId()),
                                 static_cast<std::uint16_t>(record->BodySize()));
    // These fields are common to the three forms. The value that follows must take the same branch
    // as the header, or the announced length would not match the bytes.
    stream.WriteRow(row);
    stream.WriteCol(cell.Col());
    WriteXF(stream, saveData, cell.XF());
    if (cell.IsInlineRK())
        stream.WriteInt32(cell.RK());
    else if (invalidNumber)
        stream.WriteUInt16(NumErrorValue);
    else
        record->WriteBiff(stream, saveData, row);
}

std::int64_t TCellRecordList::WriteRange(IDataStream *stream, TSaveData *saveData, const TXlsCellRange &range,
                                         int row) {
    if (!range.HasRow(row) || FCells.empty())
        return 0;
    std::int64_t total = 0;
    // No step in the loop header: a single cell advances by one, a run jumps past its last member.
    for (int i = 0; i < Count();) {
        const TCell &cell = FCells[static_cast<std::size_t>(i)];
        if (cell.IsEmpty() || !range.HasCol(cell.Col())) {
            ++i;
            continue;
        }
        int last = i;
        while (Joinable(last, last + 1, range))
            ++last;
        if (last == i) {
            // The size is added before the cell is written, so an overflow throws before its bytes
            // go out, though earlier cells may already be in the stream.
            const TCellRecord *record = cell.Record();
            total = Add(total, cell.IsInlineRK()                 ? InlineRKSize
                               : record->IsInvalidNumber() ? InvalidNumberSize
                                                           : record->FullSize());
            if (stream)
                WriteSingle(*stream, saveData, cell, row);
            ++i;
            continue;
        }
        const bool rk = cell.IsInlineRK();
        TCellRecord *blank = cell.Record();
        const std::int64_t first = rk ? TRKRecord::RunFirstBytes : blank->RunFirstSize();
        const std::int64_t middle = rk ? TRKRecord::RunMiddleBytes : blank->RunMiddleSize();
        const std::int64_t end = rk ? TRKRecord::RunLastBytes : blank->RunLastSize();
        // A run has at least two cells. For three cells at indexes 0 to 2 the middle size counts 2
        // - 0 - 1 = 1 time, for two cells not at all.
        const std::int64_t runSize = first + middle * (last - i - 1) + end;
        total = Add(total, runSize);
        if (stream) {
            // The whole size is needed up front, because the first member writes the header for
            // the run. The cast loses nothing, since Add has just kept the total within 32 bits.
            const int size = static_cast<int>(runSize);
            for (int k = i; k <= last; ++k) {
                const TCell &member = FCells[static_cast<std::size_t>(k)];
                if (k == i) {
                    if (rk)
                        TRKRecord::WriteRunFirstOf(*stream, saveData, size, member.XF(), row, member.Col(), member.RK());
                    else
                        member.Record()->WriteRunFirst(*stream, saveData, size, member.XF(), row, member.Col());
                } else if (k < last) {
                    if (rk)
                        TRKRecord::WriteRunMiddleOf(*stream, member.XF(), saveData, member.RK());
                    else
                        member.Record()->WriteRunMiddle(*stream, member.XF(), saveData);
                } else if (rk) {
                    // The last member also gets its column, as MULRK and MULBLANK end with the
                    // last column they cover.
                    TRKRecord::WriteRunLastOf(*stream, member.Col(), saveData, member.XF(), member.RK());
                } else {
                    member.Record()->WriteRunLast(*stream, member.Col(), saveData, member.XF());
                }
            }
        }
        i = last + 1;
    }
    return total;
}

std::int64_t TCellAndRowRecordList::StoredRangeSize(const TXlsCellRange &range) {
    // The ROW record is added even when no cell falls in the range. WriteRange does not write it,
    // so this size can exceed what WriteRecords returns.
    const std::int64_t cells = TCellRecordList::StoredRangeSize(range);
    return FRow ? Add(cells, FRow->FullSize()) : cells;
}

} // namespace sheet
