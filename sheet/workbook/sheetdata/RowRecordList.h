// One row of a sheet's cell-like records: entries sorted by strictly ascending column, each column
// at most once, owning their records. While the entries are inline RKs of one format in columns
// one after another (a row of logged numbers), the row keeps the first entry's packed word beside
// its counts and one RK word an entry; while every entry is an inline RK or the shared blank, two
// words an entry (the packed word and the RK); and all three once another kind arrives. The cell
// row adds the formula cache hooks and the joined MULRK and MULBLANK runs on writing; the
// worksheet row adds its ROW record.
#pragma once

#include <memory>

#include "sheet/formula/calc/FormulaCache.h"
#include "sheet/workbook/sheetdata/PackedCell.h"
#include "sheet/workbook/sheetdata/RowRecordSlot.h"

namespace sheet {

class TBaseRowColRecordList : public TZoduVerObject {
public:
    explicit TBaseRowColRecordList(int capacity);
    ~TBaseRowColRecordList() override;
    TBaseRowColRecordList(const TBaseRowColRecordList &) = delete;
    TBaseRowColRecordList &operator=(const TBaseRowColRecordList &) = delete;
    std::u16string ClassName() const override { return u"TBaseRowColRecordList"; }

    int Count() const { return FCount; }
    TCell ItemAt(int index) const;
    void SetItem(int index, const TCell &entry);
    // The entry's index, or where it would be inserted.
    bool FindCol(int column, int &index) const;
    void PutCell(const TCell &entry);
    void InsertCellAt(int index, const TCell &entry);
    void ReplaceCellAt(int index, const TCell &entry);
    void DeleteCellAt(int index);
    // The record is the caller's afterwards.
    void DetachCellAt(int index);
    void ClearCells();
    void FreeCellRecords();
    // No order check: for copying an already sorted row.
    int AppendCell(const TCell &entry);
    void SetCellXF(int index, int xf);
    void SetCellCol(int index, int column);
    void ShiftCellLeft(int index);
    int Capacity() const { return FCapacity; }
    void SetCapacity(int capacity);
    void TrimCapacity() { SetCapacity(FCount); }
    std::int64_t SaveSizeNoHeaders() const;
    bool HoldsNarrowEntries() const { return !FWide; }
    bool HoldsRun() const { return FRun; }
    // Moves the entries from range.Left on by count range widths; only in the sheet being changed.
    void ShiftColsForInsert(int row, const TXlsCellRange &range, const TSheetInfo *sheetInfo, int count);

    virtual void Clear();
    virtual int XFWriteMode() const { return 1; }
    virtual std::int64_t SaveSize() const;
    virtual void CellAdded(int /*index*/, const TCell & /*entry*/) {}
    virtual void CellRemoved(int /*index*/, const TCell & /*entry*/) {}
    // The entries whose column lies in the range's columns.
    virtual std::int64_t RangeSaveSize(const TXlsCellRange &range) const;
    virtual void WriteAll(IDataStream &stream, const TCellSaveState &state, int row);
    virtual void WritePocket(TPxlStream &stream, int row, const TCellSaveState &state);
    virtual void WriteRange(IDataStream &stream, const TCellSaveState &state, const TXlsCellRange &range, int row);
    virtual void TakeRowDataCopy(const TBaseRowColRecordList * /*source*/, const TSheetInfo * /*sheetInfo*/,
                                 bool /*fullRows*/) {}
    virtual void TakeRowData(TBaseRowColRecordList & /*other*/) {}
    virtual bool HoldsData() const { return FCount > 0; }
    // Appends clones of the source's entries; adapter error 0 for the list itself.
    virtual void CopyCellsFrom(const TBaseRowColRecordList *source, const TSheetInfo *sheetInfo);

protected:
    void CheckIndex(int index) const;
    // Unchecked.
    TCell Entry(int index) const;
    int ColumnAt(int index) const {
        if (FRun)
            return static_cast<int>((FRunHead >> 16) & TCell::MaxColumn) + index;
        return static_cast<int>((FWords[index * Stride()] >> 16) & TCell::MaxColumn);
    }

    // A row holds at most one entry a column (16,384), so 15-bit counts do, and a sheet's many row
    // lists stay small.
    static constexpr int MaxEntries = 0x7FFF;

    std::unique_ptr<std::uint32_t[]> FWords;
    std::uint16_t FCount : 15 = 0;
    // An empty row is a run: the first inline RK opens it.
    std::uint16_t FRun : 1 = 1;
    std::uint16_t FCapacity : 15 = 0;
    std::uint16_t FWide : 1 = 0;
    // A run's first packed word.
    std::uint32_t FRunHead = 0;

private:
    int Stride() const { return FWide ? 3 : FRun ? 1 : 2; }
    void Grow();
    // entry, stored at index, continues the run.
    bool ContinuesRun(int index, const TCell &entry) const;
    // The two-word form, taken before an entry that breaks the run is stored.
    void LeaveRun();
    // The three-word form, taken before an entry that needs it is stored.
    void WidenFor(const TCell &entry);
    void StoreEntry(int index, const TCell &entry);
    void RemoveEntry(int index);
};

class TCellRecordList : public TBaseRowColRecordList {
public:
    // cache (not owned, may be null) receives every formula record while it sits in the row.
    TCellRecordList(TFormulaCache *cache, int capacity) : TBaseRowColRecordList(capacity), FCache(cache) {}
    ~TCellRecordList() override;
    std::u16string ClassName() const override { return u"TCellRecordList"; }

    virtual bool JoinsRuns() const { return false; }
    void CellAdded(int index, const TCell &entry) override;
    void CellRemoved(int index, const TCell &entry) override;
    std::int64_t SaveSize() const override;
    std::int64_t RangeSaveSize(const TXlsCellRange &range) const override;
    void WriteAll(IDataStream &stream, const TCellSaveState &state, int row) override;
    void WriteRange(IDataStream &stream, const TCellSaveState &state, const TXlsCellRange &range, int row) override;
    TFormulaCache *FormulaCache() const { return FCache; }

private:
    // The entries first..last (indexes) with joined runs; writes when stream is given.
    std::int64_t WriteJoined(IDataStream *stream, const TCellSaveState *state, int first, int last, int rightEdge,
                             int row) const;
    void ColumnSpan(const TXlsCellRange &range, int &first, int &last) const;

    TFormulaCache *FCache;
};

// The row of a worksheet: its cells and its ROW record.
class TCellAndRowRecordList : public TCellRecordList {
public:
    using TCellRecordList::TCellRecordList;
    std::u16string ClassName() const override { return u"TCellAndRowRecordList"; }

    bool JoinsRuns() const override { return true; }
    std::int64_t RangeSaveSize(const TXlsCellRange &range) const override;
    void TakeRowDataCopy(const TBaseRowColRecordList *source, const TSheetInfo *sheetInfo, bool fullRows) override;
    void TakeRowData(TBaseRowColRecordList &other) override;
    bool HoldsData() const override { return FCount > 0 || RowRecord; }
    void CopyCellsFrom(const TBaseRowColRecordList *source, const TSheetInfo *sheetInfo) override;

    TRowRecordSlot RowRecord;
};

static_assert(sizeof(TCellAndRowRecordList) <= 40);

} // namespace sheet
