// Shape property tables, text objects and sheet drawings from a file. The first byte picks the
// reader: even without bit 3, a property table whose count is the next byte, parsed and rebuilt,
// and the rebuilt body parsed again to the same table; even with bit 3, a TXO record whose
// CONTINUE records follow it (each piece led by its length byte), written and read back to the
// same text object; odd, the rest as the MSODRAWING body of a sheet drawing, each
// client-data atom taking an OBJ or TXO from a fixed set, written back to the same Escher bytes.
// With bit 1 set the drawing belongs to a chart sheet; with bit 2 set the second byte drives range
// operations, z-order changes and object paths before the drawing is written again; with bit 4 set
// the body is a header and footer picture record (its 14-byte prefix first); with bit 5 set every
// object is also asked where it lies through its groups, described with its hyperlink and geometry,
// its controls and pictures read, and copied onto a second drawing, which is written too.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/shapes/TextObject.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

class TFixedSource : public IClientDataSource {
public:
    int NextRecordId() override { return FNext; }
    TBiffRecordRead ReadRecord() override {
        TBiffRecordRead r;
        r.Id = FNext;
        if (FNext == ObjRecordId) {
            r.Body = TBytes{0x15, 0, 0x12, 0, 30, 0, 1, 0, 0x11, 0x60};
            r.Body.resize(26, 0);
        } else {
            r.Body.assign(18, 0);
            r.Body[10] = 2;
            r.Continues = {{0, 'h', 'i'}, TBytes(16, 0)};
        }
        FNext = FNext == ObjRecordId ? TxoRecordId : ObjRecordId;
        return r;
    }

private:
    int FNext = ObjRecordId;
};

void Table(const std::uint8_t *data, std::size_t size, int count) {
    TEscherRecordHeader h;
    h.Pre = static_cast<std::uint16_t>(3 | count << 4);
    h.Id = EscherOptId;
    h.Size = static_cast<std::uint32_t>(size);
    TEscherOPTRecord opt(h, nullptr, nullptr, nullptr);
    try {
        opt.ReadBody(data, static_cast<int>(size));
    } catch (const Exception &) {
        return;
    }
    const TBytes rebuilt = opt.BuildBody();
    FUZZ_CHECK(static_cast<std::int64_t>(rebuilt.size()) == opt.Size);
    h.Pre = opt.Pre;
    h.Size = static_cast<std::uint32_t>(rebuilt.size());
    TEscherOPTRecord again(h, nullptr, nullptr, nullptr);
    again.ReadBody(rebuilt.data(), static_cast<int>(rebuilt.size()));
    FUZZ_CHECK(again.BuildBody() == rebuilt);
    for (int id : opt.SortedPropertyIds())
        (void)opt.GetString(id);
}

// Every font index stands for a font of its own.
struct TIndexFonts : IWorkbookFonts {
    int AddFont(const TZvFont &font) override { return font.Size20; }
    TZvFont FontAt(int index) override { return TZvFont::Create(u"font", index, TExcelColor(), 0, 0, 0, 0, 0); }
};

void TextObject(const std::uint8_t *data, std::size_t size) {
    TBiffRecordRead record{TxoRecordId, {}, 0, {}};
    for (std::size_t at = 0, piece = 0; at < size; ++piece) {
        const std::size_t n = std::min<std::size_t>(data[at], size - at - 1);
        TBytes bytes(data + at + 1, data + at + 1 + n);
        if (piece == 0)
            record.Body = std::move(bytes);
        else
            record.Continues.push_back(std::move(bytes));
        at += 1 + n;
    }
    TIndexFonts fonts;
    std::unique_ptr<TTXO> txo;
    try {
        txo = TTXO::Read(record, &fonts);
    } catch (const Exception &) {
        return;
    }
    TBiffBytesStream out;
    txo->WriteObj(out, nullptr);
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == txo->ByteSize());
    TBiffRecordRead again{TxoRecordId, {}, 0, {}};
    for (std::size_t at = 0; at + 4 <= out.Bytes.size();) {
        const std::size_t n = ReadUInt16LE(out.Bytes, at + 2);
        TBytes body(out.Bytes.begin() + at + 4, out.Bytes.begin() + at + 4 + n);
        if (at == 0)
            again.Body = std::move(body);
        else
            again.Continues.push_back(std::move(body));
        at += 4 + n;
    }
    const std::unique_ptr<TTXO> back = TTXO::Read(again, &fonts);
    FUZZ_CHECK(back->Text.Text == txo->Text.Text);
    FUZZ_CHECK(back->Options == txo->Options && back->Rotation == txo->Rotation);
    FUZZ_CHECK(back->HasLinkFormula() == txo->HasLinkFormula());
}

class TGrid : public IAnchorSheet {
public:
    int ColumnWidthForAnchor(int column) const override { return column % 7 == 3 ? 0 : 2304; }
    int RowHeightForAnchor(int row) const override { return row % 5 == 2 ? 0 : 255; }
};

