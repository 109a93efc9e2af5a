// Client anchors: their bodies, their geometry on the sheet grid and how they follow cell changes.
#include "sheet/workbook/shapes/ClientAnchors.h"

#include <cmath>
#include <stdexcept>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/biff/RangeGuards.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/shapes/ShapeRecords.h"

namespace sheet {

namespace {

// Keeps the place of a drawn object as two corners, each a cell and an offset in 1/1024 of the
// column width or 1/255 of the row height, and converts them to and from grid distances and stored
// bytes. Distances are integers, cell size times those units, so summing them loses nothing; the
// span methods go from cells to distances and Locate goes back. Objects that must keep their size
// also carry a remembered rectangle, from which the corners are found again after cells change.
// Edits copy the fields into the body through StoreBody, while writing encodes the fields afresh
// and applies the limits of the file format.
constexpr int ColumnUnits = 1024, RowUnits = 255;
constexpr int Biff8LastRow = 65535, Biff8LastCol = 255;

// Signed overflow is undefined in C++, so the sum is checked and an overflow raises an exception.
// Mul does the same for products.
std::int64_t Add(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

std::int64_t Mul(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_mul_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

std::int32_t To32(std::int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX)
        throw EIntOverflow();
    return static_cast<std::int32_t>(v);
}

std::int64_t Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

int Compare(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

std::int64_t ColWidth(const IAnchorSheet *sheet, int col) { return sheet->ColumnWidthForAnchor(col); }
std::int64_t RowHeight(const IAnchorSheet *sheet, int row) { return sheet->RowHeightForAnchor(row); }

// Low byte first, upper bits dropped: row 65536 would be stored as 0, which is why EncodeBody
// brings the corners into range before it calls PlainBody.
void PutWord(TBytes &b, int at, std::int64_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Without sheet info the change counts as one on the same sheet.
bool SameSheet(const TSheetInfo *info) { return !info || info->SourceIndex == info->DestIndex; }

} // namespace

// Sums the rows from the smaller index up to but not including the larger one, and negates the sum
// when going upwards: from 5 to 3 is minus the heights of rows 3 and 4. Equal indexes give 0.
std::int64_t IAnchorSheet::RowsHeightSum(int from, int to) const {
    const bool back = to < from;
    const int a = back ? to : from, b = back ? from : to;
    std::int64_t sum = 0;
    for (int r = a; r < b; ++r)
        sum = Add(sum, Mul(RowHeightForAnchor(r), RowUnits));
    return back ? -sum : sum;
}

// Looks at direct children only and gives the first anchor found, or null when there is none.
TEscherBaseClientAnchorRecord *ClientAnchorOf(const TEscherContainerRecord *container) {
    if (!container)
        return nullptr;
    for (int i = 0; i < container->Children.ItemCount(); ++i)
        if (auto *a = dynamic_cast<TEscherBaseClientAnchorRecord *>(container->Children.ItemAt(i)))
            return a;
    return nullptr;
}

// ---- base ----

TEscherBaseClientAnchorRecord::TEscherBaseClientAnchorRecord(const TEscherRecordHeader &header,
                                                             TEscherDwgGroupCache *groupCache,
                                                             TEscherDwgCache *dwgCache,
                                                             TEscherContainerRecord *parent)
    : TEscherDataRecord(header, groupCache, dwgCache, parent) {
    LinkToShape();
}

TEscherBaseClientAnchorRecord::~TEscherBaseClientAnchorRecord() {
    // The list holds plain pointers, so a record has to leave it before its memory goes.
    if (Maintained(DwgCache))
        Unlist(DwgCache->Anchors, static_cast<TEscherBaseClientAnchorRecord *>(this));
}

// Adds the record without looking for an earlier entry, so it may run only once for a record in a
// given cache.
void TEscherBaseClientAnchorRecord::LinkToShape() {
    if (DwgCache)
        DwgCache->Anchors.push_back(this);
}

TEscherRecordPtr TEscherBaseClientAnchorRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                             TSheetInfo *sheetInfo,
                                                             TEscherDwgGroupCache *groupCache,
                                                             TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy = TEscherDataRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    // The new record has to be listed in the drawing it was copied to. The cast relies on the copy
    // being of the same kind as the original.
    static_cast<TEscherBaseClientAnchorRecord *>(copy.get())->LinkToShape();
    return copy;
}

void TEscherBaseClientAnchorRecord::WriteBiff(IDataStream &stream, TSaveData *, TBreakList &breaks) {
    WriteHeader(stream, breaks);
    // Encoded at the moment of writing and with the sheet at hand, since fitting a corner into the
    // format's limits needs the row and column sizes.
    const TBytes encoded = EncodeBody(DwgCache ? DwgCache->Sheet : nullptr);
    // A stored length other than the encoded one keeps the bytes read past it, or is cut.
    TBytes out = Body;
    // With a stored size of 16, for instance, a sheet anchor is written without the last word, the
    // offset in the second row.
    out.resize(static_cast<std::size_t>(Size), 0);
    for (std::size_t i = 0; i < out.size() && i < encoded.size(); ++i)
        out[i] = encoded[i];
    breaks.WriteSplit(stream, out, 0, static_cast<std::int64_t>(out.size()));
}

// By default an anchor follows no cells, neither copied nor deleted ones; the sheet anchor
// overrides both answers.
bool TEscherBaseClientAnchorRecord::GoesWithCopiedCells(bool, int, int, int, int, bool &fullyInside) const {
    fullyInside = false;
    return false;
}

bool TEscherBaseClientAnchorRecord::GoesWithDeletedCells(int, int, int, int) const { return false; }

// A body may arrive in several chunks, so a field is taken only from a chunk that holds both its
// bytes and otherwise keeps its value. Values above the maximum are lowered to it: an offset of
// 2000 with a maximum of 1024 becomes 1024.
void TEscherBaseClientAnchorRecord::ReadWordAt(std::int32_t &field, const std::uint8_t *chunk, int count,
                                               std::int64_t chunkStart, std::uint32_t maximum,
                                               std::int64_t offset) {
    if (offset < chunkStart || offset - chunkStart + 2 > count)
        return;
    const std::int64_t at = offset - chunkStart;
    const std::uint32_t v = chunk[at] | chunk[at + 1] << 8;
    field = static_cast<std::int32_t>(v > maximum ? maximum : v);
}

void TEscherBaseClientAnchorRecord::ReadDWordAt(std::uint32_t &field, const std::uint8_t *chunk, int count,
                                                std::int64_t chunkStart, std::int64_t offset) {
    if (offset < chunkStart || offset - chunkStart + 4 > count)
        return;
    const std::int64_t at = offset - chunkStart;
    // The top byte is made unsigned before the shift, because shifting a byte of 0x80 or more by
    // 24 as an int would reach the sign bit.
    field = static_cast<std::uint32_t>(chunk[at]) | chunk[at + 1] << 8 | chunk[at + 2] << 16 |
            static_cast<std::uint32_t>(chunk[at + 3]) << 24;
}

// Brings the body in line with the fields, without the range checks and moves of EncodeBody. The
// body grows only when the record is fully loaded and its declared size has room; a record
// declared shorter keeps its length, and bytes past the encoded ones stay as they are.
void TEscherBaseClientAnchorRecord::StoreBody() {
    const TBytes encoded = PlainBody();
    if (Body.size() < encoded.size() && LoadedSize == Size && Size >= static_cast<std::int64_t>(encoded.size()))
        Body.resize(encoded.size(), 0);
    for (std::size_t i = 0; i < Body.size() && i < encoded.size(); ++i)
        Body[i] = encoded[i];
}

// ---- sheet and chart anchors ----

TEscherImageAnchorRecord::TEscherImageAnchorRecord(const TEscherRecordHeader &header, bool chartCoords,
                                                   TEscherContainerRecord *parent, TEscherDwgCache *dwgCache,
                                                   TEscherDwgGroupCache *groupCache)
    : TEscherBaseClientAnchorRecord(header, groupCache, dwgCache, parent), ChartCoords(chartCoords) {}

std::unique_ptr<TEscherImageAnchorRecord>
TEscherImageAnchorRecord::CreateFromClientAnchor(const TClientAnchor &anchor, TEscherDwgGroupCache *groupCache,
                                                 bool chartCoords, bool takeSnapshot, const IAnchorSheet *sheet,
                                                 TEscherContainerRecord *parent, TEscherDwgCache *dwgCache) {
    TEscherRecordHeader h;
    h.Id = EscherClientAnchorId;
    h.Size = SheetAnchorBodySize;
    auto a = std::make_unique<TEscherImageAnchorRecord>(h, chartCoords, parent, dwgCache, groupCache);
    // Given its full length first, because the assignment that follows already stores the fields
    // into it.
    a->Body.assign(SheetAnchorBodySize, 0);
    // No sheet is passed, so the assignment remembers no placement; takeSnapshot alone decides
    // that below.
    a->AssignClientAnchor(anchor, nullptr);
    a->XlsxAnchorKind = anchor.CellAnchorType;
    a->LoadedSize = a->Size;
    a->StoreBody();
    if (takeSnapshot)
        a->RememberPlacement(sheet);
    return a;
}

TEscherRecordPtr TEscherImageAnchorRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherImageAnchorRecord(*this));
}

TEscherRecordPtr TEscherImageAnchorRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                        TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache,
                                                        TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy =
        TEscherBaseClientAnchorRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    auto *a = static_cast<TEscherImageAnchorRecord *>(copy.get());
    // Chart coordinates are not cells and do not shift with them. For cells both corners shift
    // alike, and To32 guards only against leaving 32 bits, not against leaving the sheet.
    if (!ChartCoords) {
        a->Row1 = To32(Add(Row1, rowOffset));
        a->Row2 = To32(Add(Row2, rowOffset));
        a->Col1 = To32(Add(Col1, colOffset));
        a->Col2 = To32(Add(Col2, colOffset));
    }
    // The box of a note is placed by its note; the copy has no client data yet to tell. An object
    // that keeps its place on the sheet is copied to where the cells go: its placement is taken
    // there anew, not put back where the original is.
    const IAnchorSheet *sheet = dwgCache ? dwgCache->Sheet : nullptr;
    if (!BelongsToNote() && !ChartCoords && AnchorBehaviour() == atDontMoveDontResize &&
        (rowOffset != 0 || colOffset != 0))
        a->RememberPlacement(sheet);
    else if (!BelongsToNote())
        a->ReapplyPlacement(sheet);
    // Needed after both branches: a note takes neither, RememberPlacement does not touch the body,
    // and ReapplyPlacement returns early without a sheet or a remembered rectangle.
    a->StoreBody();
    return copy;
}

