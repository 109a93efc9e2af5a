// The differential-format blocks of conditional-format records: hand-made blocks read as the
// format says, and every part written and read back, palette colours in the block and full colours
// in the extension.
#include <gtest/gtest.h>

#include "sheet/model/formats/records/Gradients.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/condfmt/DxfnBlock.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

// Bits 0 to 21 and bit 31 are set. A test clears an attribute's bit to have it applied, and adds
// bit 25 (number format), 26 (font), 27 (alignment) or 30 (protection) to say that the part
// follows.
constexpr std::uint32_t AllNinch = 0x803FFFFFu; // every attribute left unchanged

// The header is six bytes, four of flags and two of word, and the parts follow at once. Bit 0 of
// word makes a number-format part a user format instead of a built-in one.
TBytes Block(std::uint32_t flags, std::uint16_t word, const TBytes &parts) {
    TCfWriter w;
    w.U32(flags);
    w.U16(word);
    w.Append(parts);
    return std::move(w.Data);
}

// The defaults describe a font that applies nothing: height -1, colour 0xFFFFFFFF and the "ninch"
// fields set. A case therefore names just the fields it wants to take effect.
struct TFontFields {
    std::int32_t Height = -1;
    std::uint32_t Ts = 0;
    int Bls = 400, Sss = 0, Uls = 0;
    std::uint32_t Icv = 0xFFFFFFFFu, TsNinch = 0x9A, SssNinch = 1, UlsNinch = 1;
};

// Builds the fixed 118-byte font part. Everything that is not put at an offset below stays zero,
// the font name included.
TBytes FontPart(const TFontFields &f) {
    TCfWriter w;
    w.Zeros(118);
    // The writer patches 16 bits at a time, so the low half goes first and the high half two bytes
    // later, which gives a little-endian 32-bit value.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        w.Put16At(at, v & 0xFFFF);
        w.Put16At(at + 2, v >> 16);
    };
    put32(64, static_cast<std::uint32_t>(f.Height));
    put32(68, f.Ts);
    w.Put16At(72, static_cast<unsigned>(f.Bls));
    w.Put16At(74, static_cast<unsigned>(f.Sss));
    w.Data[76] = static_cast<std::uint8_t>(f.Uls);
    put32(80, f.Icv);
    put32(88, f.TsNinch);
    put32(92, f.SssNinch);
    put32(96, f.UlsNinch);
    return std::move(w.Data);
}

// Reads one block from its first byte and checks that the reader stops exactly at its end, so a
// part read too short or too long fails each test that comes through here. An error from
// ReadDxfnBlock passes straight to the caller, which the test of short blocks relies on.
TDXFRecord Read(const TBytes &bytes, TFormatRecordList *formats = nullptr) {
    TDXFRecord dxf;
    TCfReader r(bytes, 0, u"CF");
    ReadDxfnBlock(formats, r, dxf);
    EXPECT_EQ(r.Position(), bytes.size());
    return dxf;
}

