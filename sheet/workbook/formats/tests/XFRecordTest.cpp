// XF records: BIFF8 bodies, fills, borders, links, extension records and gradients.
#include <gtest/gtest.h>

#include <cmath>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/formats/records/Gradients.h"
#include "sheet/workbook/formats/XFRecord.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

// Supplies the lists and context for tests that encode single XFs, with helpers that write a
// record with its extension and load it back into other lists.
class XFRecords : public ::testing::Test {
protected:
    void SetUp() override {
        Fills.EnsureDefaults();
        TZvBorders none;
        none.InitDefault();
        Borders.AddOrFind(none);
        Fonts.AddFont(TFontRecord::CreateFromFont(TZvFont::InitDefault()));
        Context.Fonts = &Fonts;
        Context.Borders = &Borders;
        Context.Fills = &Fills;
        Context.Formats = &Formats;
    }
    TXFRecord CellXF() {
        TXFRecord xf;
        xf.ParentXF = 0;
        return xf;
    }
    // Returns the fill's list index; an equal fill added earlier gives back the same index.
    int AddFill(int pattern, TExcelColor fore, TExcelColor back = TExcelColor::Automatic()) {
        TZvFillPattern f;
        f.InitDefault();
        f.Pattern = pattern;
        f.FgColor = fore;
        f.BgColor = back;
        return Fills.AddOrFind(f);
    }
    std::uint32_t Word(const TBytes &b, std::size_t o) { return ReadUInt32LE(b, o); }
    // Loads what an XF wrote into fresh lists and applies the extension, as a workbook load does.
    std::unique_ptr<TXFRecord> Reload(const TBytes &written, TXFContext &into) {
        // The first 24 bytes are the XF record, 4 of header and 20 of body. If more follows, it is
        // the extension record, whose body starts at 28 behind its own header.
        auto xf = TXFRecord::CreateFromBiff8(XFRecordId, std::span(written).subspan(4, 20), *into.Borders, *into.Fills);
        if (written.size() > 24) {
            TBytes ext(written.begin() + 28, written.end());
            xf->ApplyXFExt(TXFExtRecord(XFExtRecordId, ext), into);
        }
        return xf;
    }
    // Writes the pair as the XF at file position 15. The checksum is needed by the call and then
    // dropped, since these tests load one XF and do not check a table.
    void WriteWithExt(TXFRecord &xf, TBiffBytesStream &out) {
        TXFChecksum crc;
        xf.WriteBiff8XF(out, Context, crc, nullptr);
        xf.WriteXFExt(15, out, Context);
    }

    TFontRecordList Fonts;
    TBorderList Borders;
    TPatternList Fills;
    TFormatRecordList Formats;
    TXFContext Context;
};

} // namespace

TEST_F(XFRecords, FillAndBorderColourCodes) {
    struct Case {
        int Pattern;
        std::uint32_t Fore, Back;
    } cases[] = {{psNone, 64, 65}, {psSolid, 65, 64}, {psLightGray, 64, 65}};
    // Automatic colours have codes 64 and 65, and a solid fill swaps them: 65 in front and 64
    // behind. Both codes are 7 bits wide in one word, hence the mask and the shift.
    for (const auto &c : cases) {
        TXFRecord xf = CellXF();
        xf.FillIndex = AddFill(c.Pattern, TExcelColor::Automatic());
        TBytes body = xf.EncodeBiff8(Context, nullptr);
        EXPECT_EQ(ReadUInt16LE(body, 18) & 0x7F, c.Fore) << c.Pattern;
        EXPECT_EQ((ReadUInt16LE(body, 18) >> 7) & 0x7F, c.Back) << c.Pattern;
        // Pattern numbers in the file are one lower than the constants, so psNone is stored as 0.
        EXPECT_EQ(Word(body, 14) >> 26, static_cast<std::uint32_t>(c.Pattern - 1));
    }
    TZvBorders thin;
    thin.InitDefault();
    thin.Left = TZvOneBorder::Create(bsThin, TExcelColor::Automatic());
    thin.Bottom = TZvOneBorder::Create(bsThick, ExcelColorFromIndex(3));
    TXFRecord xf = CellXF();
    xf.BorderIndex = Borders.AddOrFind(thin);
    TBytes body = xf.EncodeBiff8(Context, nullptr);
    EXPECT_EQ(ReadUInt16LE(body, 12) & 0x7F, 64u);
    // Palette entry 3 is written as code 10, because file codes for palette entries are 7 higher
    // than the entry number.
    EXPECT_EQ((Word(body, 14) >> 7) & 0x7F, 10u);
    // Each side has four bits: left in the lowest four, bottom in the highest, with right and top
    // empty between them.
    EXPECT_EQ(ReadUInt16LE(body, 10), bsThin | (bsThick << 12));
}

