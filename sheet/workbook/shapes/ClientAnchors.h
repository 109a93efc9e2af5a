// Client anchors of drawing objects: where a shape sits on a worksheet (a start and an end cell,
// each with an offset, and the move and size flags), in a chart (coordinates in 1/4000 of the
// chart area) or, for header and footer pictures, its size. Sheet anchors measure the grid in two
// integer scales: a column of width w spans w x 1024 units, a row of height h spans h x 255.
#pragma once

#include <memory>
#include <optional>

#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/workbook/escher/AnchorSheet.h"
#include "sheet/workbook/escher/EscherRecord.h"

namespace sheet {

constexpr int SheetAnchorBodySize = 18;
constexpr int HeaderAnchorBodySize = 8;
constexpr int ChartCoordsMax = 4000;
constexpr int NoteObjType = 25;

// A placement taken for a behaviour: for 2 the start offsets inside the start cell and the end
// measured from the start cell's corner, for 3 both corners measured from the sheet's corner.
struct TAbsoluteAnchorRect {
    int Behaviour = 0;
    std::int64_t X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    bool operator==(const TAbsoluteAnchorRect &) const = default;
};

class TEscherBaseClientAnchorRecord : public TEscherDataRecord {
public:
    TEscherBaseClientAnchorRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                  TEscherDwgCache *dwgCache, TEscherContainerRecord *parent);
    ~TEscherBaseClientAnchorRecord() override;
    std::u16string ClassName() const override { return u"TEscherBaseClientAnchorRecord"; }
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    // The body as EncodeBody gives it for the drawing's sheet, the stored length of it.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, TBreakList &breaks) override;

    virtual bool GoesWithCopiedCells(bool copyAbsolute, int top, int left, int bottom, int right,
                                     bool &fullyInside) const;
    virtual bool GoesWithDeletedCells(int top, int bottom, int left, int right) const;
    virtual void RememberPlacement(const IAnchorSheet *) {}
    virtual void ReapplyPlacement(const IAnchorSheet *) {}
    virtual TBytes EncodeBody(const IAnchorSheet *sheet) const = 0;
    virtual bool BelongsToNote() const { return false; }
    // Rows and columns of range inserted rowCount / colCount times (negative: deleted).
    virtual void ShiftForInsert(const TXlsCellRange &, int, bool, const TSheetInfo *, int) {}
    virtual void OffsetCells(std::int64_t, std::int64_t, const TSheetInfo *) {}

    std::int32_t Row1 = 0, Col1 = 0;

protected:
    TEscherBaseClientAnchorRecord(const TEscherBaseClientAnchorRecord &other) = default;
    void LinkToShape();
    // The unsigned value at the body offset, capped, when it lies wholly inside the chunk that
    // starts at body offset chunkStart; otherwise the field keeps its value.
    static void ReadWordAt(std::int32_t &field, const std::uint8_t *chunk, int count, std::int64_t chunkStart,
                           std::uint32_t maximum, std::int64_t offset);
    static void ReadDWordAt(std::uint32_t &field, const std::uint8_t *chunk, int count, std::int64_t chunkStart,
                            std::int64_t offset);
    // The fields as body bytes, unchecked; the stored body is kept in step with them.
    virtual TBytes PlainBody() const = 0;
    void StoreBody();
};

class TEscherImageAnchorRecord : public TEscherBaseClientAnchorRecord {
public:
    TEscherImageAnchorRecord(const TEscherRecordHeader &header, bool chartCoords, TEscherContainerRecord *parent,
                             TEscherDwgCache *dwgCache, TEscherDwgGroupCache *groupCache);
    std::u16string ClassName() const override { return u"TEscherImageAnchorRecord"; }
    // A complete anchor at anchor; with takeSnapshot its placement is remembered on sheet.
    static std::unique_ptr<TEscherImageAnchorRecord>
    CreateFromClientAnchor(const TClientAnchor &anchor, TEscherDwgGroupCache *groupCache, bool chartCoords,
                           bool takeSnapshot, const IAnchorSheet *sheet, TEscherContainerRecord *parent,
                           TEscherDwgCache *dwgCache);
    TEscherRecordPtr ShallowCopy() const override;
    // Moved by the offsets into the destination, placed again there unless it is a note's box.
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    void ReadBody(const std::uint8_t *data, int count) override;
    int CompareWith(const TEscherRecord &other) const override;

