// The owner of one list of cell ranges that a record carries after its fixed part (a data
// validation's DV records): copies, cell changes forwarded to the list, and the record reading,
// writing and sizes each kind gives.
#pragma once

#include <memory>

#include "sheet/biff/DataStream.h"
#include "sheet/workbook/records/RangeValuesList.h"

namespace sheet {

class TRangeEntry : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TRangeEntry"; }
    TRangeValuesList *Ranges() const { return FRanges.get(); }

    // Deep copy: a shallow copy with its own list of the same settings.
    virtual std::unique_ptr<TRangeEntry> CloneForSheet(const TSheetInfo *info) const;
    // A new object of the same class sharing nothing but the fields; the list is copied by the caller.
    virtual std::unique_ptr<TRangeEntry> ShallowCopy() const = 0;
    virtual void WriteRecords(IDataStream &stream) const = 0;
    virtual void WriteRecordsInside(IDataStream &stream, const TXlsCellRange &area) const = 0;
    virtual std::int64_t StoredSize() const = 0;
    virtual std::int64_t StoredSizeInside(const TXlsCellRange &area) const = 0;
    virtual void ShiftForInsert(const TXlsCellRange &area, int rowCount, int colCount, const TSheetInfo *info) {
        FRanges->ShiftForInsert(area, rowCount, colCount, info);
    }
    virtual void ShiftForMove(const TXlsCellRange &area, int destRow, int destCol, const TSheetInfo *info) {
        FRanges->ShiftForMove(area, destRow, destCol, info);
    }
    // After an insertion with copies: the inserted block is shifted in (insert modes 2 to 5), and
    // the ranges meeting the source get their copies unless the copy mode is 2.
    virtual void InsertCopies(const TXlsCellRange &source, int destRow, int destCol, int rowCount, int colCount,
                              int copyMode, int insertMode, const TSheetInfo *info);
    void DeleteCells(const TXlsCellRange &area, int rowCount, int colCount, const TSheetInfo *info) {
        ShiftForInsert(area, -rowCount, -colCount, info);
    }
    void MoveCells(const TXlsCellRange &area, int destRow, int destCol, const TSheetInfo *info) {
        ShiftForMove(area, destRow, destCol, info);
    }
    bool ClearArea(const TXlsCellRange &area) { return FRanges->ClearArea(area); }

protected:
    std::unique_ptr<TRangeValuesList> FRanges;
};

std::unique_ptr<TRangeEntry> CloneRangeEntry(const TRangeEntry *entry, const TSheetInfo *info);

} // namespace sheet