TEST_F(XFRecords, LinksParentsAndStyleXFs) {
    TBytes body(20);
    body[8] = 0x00;
    // A set bit means that the XF has its own value for that group, the reverse of the LinkedStyle
    // flags, so these bits leave nothing linked.
    body[9] = 0xFC; // every fAtr bit
    body[4] = 0x10; // parent at file position 1
    TBorderList borders;
    TPatternList fills;
    // The callback turns the parent's file position into a style index, 1 into 7 here.
    auto xf = TXFRecord::CreateFromBiff8(XFRecordId, body, borders, fills, [](int p) { return p == 1 ? 7 : 0; });
    EXPECT_FALSE(xf->LinkedStyle.NumberFormat || xf->LinkedStyle.Font || xf->LinkedStyle.Alignment ||
                 xf->LinkedStyle.Border || xf->LinkedStyle.Fill || xf->LinkedStyle.Protection);
    EXPECT_EQ(xf->ParentXF, 7);
    EXPECT_EQ(fills.PatternAt(xf->FillIndex).Pattern, psNone);

    TXFRecord style;
    style.IsStyle = true;
    style.ParentXF = StyleParent;
    style.Indent = 20;
    std::vector<std::int32_t> positions = {0, 16};
    TBytes written = style.EncodeBiff8(Context, &positions);
    // A style XF has no parent and writes 0xFFF in the 12-bit field, whatever the position table
    // says.
    EXPECT_EQ(ReadUInt16LE(written, 4) >> 4, 0xFFFu);
    // Bit 25 announces an extension for cell XFs. A style XF leaves it clear even when, as here,
    // its indent of 20 needs one.
    EXPECT_EQ(Word(written, 14) & (1u << 25), 0u);
    EXPECT_TRUE(style.NeedsXFExt(Context));
    Context.Biff8Only = true; // a workbook kept to plain BIFF8 writes no extension
    EXPECT_FALSE(style.NeedsXFExt(Context));
    EXPECT_EQ(style.XFExtSize(Context), 0);
    Context.Biff8Only = false;

    TXFRecord cell = CellXF();
    cell.ParentXF = 1;
    // The cell's parent is style index 1, which the table places at file position 16.
    EXPECT_EQ(ReadUInt16LE(cell.EncodeBiff8(Context, &positions), 4) >> 4, 16u);

    // Linked groups follow the style; others stay.
    TXFRecord parent;
    parent.FontIndex = 5;
    parent.FormatIndex = 14;
    parent.Locked = true;
    cell.LinkedStyle.InitAll();
    cell.LinkedStyle.FirstFlag = false;
    cell.LinkedStyle.NumberFormat = false;
    // The font follows the parent because its group is linked. The number format group was
    // unlinked, so format 0 stays and the parent's 14 is not taken.
    cell.CopyLinkedFrom(parent);
    EXPECT_EQ(cell.FontIndex, 5);
    EXPECT_EQ(cell.FormatIndex, 0);
    EXPECT_TRUE(cell.Locked);
}