    bool GoesWithCopiedCells(bool copyAbsolute, int top, int left, int bottom, int right,
                             bool &fullyInside) const override;
    bool GoesWithDeletedCells(int top, int bottom, int left, int right) const override;
    void RememberPlacement(const IAnchorSheet *sheet) override;
    void ReapplyPlacement(const IAnchorSheet *sheet) override;
    // Adapter errors 49 and 50 for a start (or, after ClampToBiff8, an end) outside the old grid.
    TBytes EncodeBody(const IAnchorSheet *sheet) const override;
    bool BelongsToNote() const override;
    void ShiftForInsert(const TXlsCellRange &range, int rowCount, bool forceMove, const TSheetInfo *sheetInfo,
                        int colCount) override;
    void OffsetCells(std::int64_t rowOffset, std::int64_t colOffset, const TSheetInfo *sheetInfo) override;

    // The model's invalid-row or invalid-column error for cells outside its grid.
    TClientAnchor ToClientAnchor() const;
    void AssignClientAnchor(const TClientAnchor &anchor, const IAnchorSheet *sheet);
    // 0 moves and resizes with its cells, 2 moves and keeps its size, 3 keeps position and size.
    int AnchorBehaviour() const;
    void Normalize();
    // Moves an object ending past row 65535 or column 255 back inside, keeping its size on sheet.
    void ClampToBiff8(const IAnchorSheet *sheet);

    // Distance from the left edge of from to the point (to, dx); the same down the rows.
    std::int64_t ColumnSpan(const IAnchorSheet *sheet, int from, std::int64_t dx, int to) const;
    std::int64_t RowSpan(const IAnchorSheet *sheet, int from, std::int64_t dy, int to) const;
    // The cell a distance from the start column's (row's) edge falls in, its offset and edge.
    struct TLocated {
        std::int32_t Cell = 0, Offset = 0;
        std::int64_t Edge = 0;
    };
    TLocated LocateColumn(const IAnchorSheet *sheet, int start, std::int64_t distance, bool keep) const;
    TLocated LocateRow(const IAnchorSheet *sheet, int start, std::int64_t distance, bool keep) const;
    // The box relative to a note's cell: columns from the one right of it, rows from its own.
    TAbsoluteAnchorRect NoteRect(const IAnchorSheet *sheet, int row, int column) const;
    void PlaceFromNoteRect(const TAbsoluteAnchorRect &rect, const IAnchorSheet *sheet, int column, int row);

    std::uint32_t Flags = 0;
    std::int32_t Row2 = 0, Col2 = 0;
    std::int32_t Dx1 = 0, Dx2 = 0, Dy1 = 0, Dy2 = 0;
    bool ChartCoords;
    int XlsxAnchorKind = caTwoCell;
    std::optional<TAbsoluteAnchorRect> SavedRect;
    bool IsNoteAnchor = false;

protected:
    TBytes PlainBody() const override;

private:
    TEscherImageAnchorRecord(const TEscherImageAnchorRecord &other) = default;
    void RequireSheetCoords() const;
};

class TEscherHeaderAnchorRecord : public TEscherBaseClientAnchorRecord {
public:
    TEscherHeaderAnchorRecord(const TEscherRecordHeader &header, TEscherContainerRecord *parent,
                              TEscherDwgCache *dwgCache, TEscherDwgGroupCache *groupCache)
        : TEscherBaseClientAnchorRecord(header, groupCache, dwgCache, parent) {}
    std::u16string ClassName() const override { return u"TEscherHeaderAnchorRecord"; }
    // Keeps the low 32 bits of each.
    static std::unique_ptr<TEscherHeaderAnchorRecord> CreateWithSize(std::uint64_t width, std::uint64_t height,
                                                                     TEscherContainerRecord *parent,
                                                                     TEscherDwgCache *dwgCache,
                                                                     TEscherDwgGroupCache *groupCache);
    TEscherRecordPtr ShallowCopy() const override;
    void ReadBody(const std::uint8_t *data, int count) override;
    int CompareWith(const TEscherRecord &other) const override;
    TBytes EncodeBody(const IAnchorSheet *sheet) const override;
    void SetSize(std::uint64_t width, std::uint64_t height);

    std::uint32_t Width = 0, Height = 0;

protected:
    TBytes PlainBody() const override { return EncodeBody(nullptr); }

private:
    TEscherHeaderAnchorRecord(const TEscherHeaderAnchorRecord &other) = default;
};

// The client anchor of a shape container, nil when it has none.
TEscherBaseClientAnchorRecord *ClientAnchorOf(const TEscherContainerRecord *container);

} // namespace sheet
