// Differential formats: the DXF record's properties read and written, sizes that match the bytes,
// damaged property lists refused, equality over applied attributes only, the list's value cache,
// and laying a format over a cell's.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/Gradients.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

namespace sheet {
namespace {

// Writes differential formats to bytes, reads them back and compares, then checks how a list finds
// equal formats and how a format is laid over a cell's. Round trips go through Written, which also
// checks the announced sizes, and Reread, while Body assembles property lists by hand for input
// the writer would not produce. Font, fill, border and alignment values are paired with an apply
// flag, and a value whose flag is unset is neither stored nor compared. Colours by theme or index
// need a resolver to get their RGB bytes; this one uses a fixed rule, so theme 4 gives 0x102030 +
// 4 = 0x102034 and the expected bytes can be spelled out.
const TColorToRgb Resolver = [](const TExcelColor &c) -> std::uint32_t {
    switch (c.ColorType) {
    case ctRGB: return c.Value & 0xFFFFFF;
    case ctTheme: return 0x102030 + c.Value;
    case ctIndexed: return 0x0000FF;
    default: return 0x000000;
    }
};

// Every record written here is also measured: FullSize must equal all the bytes, and BodySize the
// length stored at offset 2 of the 4-byte record header. A property whose size and output drift
// apart is caught by whichever test writes it.
TBytes Written(const TDXFRecord &r) {
    TBiffBytesStream out;
    r.WriteRecord(out, Resolver);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), r.FullSize());
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 2), r.BodySize());
    return out.Bytes;
}

// Parsing starts after the 4-byte record header. The bytes are a local that dies on return, so the
// record must not keep a view into them.
std::unique_ptr<TDXFRecord> Reread(const TDXFRecord &r) {
    const TBytes bytes = Written(r);
    return TDXFRecord::CreateFromData(std::span(bytes).subspan(4));
}

// A record body of the given properties (type, data).
TBytes Body(std::initializer_list<std::pair<int, TBytes>> props) {
    // The fixed part is 18 bytes with the property count at offset 16. Only the low byte of the
    // count is filled, which limits a list to 255 properties.
    TBytes body{0x8D, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, static_cast<std::uint8_t>(props.size()), 0};
    for (const auto &[type, data] : props) {
        // The stored length covers the property's own 4-byte header, so one byte of data gives 5
        // and no data gives 4.
        const int cb = static_cast<int>(data.size()) + 4;
        body.insert(body.end(), {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8),
                                 static_cast<std::uint8_t>(cb), static_cast<std::uint8_t>(cb >> 8)});
        body.insert(body.end(), data.begin(), data.end());
    }
    return body;
}

TEST(DXFRecord, AnEmptyPropertyListIsAnEmptyFormat) {
    auto r = TDXFRecord::CreateFromData(Body({}));
    // The pattern reads as solid but is not applied, so the record has no fill. Code that looks at
    // the value without its flag would see a fill that is not there.
    EXPECT_EQ(r->Fill.Pattern, psSolid);
    EXPECT_FALSE(r->ApplyFill.Pattern);
    EXPECT_FALSE(r->HasFill());
    EXPECT_FALSE(r->HasFont());
    EXPECT_TRUE(r->Protection.Locked);
    EXPECT_EQ(r->Alignment.Vertical, vaBottom);
    const TBytes bytes = Written(*r);
    // This is the 4-byte record header and the 18 fixed bytes, with no property: the defaults are
    // not written out.
    EXPECT_EQ(bytes.size(), 22u);
    EXPECT_EQ(TBytes(bytes.begin() + 4, bytes.end()), Body({}));
    EXPECT_TRUE(r->Equals(TDXFRecord().ShallowCopy().get()));
}

