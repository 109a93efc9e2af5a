// The rows of a sheet's cell-like records, indexed by row number (rows between used ones are empty
// row lists), and the structural edits the sheet makes on them: inserting rows or columns filled
// with copies of a range, deleting a range and closing the gap, clearing, and moving a range.
#pragma once

#include <memory>
#include <vector>

#include "sheet/workbook/sheetdata/RowRecordList.h"

namespace sheet {

// Copy modes of range operations, as the row lists treat them.
enum TRangeCopyMode : int {
    rcmAll = 0,
    rcmFormulas = 1,
    rcmNone = 2,
    rcmFormulasOnly = 3,
    rcmAllCells = 4,
    rcmFormats = 5
};

class TBaseRowColList : public TZoduVerObject {
public:
    TBaseRowColList() { FRows.reserve(4); }
    ~TBaseRowColList() override = default;
    TBaseRowColList(const TBaseRowColList &) = delete;
    TBaseRowColList &operator=(const TBaseRowColList &) = delete;
    std::u16string ClassName() const override { return u"TBaseRowColList"; }

    int RowCount() const { return static_cast<int>(FRows.size()); }
    TBaseRowColRecordList *RowAt(int index) const;
    int RowCellCount(int row) const;
    bool HoldsEntries() const;
    int PrevRowCellCount(int row) const { return row <= 0 ? 0 : RowCellCount(row - 1); }
    void AppendRow(std::unique_ptr<TBaseRowColRecordList> row) { FRows.push_back(std::move(row)); }
    // Adapter error 49 when the sheet would pass its last row; nothing is inserted then.
    void InsertRow(int index, std::unique_ptr<TBaseRowColRecordList> row);
    // For rows at or after the end: pads with empty row lists up to row.
    TBaseRowColRecordList *PutRow(std::unique_ptr<TBaseRowColRecordList> list, int row);
    void DeleteRow(int index);
    // The slot is emptied without freeing: the row list now belongs to the caller.
    std::unique_ptr<TBaseRowColRecordList> ReleaseRow(int index);
    // Adapter error 0 for the list itself.
    void CopyRowsFrom(const TBaseRowColList &source, const TSheetInfo *sheetInfo);
    // Every row when the range has no value, else the range's part.
    std::int64_t SaveSizeOf(const TXlsCellRange &range) const;
    std::int64_t SaveSizeNoHeaders() const;
    void ClearRange(const TXlsCellRange &range);
    void ClearRangeValues(const TXlsCellRange &range);

    virtual std::unique_ptr<TBaseRowColRecordList> NewRowList(int capacity) const = 0;
    virtual void Clear() { FRows.clear(); }
    virtual void WriteRows(IDataStream &stream, const TCellSaveState &state, const TXlsCellRange &range);
    virtual std::int64_t SaveSizeAll() const;
    // Rows outside the list count as empty.
    virtual std::int64_t SaveSizeInRange(const TXlsCellRange &range) const;
    // At most one of rowCopies and colCopies is non-zero; insertMode 3 takes the destination from
    // row 0 and 2 from column 0.
    virtual void InsertAndCopyCells(const TXlsCellRange &range, int insertMode, const TSheetInfo *sheetInfo,
                                    int copyMode, int colCopies, int rowCopies, int destCol, int destRow);
    virtual void RemoveRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount);
    virtual void BeforeRowsDeleted(int /*firstRow*/, int /*count*/) {}
    // The caller has checked that the range and its target lie in the sheet and differ.
    virtual void MoveCells(const TXlsCellRange &range, int newTop, bool updateReferences, const TSheetInfo *sheetInfo,
                           int newLeft);
    virtual void AdjustForMove(const TXlsCellRange & /*range*/, int /*newTop*/, const TSheetInfo * /*sheetInfo*/,
                               int /*newLeft*/) {}
    virtual void AdjustForInsert(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo,
                                 int colCount);
    // A copied or moved entry's record after it came from row of source; the cell list adjusts
    // formulas here.
    virtual void AdjustCopiedEntry(const TCell &entry, const TXlsCellRange &source, int row,
                                   const TSheetInfo *sheetInfo, int colOffset, int rowOffset);

    static bool SpansFullRows(const TXlsCellRange &range) { return range.Left <= 0 && range.Right >= MaxColIndex; }
    static bool SpansFullColumns(const TXlsCellRange &range) {
        return range.Top <= 0 && range.Bottom >= MaxRowIndex;
    }

protected:
    void PadRowsTo(int count);
    void ShiftBandBack(int firstRow, int leftCol, int shift, int rightCol);
    void ShiftBandUp(int firstRow, int leftCol, int shift, int rightCol);
    // Moves one entry to another row: dropped when that row holds the column already.
    static void MoveEntryTo(TBaseRowColRecordList &from, int index, TBaseRowColRecordList &to);

    std::vector<std::unique_ptr<TBaseRowColRecordList>> FRows;
};

} // namespace sheet
