// The merged areas of a worksheet: the list the sheet keeps, found by cell through a quad tree that
// is rebuilt when the list has changed, and the MERGEDCELLS record (0x00E5) that carries them.
#pragma once

#include <memory>
#include <vector>

#include "sheet/common/QuadTree.h"
#include "sheet/workbook/records/RangeValuesList.h"

namespace sheet {

class TMergedCell : public TExcelRange {
public:
    using TExcelRange::TExcelRange;
    std::u16string ClassName() const override { return u"TMergedCell"; }
    std::unique_ptr<TExcelRange> ShallowCopy() const override { return std::make_unique<TMergedCell>(*this); }
    int Index = 0; // position in the list while its index is up to date
};

// The columns are a bound: one past the last column in use.
struct TSheetBounds {
    int FirstRow = 0, FirstCol = -1, LastRow = 0, ColBound = 0;
};

class TMergedCellList : public TZoduVerObject {
public:
    static constexpr int RecordId = 0x00E5;
    TMergedCellList();
    std::u16string ClassName() const override { return u"TMergedCellList"; }

    void AddMergedCell(std::unique_ptr<TMergedCell> cell);
    // 0-based; drops ranges that are reversed, off the grid or a single cell.
    void AddRange(const TXlsCellRange &range);
    void EnsureIndex();
    bool IndexDirty() const { return FIndexDirty; }
    int Count() const { return FRanges.Count(); }
    bool IsEmpty() const { return Count() == 0; }
    TXlsCellRange MergedRangeAt(int index) const; // 1-based
    // The area at cursor, moving the cursor on; a null range past the end.
    TXlsCellRange NextMergedRange(int &cursor) const;
    // 0-based: the area holding the cell (the last one met when several do), else the cell itself.
    TXlsCellRange CellMergedBounds(int row, int col);
    // Corners ordered, 0-based. With absorb, areas meeting the new one widen it and are removed.
    void MergeCells(int r1, int c1, bool absorb, int c2, int r2);
    void UnmergeExact(int r1, int c1, int c2, int r2);
    void UnmergeAllInRange(int r1, int c1, bool inside, int c2, int r2);
    // The areas of source meeting sourceRange (0-based), cut to it and moved to (destRow, destCol),
    // merged into dest with absorb; pieces cut down to one cell are not copied.
    static void MergeRange(TMergedCellList &dest, TMergedCellList &source, const TXlsCellRange &sourceRange,
                           int destCol, int destRow);
    void Clear();
    void CopyFrom(const TMergedCellList &other); // adapter error 0 for the list itself
    void ExtendBounds(TSheetBounds &bounds) const;

    // Cells inserted at (destRow, destCol) and filled with copies of source, the way the sheet
    // hands it out: the areas move with the inserted cells and those wholly inside the source are
    // merged in every copy too; the overwriting modes (0 and 1) only copy the source's areas.
    void InsertAndCopyRange(const TXlsCellRange &source, int insertMode, const TSheetInfo *info, int copyMode,
                            int colCount, int rowCount, int destCol, int destRow);
    // rowCount (colCount) heights (widths) of the range deleted and the gap closed.
    void DeleteRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *info, int colCount);
    void ShiftForInsert(const TXlsCellRange &area, int rowCount, int colCount, const TSheetInfo *info);
    void ShiftForMove(const TXlsCellRange &area, int destRow, int destCol, const TSheetInfo *info);
    // After copies of the area were inserted: its merged areas merged in every copy too.
    void CopyContainedRanges(const TXlsCellRange &area, int destRow, int destCol, int rowCount, int colCount);

    // Whole sheet without a range, else the areas lying wholly in it (0-based). Rows past 65535 and
    // columns past 255 are adapter errors 49 and 50.
    void WriteRecords(IDataStream &stream, const TXlsCellRange *range);
    std::int64_t StoredSize(const TXlsCellRange *range);
    int CountRangeRecords(const TXlsCellRange &range);

private:
    TMergedCell &Cell(int index) const { return static_cast<TMergedCell &>(FRanges.Items(index)); }
    void Search(const TXlsCellRange &area, bool inside, const std::function<void(TMergedCell *)> &found);
    void RemovePositions(std::vector<int> positions);
    std::vector<const TMergedCell *> InsideInTreeOrder(const TXlsCellRange &range);

    TQuadTree<TMergedCell> FTree;
    TRangeValuesList FRanges;
    bool FIndexDirty = true;
};

// MERGEDCELLS: a 16-bit count and that many 8-byte ranges, possibly continued. The dispatchers add
// its ranges to the sheet's list and drop the record.
class TRangeRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TRangeRecord"; }
};

class TCellMergingRecord : public TRangeRecord {
public:
    using TRangeRecord::TRangeRecord;
    std::u16string ClassName() const override { return u"TCellMergingRecord"; }
    // The ranges as read, unchecked; adapter error 4 when the record is shorter than its count says.
    void AddRangesTo(TMergedCellList &list) const { AddRecordRanges(*this, list); }
    // The same for a MERGEDCELLS record kept as bytes.
    static void AddRecordRanges(const TxBaseRecord &record, TMergedCellList &list);

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override;
};

} // namespace sheet