TEST(DXFRecord, FontPropertiesRoundTrip) {
    TDXFRecord r;
    r.EnsureFont();
    // The name is longer than the format keeps: 40 characters go in and the first 32 come back.
    r.Font.Name = std::u16string(40, u'N');
    r.Font.Size20 = 280;
    r.Font.Style = 1 | 2 | 8 | 64;
    r.Font.Underline = 4;
    r.Font.Scheme = fsMajor;
    r.Font.Color = ExcelColorFromRgbBytes(0x12, 0x34, 0x56);
    r.ApplyFont.Name = r.ApplyFont.Size = r.ApplyFont.Underline = r.ApplyFont.Color = r.ApplyFont.Scheme = true;
    r.ApplyFont.StyleMask = AllFontStyles;
    r.Alignment.Indent = 3;
    r.ApplyAlignment.Indent = true; // after the size: stays aligned
    auto back = Reread(r);
    EXPECT_EQ(back->Font.Name, std::u16string(32, u'N'));
    EXPECT_EQ(back->Font.Size20, 280);
    EXPECT_EQ(back->Font.Style, r.Font.Style);
    EXPECT_EQ(back->Font.Underline, 4);
    EXPECT_EQ(back->Font.Scheme, fsMajor);
    EXPECT_EQ(back->Font.Color, r.Font.Color);
    EXPECT_EQ(back->ApplyFont.StyleMask, AllFontStyles);
    EXPECT_EQ(back->Alignment.Indent, 3);
    EXPECT_TRUE(back->ApplyAlignment.Indent);

    // Underline kinds 0 to 2 are stored as they are, but 3 and 4 become 0x21 and 0x22 and must be
    // mapped back when read.
    for (auto [model, file] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 0x21}, {4, 0x22}}) {
        TDXFRecord u;
        u.EnsureFont();
        u.Font.Underline = model;
        u.ApplyFont.Underline = true;
        const TBytes bytes = Written(u);
        EXPECT_EQ(ReadUInt16LE(bytes, 4 + 18), 0x1A);
        // Offset 4 + 18 is the first property's type, and its value follows 4 bytes later, after
        // the type and the length.
        EXPECT_EQ(ReadUInt16LE(bytes, 4 + 22), file);
        EXPECT_EQ(Reread(u)->Font.Underline, model);
    }
    // Only a weight of 700 is bold; the weight property applies the bold bit either way.
    for (auto [weight, bold] : {std::pair{700, true}, {699, false}, {701, false}, {600, false}, {400, false}}) {
        auto w = TDXFRecord::CreateFromData(
            Body({{0x19, {static_cast<std::uint8_t>(weight), static_cast<std::uint8_t>(weight >> 8)}}}));
        EXPECT_EQ((w->Font.Style & 1) != 0, bold) << weight;
        EXPECT_EQ(w->ApplyFont.StyleMask & 1, 1) << weight;
    }
    // A tint below -1 (nTintShade -32768) reads as -1.
    auto dark = TDXFRecord::CreateFromData(Body({{0x05, {5, 255, 0x00, 0x80, 1, 2, 3, 0xFF}}}));
    EXPECT_EQ(dark->Font.Color.Tint, -1.0);
    auto size = TDXFRecord::CreateFromData(Body({{0x24, {0x18, 1, 0, 0}}, {0x14, {1}}}));
    EXPECT_EQ(size->Font.Size20, 0x118);
    EXPECT_TRUE(size->Alignment.Wrap);
    TBytes sizeBytes = Written(*size);
    // Wrap comes first (cb 5), then the size with cb 8.
    EXPECT_EQ(ReadUInt16LE(sizeBytes, 4 + 18), 0x14);
    // Wrap takes 5 bytes from offset 18, so the size property starts at 23, its length is at 25
    // and its value at 27. Nothing is padded to an even offset.
    EXPECT_EQ(ReadUInt16LE(sizeBytes, 4 + 23), 0x24);
    EXPECT_EQ(ReadUInt16LE(sizeBytes, 4 + 25), 8);
    EXPECT_EQ(ReadUInt32LE(sizeBytes, 4 + 27), 0x118u);
}