void TEscherImageAnchorRecord::ReadBody(const std::uint8_t *data, int count) {
    // The position of this chunk within the body, taken before the base class reads the chunk and
    // moves LoadedSize on.
    const std::int64_t start = LoadedSize;
    TEscherBaseClientAnchorRecord::ReadBody(data, count);
    // Starts from the present flags, so a chunk without the flag word leaves them unchanged.
    std::int32_t flags = static_cast<std::int32_t>(Flags);
    ReadWordAt(flags, data, count, start, 0xFFFF, 0);
    Flags = static_cast<std::uint32_t>(flags);
    ReadWordAt(Col1, data, count, start, 0xFFFF, 2);
    ReadWordAt(Dx1, data, count, start, ColumnUnits, 4);
    ReadWordAt(Row1, data, count, start, 0xFFFF, 6);
    ReadWordAt(Dy1, data, count, start, RowUnits, 8);
    ReadWordAt(Col2, data, count, start, 0xFFFF, 10);
    ReadWordAt(Dx2, data, count, start, ColumnUnits, 12);
    ReadWordAt(Row2, data, count, start, 0xFFFF, 14);
    ReadWordAt(Dy2, data, count, start, RowUnits, 16);
    // Chart coordinates are signed 16-bit values: 0xFFFF is -1. The mask makes the step
    // repeatable, so running it again for a later chunk gives the same result.
    if (ChartCoords)
        for (std::int32_t *v : {&Row1, &Col1, &Row2, &Col2})
            *v = static_cast<std::int16_t>(*v & 0xFFFF);
    Normalize();
}

