// Range sort: the shared value comparers, key items compared key by key, and the application of a
// sorted order by cycles of segment moves through one scratch segment after the range.
#include "sheet/file/SortRange.h"

#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The insert modes of the range operations that a sort uses.
constexpr int NoneDown = 0;
constexpr int InsertCellsDown = 4;
constexpr int InsertCellsRight = 5;

} // namespace

const TCellComparer &TCellComparer::Shared(bool dates1904) {
    static const TCellComparer comparers[2] = {TCellComparer(false), TCellComparer(true)};
    return comparers[dates1904 ? 1 : 0];
}

int TKeyItem::CompareTo(const TZoduVerObject *other) const {
    const auto *item = dynamic_cast<const TKeyItem *>(other);
    if (!item)
        return -1;
    if (item->Keys.size() < Keys.size())
        return 1;
    if (Keys.size() < item->Keys.size())
        return -1;
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        int r = Comparer(Keys[i], item->Keys[i]);
        if (!Keys[i].IsEmpty() && !item->Keys[i].IsEmpty() && SortOrder && i < SortOrder->size() &&
            (*SortOrder)[i] == Descending)
            r = -r;
        if (r != 0)
            return r;
    }
    return 0;
}

TKeyList::TKeyList()
    : TFVList<TKeyItem>([this](TKeyItem *const &a, TKeyItem *const &b) { return FComparer.Compare(a, b); }) {}

void TKeyList::SortItems() {
    // The list's own Sort is not stable; the base list's merge sort is.
    TuList<TKeyItem *>::Sort([this](TKeyItem *const &a, TKeyItem *const &b) { return FComparer.Compare(a, b); });
}

int TKeyList::ApplyOrder(TXlsFile &file, const TXlsCellRange &range, bool byRows, int moveOption) {
    // Columns are the rows of the transposed range.
    const int first = byRows ? range.Top : range.Left;
    const int last = byRows ? range.Bottom : range.Right;
    auto segment = [&](int p) {
        return byRows ? TXlsCellRange::Create(p, range.Left, p, range.Right)
                      : TXlsCellRange::Create(range.Top, p, range.Bottom, p);
    };
    int moves = 0;
    auto move = [&](int from, int to) {
        file.RelocateRange(segment(from), byRows ? to : range.Top, byRows ? range.Left : to, NoneDown, moveOption == 0);
        ++moves;
    };
    auto notInPlace = [&](int from) {
        for (int p = from; p <= last; ++p)
            if (GetItem(p - first)->Position != p)
                return p;
        return last + 1;
    };

    int start = notInPlace(first);
    if (start > last)
        return 0;
    const int scratch = last + 1;
    if (scratch > (byRows ? ActiveMaxRowCount() : ActiveMaxColCount()))
        RaiseXlsAdapterError(72);
    file.InsertRangeCopies(segment(scratch), byRows ? scratch : range.Top, byRows ? range.Left : scratch, 1,
                           byRows ? InsertCellsDown : InsertCellsRight, rcmNone, nullptr, 0);
    const int count = Count();
    while (start <= last) {
        move(start, scratch);
        int freed = start;
        for (int steps = 0;; ++steps) {
            if (steps > count)
                RaiseCoreError(0); // the cycle never came back to the scratch segment
            TKeyItem *item = GetItem(freed - first);
            const int source = item->Position;
            item->Position = freed;
            if (source == start) {
                move(scratch, freed);
                break;
            }
            move(source, freed);
            freed = source;
        }
        const int next = notInPlace(start);
        if (next == start)
            RaiseCoreError(0);
        start = next;
    }
    file.RemoveRangeOnSheets(file.ActiveSheet(), file.ActiveSheet(), segment(scratch),
                             byRows ? InsertCellsDown : InsertCellsRight, true);
    return moves;
}

} // namespace sheet