TEST(DXFRecord, FillsBordersAlignmentAndProtectionRoundTrip) {
    TDXFRecord r;
    r.Fill.Pattern = psDarkGrid;
    // A tint of -1 has to survive exactly. It is stored as -32767, and -32767 / 32767 is -1 again,
    // so the colours compare equal below.
    r.Fill.FgColor = ExcelColorFromTheme(4, -1);
    r.Fill.BgColor = ExcelColorFromIndex(10);
    r.ApplyFill.Pattern = r.ApplyFill.FgColor = r.ApplyFill.BgColor = true;
    // This has to come first, because OutsideBorders is dereferenced further down.
    r.EnsureBorders();
    r.Borders.Top = TZvOneBorder::Create(bsThick, ExcelColorFromRgbBytes(255, 0, 0));
    r.Borders.Left = TZvOneBorder::Create(bsDashed, TExcelColor::Automatic());
    r.ApplyBorders.Top = r.ApplyBorders.Left = true;
    r.OutsideBorders->Horizontal = TZvOneBorder::Create(bsThin, ExcelColorFromIndex(3));
    // The inner horizontal line has its own flag here instead of one in ApplyBorders. The vertical
    // one is left unset and must come back that way.
    r.OutsideBorders->HasHorizontal = true;
    r.Alignment.Horizontal = haDistributed;
    r.Alignment.Rotation = 90;
    r.ApplyAlignment.Horizontal = r.ApplyAlignment.Rotation = true;
    // Locked is true by default, so only a stored false can bring false back.
    r.Protection.Locked = false;
    r.Protection.Hidden = true;
    r.ApplyLocked = r.ApplyHidden = true;
    r.NumberFormat = std::make_shared<TFormatRecord>();
    // A format string is cut to 255 characters on writing, so 300 zeros come back as 255 while the
    // id is kept.
    r.NumberFormat->FormatString = std::u16string(300, u'0');
    r.NumberFormat->FormatId = 170;
    auto back = Reread(r);
    EXPECT_EQ(back->Fill.Pattern, psDarkGrid);
    EXPECT_EQ(back->Fill.FgColor, r.Fill.FgColor);
    EXPECT_EQ(back->Fill.BgColor, r.Fill.BgColor);
    EXPECT_EQ(back->Borders.Top.Style, bsThick);
    EXPECT_EQ(back->Borders.Top.Color, r.Borders.Top.Color);
    EXPECT_TRUE(back->ApplyBorders.Top && back->ApplyBorders.Left && !back->ApplyBorders.Right);
    ASSERT_TRUE(back->OutsideBorders);
    EXPECT_TRUE(back->OutsideBorders->HasHorizontal);
    EXPECT_FALSE(back->OutsideBorders->HasVertical);
    EXPECT_EQ(back->Alignment.Horizontal, haDistributed);
    EXPECT_EQ(back->Alignment.Rotation, 90);
    EXPECT_FALSE(back->Protection.Locked);
    EXPECT_TRUE(back->Protection.Hidden);
    ASSERT_TRUE(back->NumberFormat);
    EXPECT_EQ(back->NumberFormat->FormatString, std::u16string(255, u'0'));
    EXPECT_EQ(back->NumberFormat->FormatId, 170);
    // Changing what the copy shares leaves the original alone.
    auto copy = r.DeepCopy();
    copy->NumberFormat->FormatId = 3;
    copy->OutsideBorders->HasVertical = true;
    EXPECT_EQ(r.NumberFormat->FormatId, 170);
    EXPECT_FALSE(r.OutsideBorders->HasVertical);
}

TEST(DXFRecord, GradientsKeepTheirStops) {
    TDXFRecord r;
    auto stops = std::make_shared<std::vector<TGradientStop>>(
        std::vector{TGradientStop::Create(ExcelColorFromRgbBytes(1, 2, 3), 0),
                    TGradientStop::Create(ExcelColorFromTheme(5), 1)});
    TZvFillPattern fill;
    fill.Pattern = psGradient;
    fill.Gradient = TExcelRectangularGradient::CreateGradient(stops, 0.1, 0.2, 0.3, 0.4);
    TZvApplyFillPattern apply;
    // Applying the pattern is enough to carry the gradient and its stops along; no colour flag is
    // set.
    apply.Pattern = true;
    r.SetFill(fill, apply);
    auto back = Reread(r);
    ASSERT_EQ(back->Fill.Pattern, psGradient);
    ASSERT_TRUE(back->Fill.GetGradient());
    EXPECT_TRUE(GradientsEqual(back->Fill.GetGradient(), r.Fill.GetGradient()));
    EXPECT_TRUE(back->Equals(&r));
}

