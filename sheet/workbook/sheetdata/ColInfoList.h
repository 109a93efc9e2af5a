// What a sheet knows about its columns: runs of columns with width, cell format and COLINFO
// options, the report engine's autofit marks, keep-together levels, and the default column width
// in its two forms (DEFCOLWIDTH in characters, STANDARDWIDTH in 1/256 of a character).
#pragma once

#include <functional>
#include <vector>

#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/workbook/formats/ColInfoRecord.h"
#include "sheet/workbook/formats/RleList.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/sheetdata/PackedCell.h"

namespace sheet {

class TColInfoList : public TZoduVerObject {
public:
    static constexpr int StandardWidthRecordId = 0x0099;
    static constexpr int HiddenBit = 1, CustomWidthBit = 2;

    explicit TColInfoList(bool standardWidthMode);
    std::u16string ClassName() const override { return u"TColInfoList"; }

    int DefaultWidth() const;
    bool StandardWidthInForce() const;
    void SetDefaultWidth(int width);

    void SetColWidth(int first, int last, int width);
    void SetColHidden(int first, int last, bool hidden);
    void SetColFormat(int first, int last, int format);
    void SetColOptions(int column, int options);
    void SetColOutlineLevel(int first, int last, int level);
    void KeepColsTogether(int first, int last, int level, bool replace);
    void SetColAutofit(int column, bool mark, bool secondMark, double adjustment, int value1, int value2, int value3);
    void PutColInfo(std::unique_ptr<TColInfo> info) { FColInfo.SetItem(std::move(info)); }

    TColInfo *ColInfoAt(int column) const;
    bool HasColInfo(int column) const { return ColInfoAt(column) != nullptr; }
    int ColFormat(int column) const;
    int ColOptions(int column) const;
    // Leaves format unchanged when the column has no item.
    void GetColFormatInto(int column, int &format) const;
    int ItemCount() const { return FColInfo.Count(); }
    TColInfo *ItemAt(int position) const { return static_cast<TColInfo *>(FColInfo.ItemAtPosition(position)); }
    int LastInfoCol() const;
    int UsedColCount() const;
    int TrailingFormat() const;
    int LastFormattedCol() const;
    int FirstFormattedCol() const;
    int KeepTogetherLevel(int column) const;
    bool HasKeepTogether() const;
    bool IsColMarkedForAutofit(int column) const;
    bool ColAutofitFirstMark(int column) const;
    // The second mark; true for a column without autofit settings.
    bool ColAutofitMarkOrTrue(int column) const;
    void GetColAutofitParams(int column, double &adjustment, int &value1, int &value2, int &value3) const;
    // Columns of the blocks are 1-based, as the file API sees them.
    std::vector<TColumnBlock> GetColumnBlocks(int first, int last) const;

    void ReadColInfoRecord(const TColInfoRecord &record);
    // DEFCOLWIDTH when a stream is given, then a COLINFO for every item meeting columns
    // first..last below column 256; answers the bytes, written or not.
    std::int64_t WriteColInfos(IDataStream *stream, const TCellSaveState &state, int first, int last) const;
    // The columns of area, or 0..256 for a null one.
    std::int64_t WriteColInfosInside(IDataStream &stream, const TCellSaveState &state,
                                     const TXlsCellRange &area) const;
    std::int64_t ColInfosSizeInside(const TXlsCellRange &area) const;
    void WriteStandardWidth(IDataStream &stream) const;
    int StandardWidthSize() const;
    // Pocket files: DEFCOLWIDTH, then COLINFO records covering columns 0..255 without gaps.
    void WritePxlColInfos(TPxlStream &stream, const TCellSaveState &state) const;

    // Areas that span every row. Adapter error 50 when inserted columns would pass the last one.
    void ShiftForInsert(const TXlsCellRange &area, int count, const TSheetInfo *sheetInfo);
    void ShiftForMove(const TXlsCellRange &area, int destCol, const TSheetInfo *sheetInfo);
    void InsertCopies(const TXlsCellRange &area, int destCol, const TSheetInfo *sheetInfo, int copies);
    void UpdateGuts(TGutsRecord &guts) const;
    // Adapter error 0 for the list itself; the mode flags stay this list's.
    void CopyFrom(const TColInfoList &other);
    void Clear();
    // Columns sourceFirst.. of another sheet's list to destCol..; mapFormat (empty within one
    // workbook) gives the destination's format for a source format.
    void CopyColsFrom(const TColInfoList &source, int count, int destCol, int sourceFirst,
                      const std::function<int(int)> &mapFormat);

    int DefaultColWidth = 8; // characters; -1 unset
    int StandardWidth = -1;  // 1/256 of a character; -1 unset
    bool StandardWidthMode;
    bool DialogSheetWidths = false;

private:
    bool SameSheet(const TSheetInfo *sheetInfo) const;
    std::unique_ptr<TRleItem> NewItem(int first, int last) const;
    void ApplyDefaultWidthChange(int width, bool apply);
    TColAutofitInfo *AutofitAt(int column) const;

    TRleList FColInfo;
    TRleList FAutofit;
    TRleList FKeepTogether;
};

} // namespace sheet
