// The pieces of a range sort: the order of cell values, one item per sorted row (or column) with
// its key cells, and the list that puts the items in order and then moves the sheet's segments
// into that order through the workbook's range moves, so formulas and formats follow their cells.
#pragma once

#include <vector>

#include "sheet/model/core/Lists.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/CellValue.h"

namespace sheet {

class TXlsFile;

enum TSortOrder : int { Ascending = 0, Descending = 1 };

// The order of cell values in a sort (TCellValue::CompareForSort). The date system does not take
// part; it tells which of the two shared comparers an item of a workbook uses.
class TCellComparer {
public:
    explicit TCellComparer(bool dates1904) : FDates1904(dates1904) {}
    virtual ~TCellComparer() = default;
    virtual int Compare(const TCellValue &a, const TCellValue &b) const { return TCellValue::CompareForSort(a, b); }
    bool Dates1904() const { return FDates1904; }
    // One comparer per date system for the life of the program.
    static const TCellComparer &Shared(bool dates1904);

private:
    bool FDates1904;
};

// One row (or column) of the range being sorted: where its cells stand now and its key cells.
class TKeyItem : public TZoduVerObject {
public:
    TKeyItem(int position, std::vector<TCellValue> keys, const std::vector<TSortOrder> *sortOrder,
             TComparison<TCellValue> comparer)
        : Position(position), Keys(std::move(keys)), SortOrder(sortOrder), Comparer(std::move(comparer)) {}
    std::u16string ClassName() const override { return u"TKeyItem"; }

    // Key by key; a blank key is never reversed, so blanks stay last in both directions.
    int CompareTo(const TZoduVerObject *other) const;

    int Position; // 1-based row or column
    std::vector<TCellValue> Keys;
    const std::vector<TSortOrder> *SortOrder; // the call's, may be shorter than Keys or absent
    TComparison<TCellValue> Comparer;
};

class TKeyItemComparer : public TRefCountObject {
public:
    int Compare(const TKeyItem *a, const TKeyItem *b) const { return a->CompareTo(b); }
};

// The items in range order, then in sorted order.
class TKeyList : public TFVList<TKeyItem> {
public:
    TKeyList();
    // Stable: items that compare equal keep their range order.
    void SortItems();
    // Moves the segments of range (rows when byRows, else columns) into the items' order through a
    // scratch segment after the range, one cycle at a time; a range already in order is not
    // touched. With moveOption 0 references elsewhere follow the moved cells. The number of
    // segment moves.
    int ApplyOrder(TXlsFile &file, const TXlsCellRange &range, bool byRows, int moveOption);

private:
    TKeyItemComparer FComparer;
};

} // namespace sheet