TEST(DXFRecord, AGradientKeepsTheStopsThatFitInOneRecord) {
    // 18 header bytes, the gradient (48), a font colour (12) and a format "0.00" (14 + 6) leave 8126 of
    // the 8224 bytes of a record: room for 369 stops of 22 bytes.
    for (auto [given, kept] : {std::pair{368, 368}, {369, 369}, {370, 369}, {1000, 369}}) {
        TDXFRecord r;
        auto stops = std::make_shared<std::vector<TGradientStop>>();
        // Dividing by 1000 keeps even the last of 1000 positions below 1.
        for (int i = 0; i < given; ++i)
            stops->push_back(TGradientStop::Create(ExcelColorFromRgbBytes(1, 2, 3), i / 1000.0));
        TZvFillPattern fill;
        fill.Pattern = psGradient;
        fill.Gradient = TExcelLinearGradient::CreateGradient(stops, 45);
        TZvApplyFillPattern apply;
        apply.Pattern = true;
        r.SetFill(fill, apply);
        r.EnsureFont();
        r.Font.Color = ExcelColorFromRgbBytes(9, 8, 7);
        r.ApplyFont.Color = true;
        auto format = std::make_unique<TFormatRecord>();
        format->FormatString = u"0.00";
        format->FormatId = 2;
        r.SetNumberFormat(std::move(format));
        // The size must already count only the stops that are kept, since Written compares it with
        // the bytes produced.
        EXPECT_LE(r.BodySize(), 8224) << given;
        auto back = Reread(r);
        ASSERT_TRUE(back->Fill.GetGradient()) << given;
        EXPECT_EQ(back->Fill.GetGradient()->StopCount(), kept) << given;
        EXPECT_EQ(back->Font.Color, r.Font.Color) << given;
        ASSERT_TRUE(back->NumberFormat) << given;
        EXPECT_EQ(back->NumberFormat->FormatString, u"0.00") << given;
    }
}

// Index 2 is stored as 9, and the blue that follows it comes from the resolver. A tint is a signed
// 16-bit number, low byte first: -0.5 * 32767 rounds to -16384, which is 0xC000 and is written as
// 0x00, 0xC0.
TEST(DXFRecord, ColoursAreWrittenByTheirKind) {
    struct Case {
        TExcelColor color;
        TBytes bytes; // type byte, icv, tint, R, G, B, A
    } cases[] = {
        {ExcelColorFromRgbBytes(0xAA, 0xBB, 0xCC), {5, 255, 0, 0, 0xAA, 0xBB, 0xCC, 0xFF}},
        {ExcelColorFromTheme(4, -0.5), {7, 4, 0x00, 0xC0, 0x10, 0x20, 0x34, 0xFF}},
        {ExcelColorFromIndex(2), {3, 9, 0, 0, 0, 0, 0xFF, 0xFF}},
        {TExcelColor::FromAutomatic(1), {1, 64, 0, 0, 0, 0, 0, 0}},
        {TExcelColor::Automatic(), {3, 64, 0, 0, 0, 0, 0, 0xFF}},
        // Tints at and past both ends: -1 and below write -32767, above 1 (or not a number) 0x7FFF.
        {ExcelColorFromRgbBytes(0xAA, 0xBB, 0xCC, -1.0), {5, 255, 0x01, 0x80, 0xAA, 0xBB, 0xCC, 0xFF}},
        {ExcelColorFromRgbBytes(0xAA, 0xBB, 0xCC, -1.5), {5, 255, 0x01, 0x80, 0xAA, 0xBB, 0xCC, 0xFF}},
        {ExcelColorFromRgbBytes(0xAA, 0xBB, 0xCC, 1.0), {5, 255, 0xFF, 0x7F, 0xAA, 0xBB, 0xCC, 0xFF}},
        {ExcelColorFromRgbBytes(0xAA, 0xBB, 0xCC, 1.5), {5, 255, 0xFF, 0x7F, 0xAA, 0xBB, 0xCC, 0xFF}},
    };
    for (const Case &c : cases) {
        TDXFRecord r;
        r.Fill.FgColor = c.color;
        r.ApplyFill.FgColor = true;
        const TBytes bytes = Written(r);
        // Skipping the 4-byte record header, the 18 fixed bytes and the property's 4-byte header
        // leaves just the 8 bytes of the colour.
        EXPECT_EQ(TBytes(bytes.begin() + 4 + 22, bytes.end()), c.bytes) << c.color.ColorType;
    }
    // Measuring writes nothing, so sizes do not depend on the workbook.
    TDXFRecord r;
    r.Fill.FgColor = ExcelColorFromRgbBytes(1, 2, 3);
    r.ApplyFill.FgColor = true;
    // The property is 12 bytes, 4 of header and 8 of colour.
    EXPECT_EQ(r.BodySize(), 18 + 12);
}