TEST_F(XFRecords, Biff5BodiesGiveOrientationLinksFillAndBorders) {
    // Font 6 and format 14, then 0x0021: locked, with parent 2 in the upper bits. 0x1A is
    // alignment 2, wrap bit 8 and vertical alignment 1. 0x09 is orientation 1 with bit 8 set,
    // which marks the font as the XF's own.
    TBytes body = {6, 0, 14, 0, 0x21, 0x00, 0x1A, 0x09};
    // Foreground 10, background 65 and pattern 1, followed by the bottom edge, which shares this
    // word: style 2 and colour 12.
    const std::uint32_t fillWord = 10u | (65u << 7) | (1u << 16) | (2u << 22) | (12u << 25);
    // Top style 1, left style 3, no right style, then the top colour 8 and the automatic code 64
    // for left and right.
    const std::uint32_t borderWord = 1u | (3u << 3) | (8u << 9) | (64u << 16) | (64u << 23);
    // Appends both words low byte first, which brings the body to the 16 bytes the loader needs.
    for (std::uint32_t w : {fillWord, borderWord})
        for (int k = 0; k < 4; ++k)
            body.push_back(static_cast<std::uint8_t>(w >> (8 * k)));
    TBorderList borders;
    TPatternList fills;
    auto xf = TXFRecord::CreateFromBiff5(XFRecordId, body, borders, fills, [](int p) { return p == 2 ? 5 : 0; });
    EXPECT_EQ(xf->FontIndex, 6);
    EXPECT_EQ(xf->FormatIndex, 14);
    EXPECT_TRUE(xf->Locked);
    EXPECT_FALSE(xf->Hidden);
    EXPECT_EQ(xf->ParentXF, 5);
    EXPECT_EQ(xf->HAlign, 2);
    EXPECT_TRUE(xf->WrapText);
    EXPECT_EQ(xf->VAlign, 1);
    EXPECT_EQ(xf->Rotation, 255); // stacked
    EXPECT_FALSE(xf->LinkedStyle.Font);
    EXPECT_TRUE(xf->LinkedStyle.NumberFormat && xf->LinkedStyle.Alignment && xf->LinkedStyle.Border &&
                xf->LinkedStyle.Fill && xf->LinkedStyle.Protection);
    const TZvFillPattern fill = fills.PatternAt(xf->FillIndex);
    EXPECT_EQ(fill.Pattern, psSolid);
    EXPECT_EQ(fill.FgColor, ExcelColorFromBiffIndex(10));
    const TZvBorders b = borders.BorderAt(xf->BorderIndex);
    EXPECT_EQ(b.Bottom.Style, bsMedium);
    EXPECT_EQ(b.Bottom.Color, ExcelColorFromBiffIndex(12));
    EXPECT_EQ(b.Top.Style, bsThin);
    EXPECT_EQ(b.Top.Color, ExcelColorFromBiffIndex(8));
    EXPECT_EQ(b.Left.Style, bsDashed);
    EXPECT_EQ(b.Right.Style, bsNone);
    EXPECT_EQ(b.Diagonal.Style, bsNone);
    const std::pair<std::uint8_t, int> orientations[] = {{0, 0}, {1, 255}, {2, 90}, {3, 180}};
    for (const auto &[orient, rotation] : orientations) {
        // The whole byte is replaced, so the link bits above the two orientation bits are cleared
        // as well.
        body[7] = orient;
        EXPECT_EQ(TXFRecord::CreateFromBiff5(XFRecordId, body, borders, fills, nullptr)->Rotation, rotation);
    }
    body[7] = 0x80; // only the protection group is the XF's own
    auto own = TXFRecord::CreateFromBiff5(XFRecordId, body, borders, fills, nullptr);
    EXPECT_FALSE(own->LinkedStyle.Protection);
    EXPECT_TRUE(own->LinkedStyle.Fill && own->LinkedStyle.Font);
    // Bit 4 marks a style XF while the parent bits still say 2. The callback would return 5, so
    // getting 2 shows that it is not applied to styles.
    body[4] = 0x24; // a style XF keeps the parent field as it stands
    EXPECT_EQ(TXFRecord::CreateFromBiff5(XFRecordId, body, borders, fills, [](int) { return 5; })->ParentXF, 2);
    // One byte short of the 16 that a body needs, so loading must throw and not read past the end.
    EXPECT_THROW(TXFRecord::CreateFromBiff5(XFRecordId, std::span(body).first(15), borders, fills, nullptr), Exception);
}