int TEscherImageAnchorRecord::CompareWith(const TEscherRecord &other) const {
    auto *o = dynamic_cast<const TEscherImageAnchorRecord *>(&other);
    if (!o)
        return -1;
    if (int c = TEscherRecord::CompareWith(other))
        return c;
    // Widened to 64 bits so that the unsigned flags and the signed cells compare by value. The
    // remembered rectangle and XlsxAnchorKind take no part.
    const std::int64_t mine[] = {Flags, Row1, Col1, Row2, Col2, Dx1, Dy1, Dx2, Dy2, ChartCoords};
    const std::int64_t theirs[] = {o->Flags, o->Row1, o->Col1, o->Row2, o->Col2,
                                   o->Dx1,   o->Dy1,  o->Dx2,  o->Dy2,  o->ChartCoords};
    for (std::size_t i = 0; i < std::size(mine); ++i)
        if (int c = Compare(mine[i], theirs[i]))
            return c;
    return 0;
}

// Bit 2 decides first: with it clear the object moves and resizes, whatever bit 1 says. Flags 2
// mean move without resizing and flags 3 mean neither.
int TEscherImageAnchorRecord::AnchorBehaviour() const {
    if (!(Flags & 2))
        return atMoveAndResize;
    return (Flags & 1) ? atDontMoveDontResize : atMoveDontResize;
}

// Each axis is treated on its own: a second corner that lies before the first is put onto it. Rows
// 5 to 3 become 5 to 5 with equal offsets, a height of zero. Offsets count only when both corners
// share a cell.
void TEscherImageAnchorRecord::Normalize() {
    if (Row2 < Row1 || (Row2 == Row1 && Dy2 < Dy1)) {
        Row2 = Row1;
        Dy2 = Dy1;
    }
    if (Col2 < Col1 || (Col2 == Col1 && Dx2 < Dx1)) {
        Col2 = Col1;
        Dx2 = Dx1;
    }
}

// Found through the shape container above this record and its client data. When a link of that
// chain is missing the answer is false, so an anchor not yet placed in its shape does not count as
// a note's.
bool TEscherImageAnchorRecord::BelongsToNote() const {
    const TEscherSpContainerRecord *c = dynamic_cast<const TEscherSpContainerRecord *>(Parent());
    if (!c || !c->Opt)
        return false;
    const TEscherClientDataRecord *data = c->ClientData();
    const TMsObj *obj = data ? data->MsObj() : nullptr;
    return obj && obj->ObjType() == NoteObjType;
}