TEST(DXFRecord, DamagedPropertyListsAreRefusedAndUnknownOnesSkipped) {
    const TBytes damaged[] = {
        TBytes(10, 0),                              // no property count
        Body({{0x24, {1, 0}}}),                     // size shorter than its data
        Body({{0x05, {5, 1, 0}}}),                  // colour cut short
        Body({{0x18, {9, 0, 65, 0}}}),              // name longer than its property
        [] { TBytes b = Body({{0x00, {1}}}); b[16] = 2; return b; }(), // count beyond the list
        [] { TBytes b = Body({{0x00, {1}}}); b[20] = 2; return b; }(), // cb below the header
    };
    for (const TBytes &body : damaged)
        EXPECT_THROW(TDXFRecord::CreateFromData(body), EArgumentOutOfRangeException) << body.size();
    // Unknown types are stepped over by their stored length, with or without data. The fill
    // pattern comes last, so it is read correctly only if both skips ended in the right place.
    auto r = TDXFRecord::CreateFromData(Body({{0x0D, {1, 2, 3}}, {0x77, {}}, {0x00, {0}}}));
    EXPECT_TRUE(r->ApplyFill.Pattern);
    EXPECT_EQ(r->Fill.Pattern, psNone);
    // A format string alone, or an index alone, is no number format.
    EXPECT_FALSE(TDXFRecord::CreateFromData(Body({{0x26, {1, 0, '0', 0}}}))->NumberFormat);
    EXPECT_FALSE(TDXFRecord::CreateFromData(Body({{0x29, {164, 0}}}))->NumberFormat);
    EXPECT_TRUE(TDXFRecord::CreateFromData(Body({{0x26, {1, 0, '0', 0}}, {0x29, {164, 0}}}))->NumberFormat);
}

// The red font colour is the only applied attribute. A different size therefore gives a record
// with other contents that still counts as equal.
std::unique_ptr<TDXFRecord> Red(int size = 200) {
    auto r = std::make_unique<TDXFRecord>();
    r->EnsureFont();
    r->Font.Color = ExcelColorFromRgbBytes(255, 0, 0);
    r->Font.Size20 = size; // not applied
    r->ApplyFont.Color = true;
    return r;
}

TEST(DXFRecordList, FindsEqualValuesAndKeepsItsCacheThroughChanges) {
    TDXFRecordList list;
    // Starting from true shows that the call itself sets the flag to false when it adds a record.
    bool present = true;
    auto first = Red(200);
    EXPECT_EQ(list.FindOrAdd(first, present), 0);
    EXPECT_FALSE(present);
    auto same = Red(400); // differs only where nothing is applied
    EXPECT_TRUE(same->Equals(list[0]));
    // The list finds records by value, so equal records must have equal hashes, and the hash has
    // to leave out the unapplied size just as Equals does.
    EXPECT_EQ(same->GetHashCode(), list[0]->GetHashCode());
    EXPECT_EQ(list.FindOrAdd(same, present), 0);
    EXPECT_TRUE(present);
    // When an equal record is already in the list, the caller keeps its own, so the pointer must
    // not be emptied.
    ASSERT_TRUE(same);

    TDXFRecordList dup;
    dup.AddRecord(Red());
    dup.AddRecord(Red());
    auto third = Red();
    // AddRecord does not merge equal records, so there are two, and the lookup gives the position
    // of the later one.
    EXPECT_EQ(dup.FindOrAdd(third, present), 1);
    dup.AddRecord(Red());
    dup.DeleteRecord(0); // three equal ones at 0, 1, 2: the cache pointed at 2
    auto probe = Red();
    EXPECT_EQ(dup.FindOrAdd(probe, present), 1);
    // This deletes the very record the cache points at. The equal one left at 0 must be found, and
    // not a stale position or a newly added record.
    dup.DeleteRecord(1);
    probe = Red();
    EXPECT_EQ(dup.FindOrAdd(probe, present), 0);
    EXPECT_TRUE(present);

    // Inserting before a cached record moves its position.
    auto blue = Red();
    blue->Font.Color = ExcelColorFromRgbBytes(0, 0, 255);
    // Blue pushes the remaining red from 0 to 1, so a cached position that did not move would now
    // name the blue record.
    dup.InsertRecord(0, std::move(blue));
    probe = Red();
    EXPECT_EQ(dup.FindOrAdd(probe, present), 1);

    // An equal record inserted in front is the cached one; deleting it leaves the one after, moved up.
    TDXFRecordList front;
    front.AddRecord(Red());
    front.InsertRecord(0, Red());
    front.DeleteRecord(0);
    probe = Red();
    EXPECT_EQ(front.FindOrAdd(probe, present), 0);
    EXPECT_TRUE(present);
}

