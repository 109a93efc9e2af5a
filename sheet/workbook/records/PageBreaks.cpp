// Manual page breaks and their records.
#include "sheet/workbook/records/PageBreaks.h"

#include <algorithm>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// The two count bytes are checked first because Count() reads them for the second check. A count
// of 3 needs 2 + 18 = 20 bytes.
TPageBreakRecord::TPageBreakRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 2, id == HPageBreakRecordId ? u"HORIZONTALPAGEBREAKS" : u"VERTICALPAGEBREAKS");
    CheckBodyHolds(Data, 2, 6 * static_cast<std::size_t>(Count()),
                   id == HPageBreakRecordId ? u"HORIZONTALPAGEBREAKS" : u"VERTICALPAGEBREAKS");
}

// The file's largest index in the other direction (column 255 for a horizontal break, row 65535
// for a vertical one) means "to the end of the sheet", so it widens to maxLast. A smaller value is
// kept as it is.
TPageBreak TPageBreakRecord::BreakAt(int i, int maxLast) const {
    const std::size_t o = 2 + 6 * static_cast<std::size_t>(i);
    const int fileMax = Id == HPageBreakRecordId ? 255 : 65535;
    int last = UInt16At(o + 4);
    if (last == fileMax)
        last = maxLast;
    return TPageBreak(UInt16At(o), UInt16At(o + 2), last, false);
}

int TPageBreakList::MaxId() const {
    return IsHorizontal() ? ActiveMaxRowIndex() : ActiveMaxColIndex();
}

// The limit of the direction First and Last run in: columns for horizontal breaks, rows for
// vertical ones.
int TPageBreakList::MaxOther() const {
    return IsHorizontal() ? ActiveMaxColIndex() : ActiveMaxRowIndex();
}

// The index follows the current storage order, which is by Id only after a sort. The reference
// outlasts insertions, since each break has its own allocation, but not the deletion of that
// break.
const TPageBreak &TPageBreakList::BreakAt(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return *FBreaks[index];
}

void TPageBreakList::SortBreaks() {
    std::stable_sort(FBreaks.begin(), FBreaks.end(),
                     [](const auto &a, const auto &b) { return a->CompareById(*b) < 0; });
    FSorted = true;
}

// When the id is absent, position is where it must be inserted to keep the order, and equals
// Count() if all ids are smaller. Sorting is put off until here, so the binary search can rely on
// it.
bool TPageBreakList::FindBreak(int id, int &position) {
    if (!FSorted)
        SortBreaks();
    auto it = std::lower_bound(FBreaks.begin(), FBreaks.end(), id,
                               [](const std::unique_ptr<TPageBreak> &b, int v) { return b->Id < v; });
    position = static_cast<int>(it - FBreaks.begin());
    return it != FBreaks.end() && (*it)->Id == id;
}

// Both ends of the range are inclusive, and only the breaks that can be saved are looked at. With
// breaks at 5, 10 and 20, rows 8 to 15 give first 1 and count 1; rows 11 to 15 give f = 2 and l =
// 1, which means none.
void TPageBreakList::IncludedRange(const TXlsCellRange &range, int &first, int &count) {
    SortBreaks();
    const int low = IsHorizontal() ? range.Top : range.Left;
    const int high = IsHorizontal() ? range.Bottom : range.Right;
    int f = -1, l = -1;
    for (int i = 0; i < SavedCount(); ++i) {
        if (f < 0 && FBreaks[i]->Id >= low)
            f = i;
        if (FBreaks[i]->Id <= high)
            l = i;
    }
    if (f < 0 || l < 0 || l < f) {
        first = 0;
        count = 0;
    } else {
        first = f;
        count = l - f + 1;
    }
}

// Errors carry the one-based index and the file's limit. Whole-sheet spans shrink to the file's
// own maximum, the reverse of what TPageBreakRecord::BreakAt does on loading.
void TPageBreakList::WriteBreak(IDataStream &stream, const TPageBreak &b) const {
    auto row = [](int v) {
        if (v < 0 || v > 65535)
            RaiseXlsAdapterError(49, {v + 1, 65536});
        return v;
    };
    auto col = [](int v) {
        if (v < 0 || v > 255)
            RaiseXlsAdapterError(50, {v + 1, 256});
        return v;
    };
    int id, first, last;
    if (IsHorizontal()) {
        id = row(b.Id);
        first = col(b.First);
        last = std::min(b.Last, 255);
    } else {
        id = col(b.Id);
        first = row(b.First);
        last = b.Last == 1048575 ? 65535 : row(b.Last);
    }
    const TBytes bytes = {std::uint8_t(id),    std::uint8_t(id >> 8),   std::uint8_t(first),
                          std::uint8_t(first >> 8), std::uint8_t(last), std::uint8_t(last >> 8)};
    stream.WriteBytes(bytes, 6);
}