TClientAnchor TEscherImageAnchorRecord::ToClientAnchor() const {
    TClientAnchor a = TClientAnchor::CreateFull(ChartCoords, static_cast<int>(Flags), Row1, Dy1, Col1, Dx1, Row2,
                                                Dy2, Col2, Dx2);
    a.CellAnchorType = XlsxAnchorKind;
    return a;
}

void TEscherImageAnchorRecord::AssignClientAnchor(const TClientAnchor &anchor, const IAnchorSheet *sheet) {
    ChartCoords = anchor.ChartAnchor;
    Flags = static_cast<std::uint32_t>(anchor.AnchorType);
    Row1 = anchor.Row1;
    Col1 = anchor.Col1;
    Row2 = anchor.Row2;
    Col2 = anchor.Col2;
    Dx1 = anchor.Dx1();
    Dy1 = anchor.Dy1();
    Dx2 = anchor.Dx2();
    Dy2 = anchor.Dy2();
    if (sheet) {
        // The box of a note gets no remembered rectangle, and its corners are stored just as
        // given, without Normalize.
        if (BelongsToNote()) {
            StoreBody();
            return;
        }
        RememberPlacement(sheet);
    }
    Normalize();
    StoreBody();
}

// The numbers of a chart anchor are not cell indexes, so measuring them against rows and columns
// would give meaningless distances. Asking for it is a mistake of the caller, hence the logic
// error.
void TEscherImageAnchorRecord::RequireSheetCoords() const {
    if (ChartCoords)
        throw std::logic_error("TEscherImageAnchorRecord: cell geometry asked of a chart anchor");
}

// Distance from the left edge of column from to the point dx inside column to, in column width
// times 1024. With columns 100 wide, from 2 to 4 with dx 512 is 2 * 100 * 1024 + 512 * 100 =
// 256000, two and a half columns. When to lies before from, the whole columns count as negative
// and dx is still added.
std::int64_t TEscherImageAnchorRecord::ColumnSpan(const IAnchorSheet *sheet, int from, std::int64_t dx,
                                                  int to) const {
    RequireSheetCoords();
    const bool back = to < from;
    const int a = back ? to : from, b = back ? from : to;
    std::int64_t sum = 0;
    for (int c = a; c < b; ++c)
        sum = Add(sum, Mul(ColWidth(sheet, c), ColumnUnits));
    return Add(back ? -sum : sum, Mul(dx, ColWidth(sheet, to)));
}

// The same measure for rows, but in row height times 255, so row and column distances must not be
// mixed.
std::int64_t TEscherImageAnchorRecord::RowSpan(const IAnchorSheet *sheet, int from, std::int64_t dy, int to) const {
    RequireSheetCoords();
    return Add(sheet->RowsHeightSum(from, to), Mul(dy, RowHeight(sheet, to)));
}

namespace {

// One walk for both directions of the grid: size(k) gives the span of cell k.
template <class Size>
TEscherImageAnchorRecord::TLocated Locate(Size size, int start, std::int64_t distance, bool keep, int last,
                                          int maxOffset) {
    TEscherImageAnchorRecord::TLocated r;
    // The variable edge is the distance from the start of the first cell to the start of the
    // current one, negative after walking back.
    std::int64_t cell = start, edge = 0;
    // With keep the cell stays as given and only the offset within it is worked out.
    if (!keep) {
        if (distance < 0) {
            // Walks back until the cell starts at or before the distance, or cell 0 is reached.
            while (cell > 0 && edge > distance) {
                edge = Add(edge, -size(static_cast<int>(cell - 1)));
                --cell;
            }
        } else {
            std::int64_t previous = 0;
            bool moved = false;
            // Runs one cell too far and is set back below. With cells of size 100 and a distance
            // of 250 the edge goes 100, 200, 300, and the result is cell 2 with edge 200. Because
            // of the <=, a distance right on a border belongs to the cell after it, and hidden
            // cells of size 0 are passed over.
            while (cell <= last && edge <= distance) {
                previous = edge;
                edge = Add(edge, size(static_cast<int>(cell)));
                ++cell;
                moved = true;
            }
            // No step is made only when the start already lies past the last cell.
            if (moved) {
                --cell;
                edge = previous;
            } else {
                edge = 0;
            }
        }
    }
    // Reached only from a negative start, as the walk back stops at cell 0.
    if (cell < 0) {
        r.Cell = 0;
        r.Offset = 0;
        r.Edge = edge;
        return r;
    }
    r.Cell = To32(cell);
    r.Edge = edge;
    const std::int64_t units = size(r.Cell);
    std::int64_t offset = 0;
    // A hidden cell has no size to divide by, so its offset is 0.
    if (units != 0) {
        // The span per offset step is the cell's size: ties go to the even step.
        const int scale = maxOffset == 1024 ? ColumnUnits : RowUnits;
        const double w = static_cast<double>(units) / scale;
        offset = static_cast<std::int64_t>(std::nearbyint(static_cast<double>(distance - edge) / w));
    }
    // Catches distances outside the cell: before cell 0, past the last cell, or beyond a cell that
    // was kept.
    r.Offset = static_cast<std::int32_t>(Clamp(offset, 0, maxOffset));
    return r;
}

} // namespace

