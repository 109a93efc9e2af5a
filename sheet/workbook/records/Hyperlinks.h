// Cell hyperlinks of a sheet: the HLINK record (the hyperlink object with its URL, file or string
// moniker and text mark) with its optional HLINKTOOLTIP, and the sheet's list of links with an
// index by cell and the operations that follow inserted, copied, deleted and moved cells.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "sheet/common/QuadTree.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/HyperLink.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/workbook/records/ExcelRange.h"

namespace sheet {

class TSheetInfo;

constexpr int HLinkRecordId = 0x01B8;
constexpr int ScreenTipRecordId = 0x0800;

class TScreenTipRecord : public TBaseRecord {
public:
    static constexpr int MaxTipLength = 255;
    explicit TScreenTipRecord(std::u16string text) : Text(std::move(text)) {}
    // Adapter error 4 naming the record for a body shorter than its header and terminator.
    static std::unique_ptr<TScreenTipRecord> FromData(std::span<const std::uint8_t> body);
    std::u16string ClassName() const override { return u"TScreenTipRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TScreenTipRecord>(*this); }
    int RecordId() const override { return ScreenTipRecordId; }
    // Adapter errors 49 and 50 for bounds the format cannot hold.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override { return Text.empty() ? 0 : BodySize() + 4; }
    std::int64_t BodySize() const override;

    int R1 = 0, R2 = 0, C1 = 0, C2 = 0;
    std::u16string Text;
};

class THLinkRecord : public TExcelRange {
public:
    THLinkRecord() = default;
    THLinkRecord(const THLinkRecord &other);
    // Adapter error 4 naming the record for a body without its cell range. A link whose parts run
    // past the body keeps what was read and its bytes as they came, with a recovery notice.
    static std::unique_ptr<THLinkRecord> FromData(std::span<const std::uint8_t> body);
    static std::unique_ptr<THLinkRecord> FromRange(const TXlsCellRange &range, const THyperLink &link);
    std::u16string ClassName() const override { return u"THLinkRecord"; }
    std::unique_ptr<TExcelRange> ShallowCopy() const override { return std::make_unique<THLinkRecord>(*this); }
    std::unique_ptr<THLinkRecord> DeepCopy(const TSheetInfo *sheetInfo) const;

    THyperLink GetProperties() const;
    void SetProperties(const THyperLink &link);
    TXlsCellRange GetCellRange() const { return TXlsCellRange::Create(R1, C1, R2, C2); }
    void SetCellRange(const TXlsCellRange &range);
    void Offset(int rows, int cols);
    // Rows or columns inserted (positive counts) or deleted (negative) on the link's sheet.
    void ArrangeInsertRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount);
    // By first row, then first column.
    int CompareWith(const THLinkRecord &other) const;

    // Adapter error 80 for a kind outside 0..3; adapter error 62 naming the longest text when the
    // link needs more than one record body.
    void WriteRecord(IDataStream &stream, TSaveData *saveData) const;
    void WriteIfInRange(IDataStream &stream, TSaveData *saveData, const TXlsCellRange &range) const;
    std::int64_t StoredSizeIfInRange(const TXlsCellRange &range) const;
    std::int64_t StoredSize() const;
    // The body without its cell range: the hyperlink property of a drawing object.
    TBytes ToBytes() const;

    int Kind = hlURL;
    std::u16string Description, TargetFrame, Location, Address;
    std::unique_ptr<TScreenTipRecord> ScreenTip;
    // The link's data from offset 8 as read, for a moniker this reader does not know or a damaged
    // record; written back unchanged until the link is set anew.
    TBytes KeptData;

private:
    // The body from offset 8; with no stream only measured.
    std::int64_t WriteLinkData(IDataStream *stream) const;
    std::int64_t CheckedBodySize() const;
    int Flags() const;
    bool Intersects(const TXlsCellRange &range) const;
};

// The links of a sheet, with a range quad tree over them that answers which links may hold a cell.
// Every change of the list or of a link's range marks the tree stale; it is rebuilt on next use.
class THLinkList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"THLinkList"; }
    int AppendLink(std::unique_ptr<THLinkRecord> link);
    void DeleteLink(int index);
    void SortLinks();
    void EnsureIndex();
    void RebuildIndex();
    // Adapter error 0 onto itself.
    void CopyLinksFrom(const THLinkList &source, const TSheetInfo *sheetInfo);
    int Count() const { return static_cast<int>(FLinks.size()); }
    void Clear();
    // "Index out of bounds" outside the list.
    THLinkRecord &LinkAt(int index) const;
    void SetLinkRange(int index, const TXlsCellRange &range);
    void DeleteLinksInRange(const TXlsCellRange &range);
    // The links whose range holds the cell (0-based), in list order.
    std::vector<THLinkRecord *> LinksAt(int row, int col);

    static void CopyObjectsFrom(THLinkList &destination, THLinkList *source, const TXlsCellRange &sourceRange,
                                const TSheetInfo *sheetInfo, int rowOffset, int colOffset);
    // insertMode 2 shifts whole rows (the block starts at column 0), 3 whole columns (at row 0);
    // copyMode 2 inserts without copying.
    void InsertAndCopyRange(const TXlsCellRange &sourceRange, int insertMode, const TSheetInfo *sheetInfo, int copyMode,
                            int colCount, int rowCount, int destCol, int destRow);
    void DeleteRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *sheetInfo, int colCount);
    void MoveRange(const TXlsCellRange &range, int destRow, const TSheetInfo *sheetInfo, int destCol);
    // In the link order; the list keeps its own order, which the workbook API counts by.
    void WriteRecords(IDataStream &stream, TSaveData *saveData, const TXlsCellRange *range) const;
    std::int64_t StoredSize(const TXlsCellRange *range) const;

private:
    std::vector<std::unique_ptr<THLinkRecord>> FLinks;
    TQuadTree<THLinkRecord> FIndex;
    std::unordered_map<const THLinkRecord *, int> FOrder;
    bool FChanged = true;
};

} // namespace sheet