// A solid fill shows its background colour, so formats that differ there are two formats.
TEST(DXFRecordList, SolidFillsOfOtherBackgroundsStayApart) {
    // The foreground is left at its default, so two of these differ in the background alone.
    auto solid = [](int red, int blue) {
        auto r = std::make_unique<TDXFRecord>();
        TZvFillPattern fill;
        fill.Pattern = psSolid;
        fill.BgColor = ExcelColorFromRgbBytes(red, 0, blue);
        r->SetFill(fill, TZvApplyFillPattern{true, false, true, false});
        return r;
    };
    TDXFRecordList list;
    bool present = false;
    auto red = solid(255, 0), blue = solid(0, 255), again = solid(255, 0);
    EXPECT_FALSE(red->Equals(blue.get()));
    EXPECT_EQ(list.FindOrAdd(red, present), 0);
    EXPECT_EQ(list.FindOrAdd(blue, present), 1);
    EXPECT_FALSE(present);
    // Red is found again at 0 although blue was added in between, so neither record has taken the
    // other's place in the cache.
    EXPECT_EQ(list.FindOrAdd(again, present), 0);
    EXPECT_TRUE(present);
    TZvFillPattern cell;
    cell.Pattern = psNone;
    // Laid over an unfilled cell, the background of the solid format ends up as the cell's
    // foreground, the colour a solid fill shows there.
    list[1]->ApplyFillTo(cell);
    EXPECT_EQ(cell.FgColor, ExcelColorFromRgbBytes(0, 0, 255));
}

TEST(DXFRecord, LaysItsAppliedPartsOverACellFormat) {
    TDXFRecord r;
    r.Fill.BgColor = ExcelColorFromRgbBytes(0, 255, 0);
    r.ApplyFill.BgColor = true;
    TZvFillPattern cell;
    cell.Pattern = psNone;
    // The cell has no pattern, so a lone background colour turns it solid and is stored as the
    // foreground.
    r.ApplyFillTo(cell);
    EXPECT_EQ(cell.Pattern, psSolid);
    EXPECT_EQ(cell.FgColor, r.Fill.BgColor);

    TZvFillPattern hatched;
    hatched.Pattern = psDarkGrid;
    // This cell already has a pattern, which stays, and the colour goes to the background as
    // named.
    r.ApplyFillTo(hatched);
    EXPECT_EQ(hatched.Pattern, psDarkGrid);
    EXPECT_EQ(hatched.BgColor, r.Fill.BgColor);

    TDXFRecord f;
    f.EnsureFont();
    f.Font.Style = 2 | 32;     // italic, outline
    f.Font.Size20 = 300;
    f.ApplyFont.StyleMask = 2 | 32; // italic applied: bold goes with it; outline is not carried
    f.ApplyFont.Size = true;
    TZvFont font = TZvFont::InitDefault();
    // The cell starts with bits 1 and 4. Bit 1 is cleared although the mask does not name it, bit
    // 2 is set, bit 4 stays and 32 is not passed on, which gives 2 | 4 = 6.
    font.Style = 1 | 4;
    f.ApplyFontTo(font);
    EXPECT_EQ(font.Style, 2 | 4);
    EXPECT_EQ(font.Size20, 300);

    f.EnsureBorders();
    f.Borders.Bottom = TZvOneBorder::Create(bsDouble, TExcelColor::Automatic());
    f.Borders.Diagonal = TZvOneBorder::Create(bsThin, TExcelColor::Automatic());
    f.ApplyBorders.Bottom = f.ApplyBorders.Diagonal = true;
    TZvBorders borders;
    borders.InitDefault();
    f.ApplyBordersTo(borders);
    EXPECT_EQ(borders.Bottom.Style, bsDouble);
    // The diagonal is applied in the record but is not laid over the cell, unlike the bottom
    // border.
    EXPECT_EQ(borders.Diagonal.Style, bsNone);
}

} // namespace
} // namespace sheet