TEST_F(XFRecords, PocketXFsCarryProtectionLayoutAndEdges) {
    TXFRecord xf = CellXF();
    xf.FontIndex = 6;
    xf.Locked = true;
    xf.QuotePrefix = true;
    xf.HAlign = 2;
    xf.WrapText = true;
    xf.VAlign = 2;
    TZvBorders edges;
    edges.InitDefault();
    edges.Top = TZvOneBorder::Create(bsThin, TExcelColor::Automatic());
    edges.Right = TZvOneBorder::Create(bsThick, ExcelColorFromIndex(3));
    xf.BorderIndex = Borders.AddOrFind(edges);
    xf.FillIndex = AddFill(psSolid, ExcelColorFromIndex(5));
    TMemoryStream memory;
    TPxlStream pocket(memory);
    xf.WritePocketXF(pocket, Context);
    const TBytes out = StreamToBytes(memory);
    ASSERT_EQ(out.size(), 23u);
    EXPECT_EQ(ReadUInt16LE(out, 21), 0u);
    EXPECT_EQ(out[0], 0xE0);
    // File font numbers skip 4, so font 6 is the sixth font and becomes 5 in the pocket file. Font
    // 4 and lower stay as they are, as the second record shows.
    EXPECT_EQ(ReadUInt16LE(out, 1), 5u); // font numbers above 4 close the gap
    EXPECT_EQ(ReadUInt32LE(out, 5), 0xFFFFFFFFu);
    EXPECT_EQ(ReadUInt16LE(out, 9), 2u | 8u);
    // Horizontal alignment 2, the wrap bit 8, vertical alignment 2 stored one higher as 3, and two
    // edge bits above them for the top and right borders.
    EXPECT_EQ(ReadUInt16LE(out, 11), 2u | 8u | (3u << 4) | ((1u | 8u) << 8));
    EXPECT_EQ(ReadUInt16LE(out, 13), 255u);
    EXPECT_EQ(ReadUInt16LE(out, 15), 4u); // palette entry 5, counted from 0
    EXPECT_EQ(out[17], 255); // automatic top
    EXPECT_EQ(out[20], 2);   // right: palette entry 3
    xf.FontIndex = 4;
    // 4 modulo 4 is 0, stored one higher as 1.
    xf.VAlign = 4; // distributed has no pocket form: taken modulo 4
    // Without a pattern the fill colour is dropped: the field holds 255 although the fill names
    // palette entry 5.
    xf.FillIndex = AddFill(psNone, ExcelColorFromIndex(5));
    TMemoryStream again;
    TPxlStream second(again);
    xf.WritePocketXF(second, Context);
    const TBytes out2 = StreamToBytes(again);
    EXPECT_EQ(ReadUInt16LE(out2, 1), 4u);
    EXPECT_EQ((ReadUInt16LE(out2, 11) >> 4) & 7, 1u);
    EXPECT_EQ(ReadUInt16LE(out2, 15), 255u);
}