TEST(DxfnBlock, FontPartAppliesOnlyWhatItsNinchBitsLeaveOpen) {
    struct Case {
        const char *name;
        TFontFields fields;
        // Style bits used here are 1 bold, 2 italic, 4 strikeout and 16 subscript. The mask tells
        // which of them the format decides; subscript brings mask 24 because superscript (8) and
        // subscript are decided together.
        std::uint16_t style, styleMask;
        int underline;
        bool size, color, applyUnderline;
    } cases[] = {
        {"bold italic, strikeout applied off", {.Ts = 2, .Bls = 700, .TsNinch = 0x18}, 3, 7, 0, false, false, false},
        {"nothing applied", {}, 0, 0, 0, false, false, false},
        {"size and red", {.Height = 240, .Icv = 10}, 0, 0, 0, true, true, false},
        {"struck, italic untouched", {.Ts = 0x80, .TsNinch = 0x1A}, 4, 4, 0, false, false, false},
        {"subscript", {.Sss = 2, .SssNinch = 0}, 16, 24, 0, false, false, false},
        {"double accounting underline", {.Uls = 0x22, .UlsNinch = 0}, 0, 0, 4, false, false, true},
        {"unknown underline reads none", {.Uls = 7, .UlsNinch = 0}, 0, 0, 0, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The shift binds before the "or", so the flags are 0x843FFFFF: nothing changed by the
        // header bits, font part present. What applies is then up to the part's own fields.
        const TDXFRecord dxf = Read(Block(AllNinch | 1u << 26, 0, FontPart(c.fields)));
        ASSERT_TRUE(dxf.HasFont());
        EXPECT_TRUE(dxf.ApplyFont.FirstFlag);
        // In the first case Ts 2 gives italic and weight 700 gives bold, so the style is 3.
        // TsNinch 0x18 has both 0x02 (bold and italic) and 0x80 (strikeout) clear, so the mask is
        // 7 and strikeout is applied as off. With 0x1A just strikeout is open, hence mask 4.
        EXPECT_EQ(dxf.Font.Style, c.style);
        EXPECT_EQ(dxf.ApplyFont.StyleMask, c.styleMask);
        // An underline of 0x22 reads as 4. The unknown value 7 reads as 0, yet still counts as
        // applied because UlsNinch is 0.
        EXPECT_EQ(dxf.Font.Underline, c.underline);
        EXPECT_EQ(dxf.ApplyFont.Underline, c.applyUnderline);
        EXPECT_EQ(dxf.ApplyFont.Size, c.size);
        EXPECT_EQ(dxf.ApplyFont.Color, c.color);
        if (c.size) {
            EXPECT_EQ(dxf.Font.Size20, 240);
        }
        if (c.color) {
            // The stored index 10 is palette entry 3, as the stored palette starts at 8 and the
            // model counts from 1: 10 - 7 = 3.
            EXPECT_EQ(dxf.Font.Color, ExcelColorFromIndex(3));
        }
    }
}

TEST(DxfnBlock, AlignmentIndentAndProtection) {
    // An iIndent of 255 hands over to cIndent, so {255, 3} gives 3. From 0 to 250 iIndent itself
    // counts, and any other value, such as 251, 254, 256 or -1, gives 0 and not cIndent.
    struct Case {
        std::int32_t iIndent;
        int cIndent;
        int indent;
    } cases[] = {{255, 3, 3}, {7, 3, 7},  {300, 3, 0}, {250, 3, 250}, {251, 3, 0},
                 {0, 3, 0},   {-1, 3, 0}, {254, 3, 0}, {256, 3, 0}};
    for (const Case &c : cases) {
        // The alignment part has eight bytes: cIndent is the third and iIndent fills the last
        // four, with -1 going out as 0xFFFFFFFF.
        TCfWriter part;
        part.U8(0);
        part.U8(0);
        part.U8(static_cast<unsigned>(c.cIndent));
        part.U8(0);
        part.U32(static_cast<std::uint32_t>(c.iIndent));
        // Clearing bit 5 opens the indent and bit 27 announces the part, which makes the flags
        // 0x883FFFDF.
        const TDXFRecord dxf = Read(Block((AllNinch & ~(1u << 5)) | 1u << 27, 0, part.Data));
        // An indent out of range is still an applied one, with the value 0.
        EXPECT_TRUE(dxf.ApplyAlignment.Indent) << c.iIndent;
        EXPECT_EQ(dxf.Alignment.Indent, c.indent) << c.iIndent;
        // The part has bytes for the horizontal alignment too, but its header bit is still set, so
        // they must not be applied.
        EXPECT_FALSE(dxf.ApplyAlignment.Horizontal);
    }
    // Bits 8 and 9 are the "unchanged" bits of locked and hidden. The part is the 16-bit value 2:
    // bit 0 (locked) is off and bit 1 (hidden) is on.
    const TDXFRecord prot = Read(Block((AllNinch & ~(3u << 8)) | 1u << 30, 0, {2, 0}));
    EXPECT_FALSE(prot.Protection.Locked);
    EXPECT_TRUE(prot.Protection.Hidden);
    EXPECT_TRUE(prot.ApplyLocked);
    EXPECT_TRUE(prot.ApplyHidden);
}

TEST(DxfnBlock, NumberFormatsBuiltInAndUser) {
    TFormatRecordList formats;
    // With word 0 the part is two bytes and the second one is the built-in format's id. Bit 19
    // must be clear for the format to be applied.
    const TDXFRecord builtin = Read(Block((AllNinch & ~(1u << 19)) | 1u << 25, 0, {0, 10}), &formats);
    ASSERT_TRUE(builtin.NumberFormat);
    EXPECT_EQ(builtin.NumberFormat->FormatId, 10);
    EXPECT_EQ(builtin.NumberFormat->FormatString, DxfBuiltinFormatString(10));

    TCfWriter user;
    // The size counts itself: 2 bytes for this field, 3 for the string's length and flag byte, and
    // 7 one-byte characters, 12 in all.
    user.U16(2 + 3 + 7);
    user.String(u"0.0 \"k\"");
    const TDXFRecord custom = Read(Block((AllNinch & ~(1u << 19)) | 1u << 25, 1, user.Data), &formats);
    ASSERT_TRUE(custom.NumberFormat);
    EXPECT_EQ(custom.NumberFormat->FormatString, u"0.0 \"k\"");
    // A user format has no id in the block; it gets one from the format list, where user ids start
    // at 164.
    EXPECT_GE(custom.NumberFormat->FormatId, 164);
    EXPECT_EQ(formats.FormatIndexOf(u"0.0 \"k\""), custom.NumberFormat->FormatId);
    // ifmtNinch set: the part is read over and nothing is applied.
    EXPECT_FALSE(Read(Block(AllNinch | 1u << 25, 0, {0, 10}), &formats).NumberFormat);
}

// A format with font, borders and pattern but no number format. It mixes palette colours, which
// the block can hold exactly, with a theme colour and RGB colours, which need the extension.
TDXFRecord RichDxf() {
    TDXFRecord dxf;
    dxf.EnsureFont();
    dxf.Font.Size20 = 280;
    // Bold and strikeout are on; the mask of 7 below also applies italic, as off.
    dxf.Font.Style = 1 | 4;
    dxf.ApplyFont.Size = true;
    dxf.ApplyFont.StyleMask = 7;
    dxf.Font.Color = ExcelColorFromTheme(4, 0.4);
    dxf.ApplyFont.Color = true;
    dxf.Font.Underline = 2;
    dxf.ApplyFont.Underline = true;
    dxf.EnsureBorders();
    dxf.Borders.Left = {2, ExcelColorFromIndex(10)};
    dxf.Borders.Bottom = {5, ExcelColorFromRgbBytes(0x11, 0x22, 0x33)};
    dxf.ApplyBorders.Left = dxf.ApplyBorders.Bottom = true;
    dxf.Fill.Pattern = 4;
    dxf.Fill.FgColor = ExcelColorFromIndex(13);
    dxf.Fill.BgColor = ExcelColorFromRgbBytes(0xFF, 0xCC, 0x00);
    dxf.ApplyFill.Pattern = dxf.ApplyFill.FgColor = dxf.ApplyFill.BgColor = true;
    return dxf;
}

TEST(DxfnBlock, EveryPartWrittenIsReadBack) {
    const TDXFRecord dxf = RichDxf();
    TCondFmtContext file;
    // The second argument is false for the plain block and true for DXFN12, and the same choice
    // has to go to both the size and the write call.
    const TDxfnParts parts = ChooseDxfnParts(&dxf, false);
    EXPECT_TRUE(parts.Font && parts.Borders && parts.Pattern && !parts.NumberFormat);
    TCfWriter w;
    WriteDxfnBlock(file, &dxf, parts, w);
    EXPECT_EQ(static_cast<int>(w.Size()), DxfnSize(&dxf, parts));
    // Header 6, font 118, borders 8 and pattern 4 make 136 bytes.
    EXPECT_EQ(w.Size(), 6u + 118 + 8 + 4);
    const TDXFRecord back = Read(w.Data);
    EXPECT_EQ(back.Font.Size20, 280);
    EXPECT_EQ(back.Font.Style, 5);
    EXPECT_EQ(back.ApplyFont.StyleMask, 7);
    EXPECT_EQ(back.Font.Underline, 2);
    EXPECT_TRUE(back.ApplyFont.Color);
    EXPECT_EQ(back.Font.Color.ColorType, ctIndexed); // the nearest palette entry
    EXPECT_EQ(back.Borders.Left.Style, 2);
    // Palette colours must survive the block unchanged. The bottom border's RGB colour is compared
    // after the DXFN12 read instead.
    EXPECT_EQ(back.Borders.Left.Color, ExcelColorFromIndex(10));
    EXPECT_EQ(back.Borders.Bottom.Style, 5);
    EXPECT_TRUE(back.ApplyBorders.Left && back.ApplyBorders.Bottom && !back.ApplyBorders.Top);
    EXPECT_EQ(back.Fill.Pattern, 4);
    EXPECT_EQ(back.Fill.FgColor, ExcelColorFromIndex(13));

    // DXFN12 adds the full colours.
    TCfWriter w12;
    WriteDxfn12Block(file, &dxf, ChooseDxfnParts(&dxf, true), w12);
    EXPECT_EQ(static_cast<int>(w12.Size()), Dxfn12Size(&dxf, ChooseDxfnParts(&dxf, true)));
    TDXFRecord full;
    TCfReader r(w12.Data, 0, u"CF12");
    ReadDxfn12Block(nullptr, r, &full);
    EXPECT_EQ(r.Position(), w12.Size());
    EXPECT_EQ(full.Font.Color.ColorType, ctTheme);
    EXPECT_EQ(full.Font.Color.Value, 4u);
    // The extension keeps the tint as a 16-bit fraction, so a small rounding difference is
    // expected.
    EXPECT_NEAR(full.Font.Color.Tint, 0.4, 1e-4);
    EXPECT_EQ(full.Borders.Bottom.Color, ExcelColorFromRgbBytes(0x11, 0x22, 0x33));
    EXPECT_EQ(full.Fill.BgColor, ExcelColorFromRgbBytes(0xFF, 0xCC, 0x00));
    EXPECT_TRUE(TDXFRecord(full).Equals(&full));
}

TEST(DxfnBlock, GradientFillIsSolidInTheBlockAndWholeInTheExtension) {
    TDXFRecord dxf;
    auto stops = std::make_shared<std::vector<TGradientStop>>();
    stops->push_back(TGradientStop::Create(ExcelColorFromRgbBytes(0x20, 0x40, 0x60), 0));
    stops->push_back(TGradientStop::Create(ExcelColorFromRgbBytes(0xFF, 0xFF, 0xFF), 1));
    auto gradient = std::make_shared<TExcelLinearGradient>();
    gradient->SetRotationAngle(90);
    gradient->SetStops(stops);
    dxf.Fill.SetGradient(gradient);
    dxf.ApplyFill.Pattern = dxf.ApplyFill.FgColor = true;
    TCondFmtContext file;
    TCfWriter w;
    WriteDxfnBlock(file, &dxf, ChooseDxfnParts(&dxf, false), w);
    const TDXFRecord cf = Read(w.Data);
    EXPECT_EQ(cf.Fill.Pattern, psSolid);
    // The block has no gradient, so the first stop's colour stands in for it. The expected value
    // takes the same way through the file's palette, which keeps the test free of a fixed index.
    EXPECT_EQ(cf.Fill.FgColor,
              ColorFromIcv(file.Icv(ExcelColorFromRgbBytes(0x20, 0x40, 0x60), ackDefaultForeground)));

    TCfWriter w12;
    WriteDxfn12Block(file, &dxf, ChooseDxfnParts(&dxf, true), w12);
    TDXFRecord full;
    TCfReader r(w12.Data, 0, u"CF12");
    ReadDxfn12Block(nullptr, r, &full);
    ASSERT_EQ(full.Fill.Pattern, psGradient);
    // The fill holds its gradient by base pointer; the cast proves that a linear one came back
    // before its angle and stops are read.
    auto *linear = dynamic_cast<TExcelLinearGradient *>(full.Fill.Gradient.get());
    ASSERT_NE(linear, nullptr);
    EXPECT_EQ(linear->RotationAngle(), 90);
    ASSERT_EQ(linear->StopCount(), 2);
    EXPECT_EQ((*linear->GetStops())[0].Color, ExcelColorFromRgbBytes(0x20, 0x40, 0x60));
}

TEST(DxfnBlock, EmptyDxfn12TakesSixBytes) {
    TDXFRecord empty;
    TCondFmtContext file;
    TCfWriter w;
    WriteDxfn12Block(file, &empty, ChooseDxfnParts(&empty, true), w);
    EXPECT_EQ(w.Data, (TBytes{0, 0, 0, 0, 0, 0}));
    TBytes next = w.Data;
    // The extra byte shows that the reader takes all six bytes: had it stopped after the four-byte
    // length, the next byte would be 0 and not 0x5A.
    next.push_back(0x5A);
    TCfReader r(next, 0, u"CF12");
    TDXFRecord into;
    ReadDxfn12Block(nullptr, r, &into);
    EXPECT_EQ(r.U8(), 0x5A);
}

// The extension's indent property is taken from 0 to 250; a larger one leaves the indent as it was.
TEST(DxfnBlock, ExtensionIndentIsTakenUpTo250) {
    const struct {
        unsigned Stored;
        int Indent;
    } cases[] = {{0, 0}, {7, 7}, {250, 250}, {251, 0}, {0xFFFF, 0}};
    for (const auto &c : cases) {
        TCfWriter w;
        // The length leaves out its own four bytes: 6 for the block header, 8 for the extension
        // header and 6 for the one property make 20.
        w.U32(6 + 8 + 6);
        // All attributes are unchanged and there are no parts, so an indent can come from the
        // extension alone.
        w.Append(Block(AllNinch, 0, {}));
        // The last of the four words is the number of properties that follow.
        w.U16(0), w.U16(0xFFFF), w.U16(0), w.U16(1);
        // Property type 15 is the indent. Its size of 6 covers the type, the size and the value.
        w.U16(15), w.U16(6), w.U16(c.Stored);
        TCfReader r(w.Data, 0, u"CF12");
        TDXFRecord into;
        ReadDxfn12Block(nullptr, r, &into);
        // A refused indent must still be read over, or the reader would be left inside the record.
        EXPECT_EQ(r.Position(), w.Size());
        EXPECT_EQ(into.Alignment.Indent, c.Indent) << c.Stored;
    }
}

TEST(DxfnBlock, ShortBlocksAreRefusedNamingTheRecord) {
    const TBytes cases[] = {
        {1, 2, 3},                                   // header cut
        Block(AllNinch | 1u << 26, 0, TBytes(100)),  // font part cut
        Block(AllNinch | 1u << 25, 1, {40, 0, 1}),   // user format longer than the record
        Block(AllNinch | 1u << 25, 1, {1, 0, 0, 0}), // user format part shorter than its own size field
    };
    for (const TBytes &bytes : cases) {
        try {
            Read(bytes);
            // Reached just when the short block was accepted, since Read throws otherwise.
            ADD_FAILURE() << "no error";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
            EXPECT_NE(e.Message().find(u"CF"), std::u16string::npos);
        }
    }
    // A DXFN12 whose length runs past the record.
    TCfWriter w;
    // The length claims 500 bytes where 10 follow.
    w.U32(500);
    w.Zeros(10);
    TCfReader r(w.Data, 0, u"CF12");
    TDXFRecord dxf;
    EXPECT_THROW(ReadDxfn12Block(nullptr, r, &dxf), EZoduVerXlsAdapterException);
}

} // namespace
} // namespace sheet