void TPageBreakList::WriteBiff(IDataStream &stream, const TPageBreakWriteOptions &options,
                               const TXlsCellRange &range) {
    int first = 0, count = Count();
    if (!range.IsNull())
        IncludedRange(range, first, count);
    if (count > MaxPageBreaks) {
        if (options.RaiseOnTooMany)
            RaiseXlsAdapterError(36);
        if (TZoduVerTrace::HasListeners())
            TZoduVerTrace::Write(
                std::make_unique<TXlsTooManyPageBreaksError>(FormatXlsAdapterMessage(36), options.FileName));
        count = MaxPageBreaks;
    }
    if (count == 0)
        return;
    // Without a range nothing has sorted the list yet, and a cut to 1023 must keep the lowest ids.
    SortBreaks();
    stream.WriteRecordHeader(static_cast<std::uint16_t>(FRecordId), static_cast<std::uint16_t>(6 * count + 2));
    stream.WriteUInt16(static_cast<std::uint16_t>(count));
    for (int i = first; i < first + count; ++i)
        WriteBreak(stream, *FBreaks[i]);
}

// Must agree with what WriteBiff writes: a 4-byte header, a 2-byte count and 6 bytes a break, so 3
// breaks take 24 bytes and none take 0.
std::int64_t TPageBreakList::FullSize(const TXlsCellRange &range) {
    int first = 0, count = Count();
    if (!range.IsNull())
        IncludedRange(range, first, count);
    count = std::min(count, MaxPageBreaks);
    return count == 0 ? 0 : 6 + 6 * static_cast<std::int64_t>(count);
}

void TPageBreakList::LoadFromBiff8(const TPageBreakRecord &record) {
    for (int i = 0; i < record.Count(); ++i) {
        TPageBreak b = record.BreakAt(i, MaxOther());
        int p;
        if (!FindBreak(b.Id, p))
            FBreaks.insert(FBreaks.begin() + p, std::make_unique<TPageBreak>(b));
    }
}

// An existing break at the id is kept with its own span and pinned state.
void TPageBreakList::AddBreak(int id, bool pinned) {
    int p;
    if (!FindBreak(id, p))
        FBreaks.insert(FBreaks.begin() + p, std::make_unique<TPageBreak>(id, 0, MaxOther(), pinned));
}

// Takes the break without looking for duplicates; the next search or write sorts the list.
void TPageBreakList::AppendBreak(int id, int first, bool pinned, int last) {
    FBreaks.push_back(std::make_unique<TPageBreak>(id, first, last, pinned));
    FSorted = false;
}

void TPageBreakList::DeleteBreak(int id) {
    int p;
    if (FindBreak(id, p))
        FBreaks.erase(FBreaks.begin() + p);
}

// Adds copies behind the breaks already here. Copying onto itself is refused because push_back
// would invalidate the iterators of the running loop.
void TPageBreakList::CopyBreaksFrom(const TPageBreakList &other) {
    if (&other == this)
        RaiseXlsAdapterError(0);
    for (const auto &b : other.FBreaks)
        FBreaks.push_back(std::make_unique<TPageBreak>(*b));
    FSorted = false;
}

// Inserting 3 at 10 moves a break at 10 to 13, but a pinned one stays at 10 and only those after
// it move. All moved breaks shift by the same amount, so the order holds.
void TPageBreakList::InsertIndices(int id, int count) {
    int p;
    if (FindBreak(id, p) && FBreaks[p]->Pinned)
        ++p;
    // Sorted: the last break moves furthest, so it alone is checked before anything moves.
    if (p < Count()) {
        const int moved = FBreaks.back()->Id + count;
        if (moved > MaxId())
            RaiseXlsAdapterError(IsHorizontal() ? 49 : 50, {moved + 1, MaxId() + 1});
    }
    for (int i = p; i < Count(); ++i)
        FBreaks[i]->Id += count;
}

void TPageBreakList::DeleteIndices(int id, int count) {
    int p;
    if (FindBreak(id, p) && FBreaks[p]->Pinned)
        ++p;
    // Runs backwards so that an erase does not shift breaks still to be visited. Deleting 3 at 10
    // removes unpinned breaks at 10 to 12 and moves one at 15 to 12.
    for (int i = Count() - 1; i >= p; --i) {
        if (FBreaks[i]->Id < id + count)
            FBreaks.erase(FBreaks.begin() + i);
        else
            FBreaks[i]->Id -= count;
    }
}

} // namespace sheet
