// The list of cell ranges that MERGEDCELLS, CONDFMT and DV records carry after their fixed part:
// its per-kind settings, its splitting into records on write, and how it follows cells that are
// inserted, deleted, moved and cleared.
#pragma once

#include <memory>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/workbook/records/ExcelRange.h"

namespace sheet {

struct TRangeListSettings {
    int RangesPerRecord = 513;
    bool KeepSingleCells = true;
    bool AdaptFullRanges = true; // 65535/255 read as the grid's end, written back clamped
    bool MergeOnAdd = false;
    bool GatherCopies = true;

    static TRangeListSettings MergedCells() { return {513, false, false, false, false}; }
    static TRangeListSettings ConditionalFormat() { return {513, true, true, false, true}; }
    static TRangeListSettings DataValidation() { return {432, true, true, true, true}; }
};

class TRangeValuesList : public TZoduVerObject {
public:
    explicit TRangeValuesList(const TRangeListSettings &settings);
    std::u16string ClassName() const override { return u"TRangeValuesList"; }
    // One range per element, each bound less one when oneBased; no merging. Nil gives an empty list.
    static std::unique_ptr<TRangeValuesList> CreateFromCellRanges(const TRangeListSettings &settings,
                                                                  const std::vector<TXlsCellRange> *ranges,
                                                                  bool oneBased);

    const TRangeListSettings &Settings() const { return FSettings; }
    int Count() const { return static_cast<int>(FRanges.size()); }
    TExcelRange &Items(int index) const; // "Index out of bounds" outside
    virtual void Clear() { FRanges.clear(); }
    void Delete(int index);
    void Add(std::unique_ptr<TExcelRange> range);
    // Joins the range into a neighbour with the same columns whose rows touch it, else one with the
    // same rows whose columns touch it, trying from the last; appends when none fits or merging is off.
    void AddMerged(std::unique_ptr<TExcelRange> range);
    std::vector<TXlsCellRange> GetCellRanges(bool oneBased) const;
    // Appends clones of other's ranges; adapter error 0 for the list itself.
    void CopyFrom(const TRangeValuesList *other);
    // A 16-bit count at position and that many 8-byte ranges, on through the CONTINUE records.
    // Adapter error 4 naming recordName when the chain ends first.
    void ReadRanges(const TxBaseRecord &record, std::size_t position, std::u16string_view recordName);

    int RecordCount(int n) const;
    int RangesInRecord(int record, int n) const;
    int RecordDataSize(int record, int n, int fixedPart) const;
    std::int64_t StoredSize(int n, int fixedPart) const;
    void WriteRecordRanges(IDataStream &stream, int record) const;
    int CountRangesInside(const TXlsCellRange &area) const;
    int NextRangeInside(const TXlsCellRange &area, int after) const; // -1 when none
    void WriteRecordRangesInside(IDataStream &stream, int record, const TXlsCellRange &area, int insideCount) const;

    // Areas are 0-based. Deleting is inserting negative counts.
    void ShiftForInsert(const TXlsCellRange &area, int rowCount, int colCount, const TSheetInfo *info);
    void ShiftForMove(const TXlsCellRange &area, int destRow, int destCol, const TSheetInfo *info);
    bool ClearArea(const TXlsCellRange &area);
    // After rowCount (then colCount) copies of source were inserted at (destRow, destCol): ranges
    // the insertion stretched stay, neighbours of the copies grow over them, and every other range
    // meeting the source gets its own copies. Answers the bounds of the new ranges (null for none).
    TXlsCellRange InsertCopies(const TXlsCellRange &source, int destRow, int destCol, int rowCount, int colCount);
    // The same walk, every meeting range copied, and the list left holding only the copies.
    void ReplaceWithCopies(const TXlsCellRange &source, int destRow, int destCol, int rowCount, int colCount);
    // Each range lying wholly in the area (as it stands after the insertion) copied into every
    // inserted copy; adapter errors 49 and 50 for a copy off the grid.
    void CopyContainedRanges(const TXlsCellRange &area, int destRow, int destCol, int rowCount, int colCount);
    // The top-left of the ranges as the first range's corner moved to any later one further up or
    // left (0-based); an empty address for an empty list.
    TCellAddress AnchorCell() const;

private:
    bool DropsSingle(const TExcelRange &range) const { return !FSettings.KeepSingleCells && range.IsOneCell(); }
    void WriteRange(IDataStream &stream, const TExcelRange &range) const;
    template <bool Rows> void ShiftOne(int index, const TXlsCellRange &area, int count);
    // Splits off the parts outside the area (right, below, left, above) so that the range lies in it.
    void CutToArea(int index, const TXlsCellRange &area);
    void AppendPiece(std::unique_ptr<TExcelRange> piece);
    template <bool Rows>
    void CopyAlong(const TXlsCellRange &source, int destRow, int destCol, int count, bool stretch, int existing,
                   std::vector<std::unique_ptr<TExcelRange>> &copies);
    void AddOffsetCopy(const TExcelRange &range, int rows, int cols);

    TRangeListSettings FSettings;
    std::vector<std::unique_ptr<TExcelRange>> FRanges;
};

} // namespace sheet