TEscherImageAnchorRecord::TLocated TEscherImageAnchorRecord::LocateColumn(const IAnchorSheet *sheet, int start,
                                                                          std::int64_t distance, bool keep) const {
    RequireSheetCoords();
    // Sizes are scaled as in ColumnSpan, so a span from there can be passed here as a distance.
    return Locate([sheet](int c) { return Mul(ColWidth(sheet, c), ColumnUnits); }, start, distance, keep,
                  MaxColIndex, ColumnUnits);
}

TEscherImageAnchorRecord::TLocated TEscherImageAnchorRecord::LocateRow(const IAnchorSheet *sheet, int start,
                                                                       std::int64_t distance, bool keep) const {
    RequireSheetCoords();
    return Locate([sheet](int r) { return Mul(RowHeight(sheet, r), RowUnits); }, start, distance, keep,
                  MaxRowIndex, RowUnits);
}

void TEscherImageAnchorRecord::RememberPlacement(const IAnchorSheet *sheet) {
    if (ChartCoords || !sheet)
        return;
    const int behaviour = AnchorBehaviour();
    // Measured from the object's own first cell, so the rectangle stays valid when that cell
    // moves.
    if (behaviour == atMoveDontResize) {
        SavedRect = TAbsoluteAnchorRect{behaviour, ColumnSpan(sheet, Col1, Dx1, Col1),
                                        ColumnSpan(sheet, Col1, Dx2, Col2), RowSpan(sheet, Row1, Dy1, Row1),
                                        RowSpan(sheet, Row1, Dy2, Row2)};
    } else if (behaviour == atDontMoveDontResize) {
        // Measured from the start of the sheet, since this object stays where it is while cells
        // move under it.
        const std::int64_t x1 = ColumnSpan(sheet, 0, Dx1, Col1), y1 = RowSpan(sheet, 0, Dy1, Row1);
        // Taking the inset off x1 gives the left edge of Col1, and the span from there gives the
        // right side, so the columns before Col1 are not summed twice. With x1 5200, inset 200 and
        // span 3000, x2 is 8000.
        const std::int64_t x2 =
            Add(Add(x1, -ColumnSpan(sheet, Col1, Dx1, Col1)), ColumnSpan(sheet, Col1, Dx2, Col2));
        const std::int64_t y2 = Add(Add(y1, -RowSpan(sheet, Row1, Dy1, Row1)), RowSpan(sheet, Row1, Dy2, Row2));
        SavedRect = TAbsoluteAnchorRect{behaviour, x1, x2, y1, y2};
    }
}

void TEscherImageAnchorRecord::ReapplyPlacement(const IAnchorSheet *sheet) {
    if (ChartCoords || !sheet || !SavedRect)
        return;
    const TAbsoluteAnchorRect rect = *SavedRect;
    // Goes by the behaviour stored with the rectangle, as that tells what its distances are
    // measured from.
    if (rect.Behaviour == atMoveDontResize) {
        const std::int64_t width = Add(rect.X2, -rect.X1), height = Add(rect.Y2, -rect.Y1);
        // A hidden first column keeps its old offset; locating within it would give 0 and lose the
        // inset for when the column is shown again.
        if (ColWidth(sheet, Col1) != 0)
            Dx1 = LocateColumn(sheet, Col1, rect.X1, true).Offset;
        if (RowHeight(sheet, Row1) != 0)
            Dy1 = LocateRow(sheet, Row1, rect.Y1, true).Offset;
        // The inset is measured again after rounding and the width added to it, so the size is
        // kept relative to the corner actually stored.
        const std::int64_t left = ColumnSpan(sheet, Col1, Dx1, Col1), top = RowSpan(sheet, Row1, Dy1, Row1);
        const TLocated c2 = LocateColumn(sheet, Col1, Add(width, left), false);
        const TLocated r2 = LocateRow(sheet, Row1, Add(height, top), false);
        Col2 = c2.Cell;
        Dx2 = c2.Offset;
        Row2 = r2.Cell;
        Dy2 = r2.Offset;
        // The offsets were rounded to whole steps, so the rectangle is taken anew from the corners
        // as they now stand.
        RememberPlacement(sheet);
    } else if (rect.Behaviour == atDontMoveDontResize) {
        // The walk starts at column 0, so c1.Edge is the left edge of Col1 on the sheet. The
        // second walk starts at Col1 and therefore needs X2 less that edge. SavedRect itself is
        // not changed here, so rounding does not build up over repeated calls.
        const TLocated c1 = LocateColumn(sheet, 0, rect.X1, false);
        Col1 = c1.Cell;
        Dx1 = c1.Offset;
        const TLocated c2 = LocateColumn(sheet, Col1, Add(rect.X2, -c1.Edge), false);
        Col2 = c2.Cell;
        Dx2 = c2.Offset;
        const TLocated r1 = LocateRow(sheet, 0, rect.Y1, false);
        Row1 = r1.Cell;
        Dy1 = r1.Offset;
        const TLocated r2 = LocateRow(sheet, Row1, Add(rect.Y2, -r1.Edge), false);
        Row2 = r2.Cell;
        Dy2 = r2.Offset;
    }
    StoreBody();
}