TEST_F(XFRecords, EqualityHashAndLayout) {
    TXFRecord a = CellXF(), b = CellXF();
    EXPECT_TRUE(a.IsSameXF(b));
    EXPECT_EQ(a.XFHash(), b.XFHash());
    b.ColorCache[0].Index = 12; // caches take no part
    EXPECT_TRUE(a.IsSameXF(b));
    // Reserved bits do count in equality, so XFs that differ in nothing else are not merged.
    b.Reserved = 1;
    EXPECT_FALSE(a.IsSameXF(b));
    // This alignment wraps text even though WrapText is off.
    a.HAlign = 7;
    EXPECT_TRUE(a.NeedsWrapLayout());
    a.HAlign = 2;
    EXPECT_FALSE(a.NeedsWrapLayout());
    EXPECT_TRUE(a.NeedsMultiLineLayout(2));
    a.Rotation = 255;
    EXPECT_TRUE(a.NeedsMultiLineLayout(0));

    // The six fonts have the file numbers 0, 1, 2, 3, 5 and 6. A number above 4 is therefore one
    // more than its list position, and a number past the end gives position 0.
    TFontRecordList six;
    for (int i = 0; i < 6; ++i)
        six.AddFont(TFontRecord::CreateFromFont(TZvFont::InitDefault()));
    a.FontIndex = 5;
    EXPECT_EQ(a.FontListPosition(six), 4);
    a.FontIndex = 3;
    EXPECT_EQ(a.FontListPosition(six), 3);
    a.FontIndex = 40;
    EXPECT_EQ(a.FontListPosition(six), 0);
    a.FontIndex = 6; // the last font: BIFF has no font 4
    EXPECT_EQ(a.FontListPosition(six), 5);
    a.FontIndex = 7; // one past it: the position equals the count
    EXPECT_EQ(a.FontListPosition(six), 0);
    a.FontIndex = 4; // read as the font before it, unlike the font list's own lookup
    EXPECT_EQ(a.FontListPosition(six), 3);

    TBiffBytesStream out;
    // An XF cannot write itself without the context that resolves its indexes, so the general
    // record call throws. WriteBiff8XF is the way to write one.
    EXPECT_THROW(a.WriteBiff(out, nullptr, 0), EZoduVerCoreException);
}

TEST_F(XFRecords, IndentAndRgbColoursReloadExactlyThroughTheExtension) {
    TXFRecord xf = CellXF();
    xf.Indent = 20;
    xf.FillIndex = AddFill(psSolid, TExcelColor::FromArgb(0xFF123456));
    TBiffBytesStream out;
    WriteWithExt(xf, out);
    ASSERT_GT(out.Bytes.size(), 24u);
    // The XF field has four bits, so 20 is stored as its highest value, 15, and the true indent
    // travels in the extension. Bit 25 tells a reader to expect it.
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 4 + 8) & 0xF, 15u);
    EXPECT_NE(Word(out.Bytes, 4 + 14) & (1u << 25), 0u);
    // XFExtSize counts the extension's body without its 4 header bytes.
    EXPECT_EQ(static_cast<int>(out.Bytes.size()), 24 + 4 + xf.XFExtSize(Context));
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 24), XFExtRecordId);
    // The extension names its XF by file position, the 15 that WriteWithExt passes.
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 28 + 14), 15u);

    TFontRecordList fonts;
    fonts.AddFont(TFontRecord::CreateFromFont(TZvFont::InitDefault()));
    TBorderList borders;
    TPatternList fills;
    // Copying the context and replacing three pointers gives the reload empty lists, so the colour
    // found there must come from the written bytes. The number formats are still the fixture's.
    TXFContext into = Context;
    into.Fonts = &fonts;
    into.Borders = &borders;
    into.Fills = &fills;
    auto reloaded = Reload(out.Bytes, into);
    EXPECT_EQ(reloaded->Indent, 20);
    EXPECT_EQ(fills.PatternAt(reloaded->FillIndex).FgColor, TExcelColor::FromArgb(0xFF123456));

    xf.Indent = 255;
    TBiffBytesStream capped;
    WriteWithExt(xf, capped);
    EXPECT_EQ(reloaded->Indent, 20);
    EXPECT_EQ(Reload(capped.Bytes, into)->Indent, 250);

    // Beside the four bits of the XF and the cap of the extension.
    struct Case {
        int Indent, Field, Reloaded;
        bool Extended;
    } cases[] = {{15, 15, 15, false}, {16, 15, 16, true}, {250, 15, 250, true}, {251, 15, 250, true}, {0, 0, 0, false}};
    for (const Case &c : cases) {
        TXFRecord plain = CellXF();
        plain.Indent = static_cast<std::uint8_t>(c.Indent);
        TBiffBytesStream written;
        WriteWithExt(plain, written);
        EXPECT_EQ(ReadUInt16LE(written.Bytes, 4 + 8) & 0xF, c.Field) << c.Indent;
        EXPECT_EQ(written.Bytes.size() > 24, c.Extended) << c.Indent;
        EXPECT_EQ(Reload(written.Bytes, into)->Indent, c.Reloaded) << c.Indent;
    }
}

