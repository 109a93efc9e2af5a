// Sorting the rows or columns of a range of the active sheet: the order is computed on the key
// cells alone, then whole row (or column) segments are moved through the range moves so that
// formulas, formats and the references to them follow.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/Exceptions.h"
#include "sheet/file/SortRange.h"

namespace sheet {

namespace {

// Both ways of sorting build a list of items, each holding the position of one row or column, and
// hand it to ApplyOrder, which moves the cells. SortRange orders the items by comparing key
// values, while SortRangeApply takes the order from the caller. PrepareSortRange runs first in
// each, so the range is checked and ordered and formulas are recalculated before cells are read or
// moved.
constexpr int MaxDefaultKeys = 8;

} // namespace

TXlsCellRange TXlsFile::PrepareSortRange(const TXlsCellRange &range) {
    CheckRangeList({range});
    // Formula results must be current before they are compared.
    Recalc(false);
    return range.Ordered();
}

void TXlsFile::SortRange(const TXlsCellRange &range, bool byRows, const std::vector<int> &keys,
                         const std::vector<TSortOrder> &sortOrder, const TComparison<TCellValue> &comparer,
                         int moveOption) {
    const TXlsCellRange r = PrepareSortRange(range);
    std::vector<int> keyLines = keys;
    if (keyLines.empty()) {
        // Without keys the first lines of the range serve, eight at most. Keys are sheet
        // positions, not offsets: sorting rows over columns 3 to 12 uses columns 3 to 10.
        const int count = std::min(MaxDefaultKeys, byRows ? r.ColCount() : r.RowCount());
        for (int i = 0; i < count; ++i)
            keyLines.push_back((byRows ? r.Left : r.Top) + i);
    }
    const TCellComparer &shared = TCellComparer::Shared(Dates1904());
    const TComparison<TCellValue> compare =
        comparer ? comparer : [&shared](const TCellValue &a, const TCellValue &b) { return shared.Compare(a, b); };
    TKeyList items;
    const int first = byRows ? r.Top : r.Left, last = byRows ? r.Bottom : r.Right;
    for (int p = first; p <= last; ++p) {
        std::vector<TCellValue> values;
        values.reserve(keyLines.size());
        int format;
        for (int key : keyLines)
            values.push_back(byRows ? ReadCell(p, key, format) : ReadCell(key, p, format));
        // The item is given the address of the caller's sort orders, so that vector must stay
        // unchanged until sorting is over.
        items.Add(new TKeyItem(p, std::move(values), &sortOrder, compare));
    }
    items.SortItems();
    items.ApplyOrder(*this, r, byRows, moveOption);
}

void TXlsFile::Sort(const TXlsCellRange &range, bool byRows, const std::vector<int> &keys,
                    const std::vector<bool> &descending) {
    std::vector<TSortOrder> order;
    for (bool d : descending)
        order.push_back(d ? Descending : Ascending);
    SortRange(range, byRows, keys, order, {}, 0);
}

// Moves nothing; the count returned is the length SortRangeApply demands of its order.
int TXlsFile::SortRangeGather(const TXlsCellRange &range, bool byRows) {
    const TXlsCellRange r = PrepareSortRange(range);
    return byRows ? r.RowCount() : r.ColCount();
}

int TXlsFile::SortRangeApply(const TXlsCellRange &range, bool byRows, const std::vector<int> &order) {
    const TXlsCellRange r = PrepareSortRange(range);
    const int first = byRows ? r.Top : r.Left;
    const int count = byRows ? r.RowCount() : r.ColCount();
    if (static_cast<int>(order.size()) != count)
        RaiseIndexOutOfBounds();
    std::vector<bool> taken(count);
    TKeyList items;
    for (int index : order) {
        // With the size already matched, refusing repeats and values out of range proves that each
        // line occurs exactly once. All this happens before ApplyOrder, so a bad order moves no
        // cells.
        if (index < 0 || index >= count || taken[index])
            RaiseIndexOutOfBounds();
        taken[index] = true;
        // Items are added in the wanted order and never sorted, so they need no keys or comparer.
        // For rows 5 to 7, the order 2, 0, 1 lists rows 7, 5, 6.
        items.Add(new TKeyItem(first + index, {}, nullptr, {}));
    }
    return items.ApplyOrder(*this, r, byRows, 0);
}

} // namespace sheet