// Pulls an object that ends past the last row or column back until it ends exactly there. Without
// a sheet there are no sizes to measure with, so only the second corner is cut back and the first
// one stays.
void TEscherImageAnchorRecord::ClampToBiff8(const IAnchorSheet *sheet) {
    if (Row2 > Biff8LastRow) {
        if (sheet) {
            const std::int64_t y1 = RowSpan(sheet, Row1, Dy1, Row1), y2 = RowSpan(sheet, Row1, Dy2, Row2);
            // The top of row 65536 is the bottom of row 65535. Walking back from it by the
            // object's height, y1 - y2 being negative, finds the new first row.
            const TLocated r = LocateRow(sheet, Biff8LastRow + 1, Add(y1, -y2), false);
            Row1 = r.Cell;
            Dy1 = r.Offset;
        }
        Row2 = Biff8LastRow;
        Dy2 = RowUnits;
    }
    if (Col2 > Biff8LastCol) {
        if (sheet) {
            const std::int64_t x1 = ColumnSpan(sheet, Col1, Dx1, Col1), x2 = ColumnSpan(sheet, Col1, Dx2, Col2);
            const TLocated c = LocateColumn(sheet, Biff8LastCol + 1, Add(x1, -x2), false);
            Col1 = c.Cell;
            Dx1 = c.Offset;
        }
        Col2 = Biff8LastCol;
        Dx2 = ColumnUnits;
    }
}

TBytes TEscherImageAnchorRecord::EncodeBody(const IAnchorSheet *sheet) const {
    TEscherImageAnchorRecord work(*this);
    // The working copy is in no cache: keep it out of the drawing's bookkeeping when it goes.
    work.DwgCache = nullptr;
    if (ChartCoords) {
        std::pair<std::int32_t *, std::int32_t *> pairs[] = {
            {&work.Row1, &work.Dy1}, {&work.Col1, &work.Dx1}, {&work.Row2, &work.Dy2}, {&work.Col2, &work.Dx2}};
        // A chart coordinate out of range is brought to the nearest limit, and its offset is
        // dropped because it belonged to the old position.
        for (auto &[cell, offset] : pairs)
            if (*cell < 0 || *cell > ChartCoordsMax) {
                *cell = static_cast<std::int32_t>(Clamp(*cell, 0, ChartCoordsMax));
                *offset = 0;
            }
    } else {
        // The first corner is checked before any clamping, so an object that starts too far down
        // is not quietly moved back.
        CheckRange0To65535(work.Row1);
        // A first column of 256, one past the last, gets through here; when the object also ends
        // past the limit, the clamp can move it left by the sheet's widths.
        CheckRange0To255(work.Col1 == Biff8LastCol + 1 ? Biff8LastCol : work.Col1);
        work.ClampToBiff8(sheet);
        // The clamp handles only the upper limit, so a negative second corner is left for these
        // checks.
        CheckRange0To65535(work.Row2);
        CheckRange0To255(work.Col2);
    }
    return work.PlainBody();
}

// The offsets here mirror those in ReadBody; a change to one needs the same change in the other.
TBytes TEscherImageAnchorRecord::PlainBody() const {
    TBytes b(SheetAnchorBodySize, 0);
    PutWord(b, 0, Flags);
    PutWord(b, 2, Col1);
    PutWord(b, 4, Dx1);
    PutWord(b, 6, Row1);
    PutWord(b, 8, Dy1);
    PutWord(b, 10, Col2);
    PutWord(b, 12, Dx2);
    PutWord(b, 14, Row2);
    PutWord(b, 16, Dy2);
    return b;
}