TEST_F(XFRecords, IndexedColoursKeepTheirCodeBesideTheExactColour) {
    // A file's XF says palette entry 3 (code 10); its extension says an exact RGB.
    TXFRecord xf = CellXF();
    xf.FillIndex = AddFill(psSolid, ExcelColorFromIndex(3));
    TBytes body = xf.EncodeBiff8(Context, nullptr);
    // 20 header bytes with the property count at offset 18, followed by one property. Its length
    // of 20 covers its own 4 bytes and the 16 of the colour.
    TBytes ext(20);
    ext[18] = 1;
    TBytes prop = {0x04, 0, 20, 0};
    TBytes color = FullColorExt(TExcelColor::FromArgb(0xFFFE0102));
    prop.insert(prop.end(), color.begin(), color.end());
    ext.insert(ext.end(), prop.begin(), prop.end());
    xf.ApplyXFExt(TXFExtRecord(XFExtRecordId, ext), Context);
    EXPECT_EQ(Fills.PatternAt(xf.FillIndex).FgColor, TExcelColor::FromArgb(0xFFFE0102));
    // The list now holds the exact RGB colour, yet writing must still give the file's own code 10.
    // The XF remembers it, as a code worked out afresh from the RGB value could differ.
    EXPECT_EQ(ReadUInt16LE(xf.EncodeBiff8(Context, nullptr), 18) & 0x7F, 10u);
    EXPECT_EQ(ReadUInt16LE(body, 18) & 0x7F, 10u);

    // A property running past the record is refused.
    ext[20 + 2] = 40;
    // The property now claims 40 bytes while 20 are left, so applying it throws.
    EXPECT_THROW(xf.ApplyXFExt(TXFExtRecord(XFExtRecordId, ext), Context), EZoduVerException);
}

TEST_F(XFRecords, GradientsAreWrittenSolidWithTheirFirstStop) {
    auto stops = std::make_shared<std::vector<TGradientStop>>();
    // The first stop is palette entry 5, code 12 in the file. It becomes the foreground of the
    // solid fill that stands in for the gradient in the plain XF.
    stops->push_back(TGradientStop::Create(ExcelColorFromIndex(5), 0));
    stops->push_back(TGradientStop::Create(TExcelColor::FromArgb(0xFF00FF00), 1));
    TZvFillPattern fill;
    fill.InitDefault();
    fill.Pattern = psGradient;
    fill.SetGradient(TExcelRectangularGradient::CreateGradient(stops, 0.25, 0.5, 0.75, 1));
    TXFRecord xf = CellXF();
    xf.FillIndex = Fills.AddOrFind(fill);
    TBiffBytesStream out;
    WriteWithExt(xf, out);
    EXPECT_EQ(Word(out.Bytes, 4 + 14) >> 26, 1u);
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 4 + 18) & 0x7F, 12u);
    EXPECT_EQ((ReadUInt16LE(out.Bytes, 4 + 18) >> 7) & 0x7F, 64u);

    TBorderList borders;
    TPatternList fills;
    TXFContext into = Context;
    into.Borders = &borders;
    into.Fills = &fills;
    auto reloaded = Reload(out.Bytes, into);
    const TZvFillPattern back = fills.PatternAt(reloaded->FillIndex);
    ASSERT_EQ(back.Pattern, psGradient);
    // The gradient itself comes back from the extension, with the RGB stop and the four sides the
    // plain XF cannot hold.
    EXPECT_TRUE(GradientsEqual(back.Gradient, fill.Gradient));
}