void Operate(TDrawing &drawing, int steps) {
    const int n = drawing.ObjectCount();
    const int at = steps % 8, count = (steps >> 3) % 4 - 1;
    const TXlsCellRange rows = TXlsCellRange::Create(at, 0, at + 1, MaxColIndex);
    drawing.RememberPlacements();
    drawing.ShiftForInsertedCells(rows, count, nullptr, count);
    drawing.InsertCellsWithCopies(steps & 1, TXlsCellRange::Create(0, 0, at, at), nullptr, 0, 1, count + 1, 0,
                                  at + 1, 2);
    drawing.MoveCells(TXlsCellRange::Create(0, 0, at, at), at, nullptr, 1);
    drawing.DeleteCells(TXlsCellRange::Create(at, at, at + 3, at + 3), 1, nullptr, 0);
    drawing.MoveToTop(0);
    drawing.MoveToBottom(n - 1);
    drawing.SwapObjects(at, n - at);
    drawing.ReapplyPlacements();
    for (const std::u16string path : {u"\\1\\0", u"0", u"@", u"|1025", u"\\x"}) {
        try {
            (void)drawing.GetObjectAnchor(0, path);
        } catch (const Exception &) {
        }
    }
    if (steps & 0x40)
        drawing.DeleteObject(at % (n + 1));
}

void QueryAndCopy(TDrawing &drawing, TDrawingGroup &group) {
    for (int i = 0; i < drawing.ObjectCount(); ++i) {
        (void)drawing.GetAbsoluteAnchor(drawing.OPTOfObject(i));
        // A damaged hyperlink option is refused; the rest goes on.
        try {
            (void)drawing.ShapePropertiesOf(i, u"", nullptr, true);
        } catch (const EZoduVerXlsAdapterException &e) {
            FUZZ_CHECK(e.ErrorCode() == 4);
        }
        (void)drawing.ObjectPropertiesOf(nullptr, 1, i, u"", true);
        (void)drawing.GetMultiSelection(i, u"");
        (void)drawing.GetLinkedCell(nullptr, 1, i, u"");
        (void)drawing.GetInputRange(nullptr, 1, i, u"");
        (void)drawing.GetScrollProperties(i, u"");
        (void)drawing.ObjectIndexToPictureIndex(i);
        (void)drawing.FindObjectPathByName(drawing.ObjectName(i));
    }
    (void)drawing.GetShapeIdBlocks();
    for (int p = 0; p < drawing.BlipCount(); ++p) {
        (void)drawing.GetPictureProperties(p);
        (void)drawing.PictureIndexToObjectIndex(p);
    }
    TDrawing copy(&group.GroupCache(), nullptr);
    TSheetInfo info(0, 0, 1, nullptr, nullptr, nullptr, nullptr, false);
    copy.CopyObjectsFrom(true, 3, &info, TXlsCellRange::Create(0, 0, MaxRowIndex, MaxColIndex), drawing, 2);
    TBiffBytesStream out;
    const std::int64_t expected = copy.ByteSize(nullptr);
    copy.Write(out, nullptr);
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == expected);
}

void Drawing(const std::uint8_t *data, std::size_t size, int mode, int steps) {
    // Copies need the picture store and the shape ids of a drawing group.
    TDrawingGroup groups(MsoDrawingGroupId, 0);
    if (mode & 0x20)
        groups.EnsureDefaults();
    TEscherDwgGroupCache &group = groups.GroupCache();
    const bool header = mode & 0x10;
    TDrawing drawing(&group, nullptr, header ? HeaderPicturePrefixLength : 0,
                     header ? HeaderFooterPictureId : MsoDrawingId);
    TGrid grid;
    drawing.SetSheet(&grid);
    drawing.Cache().ChartCoords = mode & 2;
    TFixedSource source;
    try {
        drawing.LoadRecord({drawing.RecordId(), TBytes(data, data + size), 0, {}}, source);
        drawing.FinishLoad();
    } catch (const Exception &) {
        return;
    }
    if (mode & 4) {
        try {
            Operate(drawing, steps);
        } catch (const Exception &) {
            return;
        }
    }
    if (mode & 0x20) {
        try {
            QueryAndCopy(drawing, groups);
        } catch (const Exception &) {
            return;
        }
    }
    TBiffBytesStream out;
    const std::int64_t expected = drawing.ByteSize(nullptr);
    try {
        drawing.Write(out, nullptr);
    } catch (const EZoduVerXlsAdapterException &e) {
        // Objects moved past the old grid's limits cannot be saved; nothing else fails here.
        FUZZ_CHECK(e.ErrorCode() == 49 || e.ErrorCode() == 50);
        return;
    }
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == expected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    const std::uint8_t count = input.Byte();
    const std::string_view rest = input.Rest();
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(rest.data());
    if (mode % 2 == 0 && (mode & 8))
        TextObject(data + 1, size - 1);
    else if (mode % 2 == 0)
        Table(bytes, rest.size(), count);
    else
        Drawing(bytes, rest.size(), mode, count);
    return 0;
}