void TEscherImageAnchorRecord::ShiftForInsert(const TXlsCellRange &range, int rowCount, bool forceMove,
                                              const TSheetInfo *sheetInfo, int colCount) {
    // An object that ends above or to the left of the range is not affected, nor is one on another
    // sheet.
    if (ChartCoords || Row2 < range.Top || Col2 < range.Left || !SameSheet(sheetInfo))
        return;
    const int top = range.Top, left = range.Left, bottom = range.Bottom, right = range.Right;
    // The counts are repetitions of the range: a range of 3 rows with rowCount 2 moves by 6 rows,
    // and a negative count moves back.
    const std::int64_t rows = Mul(rowCount, range.RowCount()), cols = Mul(colCount, range.ColCount());
    const int mode = forceMove ? atMoveDontResize : static_cast<int>(Flags & 3);
    const IAnchorSheet *sheet = DwgCache ? DwgCache->Sheet : nullptr;
    if (mode == 0) {
        // A corner pushed before the range stops at its edge and loses its offset.
        const auto shift = [](std::int32_t &cell, std::int32_t &offset, std::int64_t by, int lo, int hi) {
            // With top 10, a corner in row 12 moved by -5 would land in row 7, so it stops at row
            // 10 with offset 0.
            const std::int64_t n = Add(cell, by);
            cell = static_cast<std::int32_t>(Clamp(n, lo, hi));
            if (n < lo)
                offset = 0;
        };
        if (Row1 >= top && left <= Col1 && Col1 <= right)
            shift(Row1, Dy1, rows, top, MaxRowIndex);
        // Row2 needs no test against top, as the early return has ruled out objects ending above
        // it. When only Row2 moves, the range lies inside the object and stretches it.
        if (left <= Col1 && Col1 <= right)
            shift(Row2, Dy2, rows, top, MaxRowIndex);
        if (Col1 >= left && top <= Row1 && Row1 <= bottom)
            shift(Col1, Dx1, cols, left, MaxColIndex);
        if (top <= Row1 && Row1 <= bottom)
            shift(Col2, Dx2, cols, left, MaxColIndex);
    } else if (mode == 1 || mode == 2) {
        // Both corners move by what the start moved, so the object keeps its cells' count.
        const auto move = [](std::int32_t &first, std::int32_t &last, std::int64_t by, int lo, int hi) {
            // The end follows the movement really made: rows 12 to 15 moved by -5 with a lower
            // limit of 10 become 10 to 13. Limiting the end to at least first keeps the corners in
            // order.
            const std::int64_t old = first;
            first = static_cast<std::int32_t>(Clamp(Add(first, by), lo, hi));
            last = static_cast<std::int32_t>(Clamp(Add(last, first - old), first, hi));
        };
        // A forced move skips the position tests, on both axes.
        if ((Row1 >= top && left <= Col1 && Col1 <= right) || forceMove)
            move(Row1, Row2, rows, top, MaxRowIndex);
        if ((Col1 >= left && top <= Row1 && Row1 <= bottom) || forceMove)
            move(Col1, Col2, cols, left, MaxColIndex);
        // These tests look at the corners after the move. They pick out cases where the object is
        // taken to cover cells of unchanged size, as when whole rows are inserted above it and its
        // own rows move along, so the grid need not be walked again.
        const bool whole = (left <= 0 && right >= MaxColIndex) || (top <= 0 && bottom >= MaxRowIndex);
        const bool inside = Row1 >= top && Row2 <= bottom && Col1 >= left && Col2 <= right;
        // An object that now ends in the last row may have been stopped there and lost height, so
        // it does not count as unchanged.
        const bool below = Row1 > bottom && Row2 < MaxRowIndex;
        const bool rightOf = Col1 > right && Col2 < MaxColIndex;
        const bool unchanged = (whole && (inside || rightOf || below)) || (!whole && rowCount != 0 && rightOf) ||
                               (rowCount == 0 && below);
        if (!unchanged && !BelongsToNote())
            ReapplyPlacement(sheet);
    } else if (!BelongsToNote()) {
        // The object keeps its place, so its corners are looked up again from the remembered
        // rectangle. This reads the current sizes of the sheet, which must already reflect the
        // inserted cells.
        ReapplyPlacement(sheet);
    }
    StoreBody();
}

void TEscherImageAnchorRecord::OffsetCells(std::int64_t rowOffset, std::int64_t colOffset,
                                           const TSheetInfo *sheetInfo) {
    const int behaviour = AnchorBehaviour();
    // An object that does not move with cells is left alone, as is one on another sheet.
    if (ChartCoords || !SameSheet(sheetInfo) || (behaviour != atMoveAndResize && behaviour != atMoveDontResize))
        return;
    // Each corner is limited on its own, so an object pushed over the edge shrinks: rows 2 to 5
    // moved by -4 become 0 to 1. Offsets within the cells and the remembered rectangle are not
    // touched.
    Row1 = static_cast<std::int32_t>(Clamp(Add(Row1, rowOffset), 0, MaxRowIndex));
    Row2 = static_cast<std::int32_t>(Clamp(Add(Row2, rowOffset), 0, MaxRowIndex));
    Col1 = static_cast<std::int32_t>(Clamp(Add(Col1, colOffset), 0, MaxColIndex));
    Col2 = static_cast<std::int32_t>(Clamp(Add(Col2, colOffset), 0, MaxColIndex));
    StoreBody();
}

// The flag fullyInside is set whatever the answer is, so a caller can learn that an object lies in
// the range although it does not go along. Chart anchors report true there and still return false.
bool TEscherImageAnchorRecord::GoesWithCopiedCells(bool copyAbsolute, int top, int left, int bottom, int right,
                                                   bool &fullyInside) const {
    if (ChartCoords) {
        fullyInside = true;
        return false;
    }
    fullyInside = top <= Row1 && Row2 <= bottom && left <= Col1 && Col2 <= right;
    if (IsNoteAnchor)
        return false;
    const int mode = static_cast<int>(Flags & 3);
    // Objects that neither move nor resize go along only when copyAbsolute asks for it, and mode 1
    // does not go along at all.
    return fullyInside && (mode == 0 || mode == 2 || (mode == 3 && copyAbsolute));
}