TEST_F(XFRecords, AGradientKeepsTheStopsThatFitInOneExtensionRecord) {
    // The extension's 20 header bytes and the gradient property's own 52 leave 8152 of the 8224 bytes of
    // a record: room for 370 stops of 22 bytes.
    for (auto [given, kept] : {std::pair{369, 369}, {370, 370}, {371, 370}, {1000, 370}}) {
        auto stops = std::make_shared<std::vector<TGradientStop>>();
        // Dividing by 1000 keeps positions between 0 and 0.999 even for the longest list.
        for (int i = 0; i < given; ++i)
            stops->push_back(TGradientStop::Create(TExcelColor::FromArgb(0xFF102030), i / 1000.0));
        TZvFillPattern fill;
        fill.InitDefault();
        fill.Pattern = psGradient;
        fill.SetGradient(TExcelLinearGradient::CreateGradient(stops, 30));
        TXFRecord xf = CellXF();
        xf.FillIndex = Fills.AddOrFind(fill);
        TBiffBytesStream out;
        WriteWithExt(xf, out);
        // Stops here if no extension was written, because the next check reads its length field.
        ASSERT_GT(out.Bytes.size(), 28u);
        EXPECT_LE(ReadUInt16LE(out.Bytes, 24 + 2), 8224) << given;
        EXPECT_EQ(static_cast<int>(out.Bytes.size()), 24 + 4 + xf.XFExtSize(Context)) << given;
        TBorderList borders;
        TPatternList fills;
        TXFContext into = Context;
        into.Borders = &borders;
        into.Fills = &fills;
        auto reloaded = Reload(out.Bytes, into);
        const TZvFillPattern back = fills.PatternAt(reloaded->FillIndex);
        ASSERT_EQ(back.Pattern, psGradient) << given;
        ASSERT_TRUE(back.Gradient) << given;
        EXPECT_EQ(back.Gradient->StopCount(), kept) << given;
    }
}

TEST(Gradients, CheckedSidesEqualityAndCopies) {
    TExcelRectangularGradient rect;
    rect.SetLeft(0);
    EXPECT_EQ(rect.Left(), 0);
    rect.SetLeft(1);
    EXPECT_EQ(rect.Left(), 1);
    // A refused value must leave the side as it was, still 1, and the message has to name the
    // side.
    for (double bad : {1.0000001, -0.1}) {
        try {
            rect.SetLeft(bad);
            ADD_FAILURE() << bad;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_NE(e.Message().find(u"Left"), std::u16string::npos);
        }
        EXPECT_EQ(rect.Left(), 1);
    }
    // NaN compares false with both bounds, so a check that merely looked for values below 0 or
    // above 1 would let it in.
    EXPECT_THROW(rect.SetTop(std::nan("")), EZoduVerCoreException);

    auto a = TExcelRectangularGradient::CreateGradient(nullptr, 0.1, 0.2, 0.3, 0.4);
    auto b = TExcelRectangularGradient::CreateGradient(nullptr, 0.1, 0.2, 0.3, 0.4);
    // A gradient made without a stop list counts zero stops and can still be compared and hashed.
    EXPECT_EQ(a->StopCount(), 0);
    EXPECT_TRUE(a->Equals(b.get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    b->SetBottom(0.35);
    EXPECT_FALSE(a->Equals(b.get()));

    auto stops = std::make_shared<std::vector<TGradientStop>>(1);
    auto linear = TExcelLinearGradient::CreateGradient(stops, 90);
    auto rectangular = TExcelRectangularGradient::CreateGradient(stops, 0, 0, 0, 0);
    // Gradients of different kinds are unequal even when made from the same stops.
    EXPECT_FALSE(linear->Equals(rectangular.get()));
    // Creating a gradient copies the stops, so later changes to the caller's list do not reach it.
    EXPECT_NE(linear->GetStops().get(), stops.get());

    // CopyGradient makes new stops, while DuplicateFields shares the list with the original.
    // Growing the deep copy to three stops therefore leaves the original with one, and still equal
    // to the shallow copy.
    IExcelGradient deep = linear->CopyGradient();
    IExcelGradient shallow = linear->DuplicateFields();
    EXPECT_EQ(shallow->GetStops().get(), linear->GetStops().get());
    deep->SetStopCount(3);
    EXPECT_EQ(linear->StopCount(), 1);
    EXPECT_TRUE(linear->Equals(shallow.get()));
    // The copy keeps the kind of its source, which makes this cast valid.
    EXPECT_EQ(static_cast<TExcelLinearGradient &>(*deep).RotationAngle(), 90);
}
