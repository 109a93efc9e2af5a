// The cells of one row in column order, and how they are written: each cell as a record of its
// own, or, in worksheet rows, runs of adjacent RK numbers or blanks joined into MULRK and MULBLANK.
// Measuring and writing are one walk, so the sizes the sheet counts are the bytes it writes.
#pragma once

#include <memory>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/xls/cells/CellEntry.h"
#include "sheet/xls/cells/RowRecord.h"

namespace sheet {

class TFormulaCache;

// The cells of one row sorted by column; the list releases the records of its entries.
class TBaseRowColRecordList : public TZoduVerObject {
public:
    explicit TBaseRowColRecordList(int capacity) { FCells.reserve(static_cast<std::size_t>(std::max(capacity, 0))); }
    ~TBaseRowColRecordList() override;
    TBaseRowColRecordList(const TBaseRowColRecordList &) = delete;
    TBaseRowColRecordList &operator=(const TBaseRowColRecordList &) = delete;
    std::u16string ClassName() const override { return u"TBaseRowColRecordList"; }

    int Count() const { return static_cast<int>(FCells.size()); }
    // "Index out of bounds" outside the list.
    const TCell &At(int index) const;
    // True and the index of the cell at the column, else false and where it would go.
    bool Find(int col, int &index) const;
    // Replaces the cell at the entry's column (releasing its record) or inserts the entry.
    void SetCell(const TCell &cell);
    void DeleteCell(int index);
    virtual void Clear();
    // 1: the XF written mapped through the save; -1: written as 0; other values: not written.
    virtual int XFWriteMode() const { return 1; }

protected:
    virtual void OnRecordAdded(const TCell &, int) {}
    virtual void OnRecordRemoved(const TCell &, int) {}
    std::vector<TCell> FCells;

private:
    static void ReleaseEntry(const TCell &cell);
};

class TCellRecordList : public TBaseRowColRecordList {
public:
    // The formula cache (not owned) learns of every formula cell that enters or leaves the list.
    TCellRecordList(TFormulaCache *formulaCache, int capacity)
        : TBaseRowColRecordList(capacity), FFormulaCache(formulaCache) {}
    ~TCellRecordList() override;
    std::u16string ClassName() const override { return u"TCellRecordList"; }

    // Writes the cells of the range's columns as the given row and answers the bytes written; with
    // no stream it only counts them. Nothing for a row outside the range. EIntOverflow past 2 GiB.
    std::int64_t WriteRange(IDataStream *stream, TSaveData *saveData, const TXlsCellRange &range, int row);
    virtual std::int64_t StoredRangeSize(const TXlsCellRange &range) {
        return WriteRange(nullptr, nullptr, range, range.Top);
    }
    std::int64_t WriteRecords(IDataStream &stream, TSaveData *saveData, int row) {
        return WriteRange(&stream, saveData, WholeSheet(), row);
    }
    std::int64_t StoredSize() { return StoredRangeSize(WholeSheet()); }
    // Worksheet rows join runs; the plain and the chart cell lists write every cell alone.
    virtual bool JoinsRuns() const { return false; }

    // Rows and columns of the grid in force.
    static TXlsCellRange WholeSheet();

protected:
    void OnRecordAdded(const TCell &cell, int index) override;
    void OnRecordRemoved(const TCell &cell, int index) override;

private:
    bool Joinable(int index, int next, const TXlsCellRange &range) const;
    void WriteSingle(IDataStream &stream, TSaveData *saveData, const TCell &cell, int row);
    void WriteXF(IDataStream &stream, TSaveData *saveData, int xf) const;
    TFormulaCache *FFormulaCache;
};

// A worksheet row: its cells and its ROW record.
class TCellAndRowRecordList : public TCellRecordList {
public:
    using TCellRecordList::TCellRecordList;
    std::u16string ClassName() const override { return u"TCellAndRowRecordList"; }
    std::int64_t StoredRangeSize(const TXlsCellRange &range) override;
    bool JoinsRuns() const override { return true; }

    TRowRecord *Row() const { return FRow.get(); }
    void SetRow(std::unique_ptr<TRowRecord> row) { FRow = std::move(row); }

private:
    std::unique_ptr<TRowRecord> FRow;
};

} // namespace sheet