// Both corner cells must lie in the range. The parameters come as top, bottom, left, right, unlike
// the top, left, bottom, right of GoesWithCopiedCells.
bool TEscherImageAnchorRecord::GoesWithDeletedCells(int top, int bottom, int left, int right) const {
    return !ChartCoords && !IsNoteAnchor && AnchorBehaviour() != atDontMoveDontResize && top <= Row1 &&
           Row2 <= bottom && left <= Col1 && Col2 <= right;
}

// Measures the box of a note from the top of the note's row and the right edge of its column,
// hence column + 1; a box to the left of that edge gets negative distances. For a chart anchor the
// raw coordinates are returned instead of distances.
TAbsoluteAnchorRect TEscherImageAnchorRecord::NoteRect(const IAnchorSheet *sheet, int row, int column) const {
    if (ChartCoords)
        return {AnchorBehaviour(), Col1, Col2, Row1, Row2};
    return {AnchorBehaviour(), ColumnSpan(sheet, column + 1, Dx1, Col1), ColumnSpan(sheet, column + 1, Dx2, Col2),
            RowSpan(sheet, row, Dy1, Row1), RowSpan(sheet, row, Dy2, Row2)};
}

// The reverse of NoteRect, with the same origin: given another cell, the box keeps its size and
// distance from that cell. Here column comes before row, the other way round from NoteRect.
void TEscherImageAnchorRecord::PlaceFromNoteRect(const TAbsoluteAnchorRect &rect, const IAnchorSheet *sheet,
                                                 int column, int row) {
    if (ChartCoords)
        return;
    const TLocated c1 = LocateColumn(sheet, column + 1, rect.X1, false);
    const TLocated r1 = LocateRow(sheet, row, rect.Y1, false);
    // Both corners are measured from the same origin, so no edge is subtracted as in
    // ReapplyPlacement.
    const TLocated c2 = LocateColumn(sheet, column + 1, rect.X2, false);
    const TLocated r2 = LocateRow(sheet, row, rect.Y2, false);
    Col1 = c1.Cell;
    Dx1 = c1.Offset;
    Row1 = r1.Cell;
    Dy1 = r1.Offset;
    Col2 = c2.Cell;
    Dx2 = c2.Offset;
    Row2 = r2.Cell;
    Dy2 = r2.Offset;
    StoreBody();
}

// ---- header and footer picture anchors ----

std::unique_ptr<TEscherHeaderAnchorRecord>
TEscherHeaderAnchorRecord::CreateWithSize(std::uint64_t width, std::uint64_t height, TEscherContainerRecord *parent,
                                          TEscherDwgCache *dwgCache, TEscherDwgGroupCache *groupCache) {
    TEscherRecordHeader h;
    h.Id = EscherClientAnchorId;
    h.Size = HeaderAnchorBodySize;
    auto a = std::make_unique<TEscherHeaderAnchorRecord>(h, parent, dwgCache, groupCache);
    a->Body.assign(HeaderAnchorBodySize, 0);
    // Marked as fully loaded before SetSize, which writes both sizes into the body through
    // StoreBody.
    a->LoadedSize = a->Size;
    a->SetSize(width, height);
    return a;
}

TEscherRecordPtr TEscherHeaderAnchorRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherHeaderAnchorRecord(*this));
}

void TEscherHeaderAnchorRecord::ReadBody(const std::uint8_t *data, int count) {
    // Taken before the base class call, for the same reason as in the sheet anchor.
    const std::int64_t start = LoadedSize;
    TEscherBaseClientAnchorRecord::ReadBody(data, count);
    ReadDWordAt(Width, data, count, start, 0);
    ReadDWordAt(Height, data, count, start, 4);
}

int TEscherHeaderAnchorRecord::CompareWith(const TEscherRecord &other) const {
    auto *o = dynamic_cast<const TEscherHeaderAnchorRecord *>(&other);
    if (!o)
        return -1;
    if (int c = TEscherRecord::CompareWith(other))
        return c;
    if (int c = Compare(Width, o->Width))
        return c;
    return Compare(Height, o->Height);
}

// Width first, then height, both low byte first, at the offsets ReadBody uses. A size does not
// depend on the grid, so the sheet is ignored.
TBytes TEscherHeaderAnchorRecord::EncodeBody(const IAnchorSheet *) const {
    TBytes b(HeaderAnchorBodySize, 0);
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<std::uint8_t>(Width >> (8 * i));
        b[4 + i] = static_cast<std::uint8_t>(Height >> (8 * i));
    }
    return b;
}

void TEscherHeaderAnchorRecord::SetSize(std::uint64_t width, std::uint64_t height) {
    Width = static_cast<std::uint32_t>(width);
    Height = static_cast<std::uint32_t>(height);
    StoreBody();
}

} // namespace sheet
