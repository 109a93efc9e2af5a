// Fonts, number formats, the palette, colour indexes and the XF checksum on their own.
#include <gtest/gtest.h>

#include <functional>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/values/Trace.h"
#include "sheet/workbook/formats/FontRecord.h"
#include "sheet/workbook/formats/FormatRecord.h"
#include "sheet/workbook/formats/PaletteRecord.h"
#include "sheet/workbook/formats/XFChecksum.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// Runs f and turns its outcome into a number: the code of an adapter exception, or -1 when f
// returns normally. An expected -1 therefore means the call went through. The message is filled in
// only on a throw, so a reused string keeps its earlier text. Exceptions of other types pass
// through and fail the test.
int AdapterCode(const std::function<void()> &f, std::u16string *message = nullptr) {
    try {
        f();
    } catch (const EZoduVerXlsAdapterException &e) {
        if (message)
            *message = e.Message();
        return e.ErrorCode();
    }
    return -1;
}

// Builds a font record body by hand, so that reading is tested against known bytes and not against
// the writer. The 16-bit fields go low byte first. After the 14 fixed bytes come the name's
// character count at byte 14, its option byte at 15 and the characters from 16; later tests rely
// on these offsets.
TBytes FontBody(std::uint16_t height, std::uint16_t options, std::uint16_t color, std::uint16_t weight,
                std::uint16_t script, std::uint8_t underline, const std::u16string &name) {
    TBytes b = {std::uint8_t(height), std::uint8_t(height >> 8), std::uint8_t(options), std::uint8_t(options >> 8),
                std::uint8_t(color),  std::uint8_t(color >> 8),  std::uint8_t(weight),  std::uint8_t(weight >> 8),
                std::uint8_t(script), std::uint8_t(script >> 8), underline,             2,
                128,                  0x5A};
    TExcelString s;
    s.Init(name, 1);
    TBytes n = s.ToBytes();
    b.insert(b.end(), n.begin(), n.end());
    return b;
}

// Sizes are in twentieths of a point, so the default of 200 is 10 points. The colour is automatic,
// which lets tests vary one property at a time.
TZvFont Font(const std::u16string &name, int size20 = 200, int style = 0, int underline = 0) {
    return TZvFont::Create(name, size20, TExcelColor::Automatic(), style, underline, 0, 0, fsNone);
}

} // namespace

TEST(FontRecords, BodiesReadAndWrittenBack) {
    // Italic, strike-out, shadow, option bit 0, red, weight 700, subscript, double accounting.
    TBytes body = FontBody(280, 0x2B, 10, 700, 2, 0x22, u"Courier New");
    auto font = TFontRecord::CreateFromBiff(FontRecordId, body);
    EXPECT_EQ(font->Name, u"Courier New");
    EXPECT_EQ(font->Size20, 280);
    // Bold comes from the weight 700 and subscript from the script value 2. The other three come
    // from option bits: 0x2B sets bits 1, 3 and 5, beside bit 0, which is kept apart in FlagBit0.
    EXPECT_EQ(font->Style, FontStyleBold | FontStyleItalic | FontStyleStrikeOut | FontStyleShadow | FontStyleSubscript);
    EXPECT_EQ(font->Underline, ulDoubleAccounting);
    // Colour values in the record start at 8 while ExcelColorFromIndex counts from 1, so 10
    // becomes index 3.
    EXPECT_EQ(font->Color(), ExcelColorFromIndex(3));
    EXPECT_EQ(font->FlagBit0, 1);
    EXPECT_EQ(font->Byte13, 0x5A);
    EXPECT_EQ(font->Family, 2);
    EXPECT_EQ(font->CharSet, 128);

    // Writing goes out with a four-byte header, id and length, which FullSize counts too. The body
    // compared below therefore starts at offset 4.
    TBiffBytesStream out;
    font->WriteBiff(out, nullptr, 0);
    ASSERT_EQ(out.Bytes.size(), static_cast<std::size_t>(font->FullSize()));
    EXPECT_EQ(ReadUInt16LE(out.Bytes, 0), FontRecordId);
    TBytes written(out.Bytes.begin() + 4, out.Bytes.end());
    // The same fixed part; the name always with 16-bit characters.
    EXPECT_EQ(TBytes(written.begin(), written.begin() + 14), TBytes(body.begin(), body.begin() + 14));
    EXPECT_EQ(written[15], 1);
    // Reading the written body again must give an equal font, even though its name may be stored
    // differently from the name in the first body.
    EXPECT_TRUE(TFontRecord::CreateFromBiff(FontRecordId, written)->SameFont(*font));
}

TEST(FontRecords, EdgeCasesOfWeightHeightAndUnderline) {
    // Bold needs exactly 700. The neighbours 699 and 701 guard against a comparison such as "at
    // least 700".
    for (int weight : {600, 699, 701, 800})
        EXPECT_EQ(TFontRecord::CreateFromBiff(FontRecordId, FontBody(200, 0, 8, weight, 0, 0, u"A"))->Style, 0)
            << weight;
    // Option bit 2 alone is no underline.
    EXPECT_EQ(TFontRecord::CreateFromBiff(FontRecordId, FontBody(200, 4, 8, 400, 0, 0, u"A"))->Underline, ulNone);
    // System colours read as the automatic colour they stand for; bit 15 ignored.
    EXPECT_EQ(TFontRecord::CreateFromBiff(FontRecordId, FontBody(200, 0, 0x7FFF, 400, 0, 0, u"A"))->Color(),
              TExcelColor::FromAutomatic(ackFont));
    // Without bit 15, 0x8040 is 0x40, or 64, the default foreground.
    EXPECT_EQ(TFontRecord::CreateFromBiff(FontRecordId, FontBody(200, 0, 0x8040, 400, 0, 0, u"A"))->Color(),
              TExcelColor::FromAutomatic(ackDefaultForeground));
    // 0x800C loses bit 15 and leaves 12, and 12 - 7 gives colour index 5.
    EXPECT_EQ(TFontRecord::CreateFromBiff(FontRecordId, FontBody(200, 0, 0x800C, 400, 0, 0, u"A"))->Color(),
              ExcelColorFromIndex(5));
    EXPECT_EQ(TFontRecord::CreateFromBiff(FontRecordId, FontBody(200, 0, 63, 400, 0, 0, u"A"))->Color(),
              ExcelColorFromIndex(56)); // the last palette entry, beside the first system colour

    // The written height is held between 20 and 8180, which is 1 to 409 points. So 10 and 19 rise
    // to 20, 8181 and 10000 fall to 8180, and both limits themselves are kept.
    struct Case {
        int Size20, Height;
    } cases[] = {{10, 20}, {19, 20}, {20, 20}, {10000, 8180}, {8181, 8180}, {8180, 8180}, {200, 200}};
    for (const auto &c : cases) {
        auto r = TFontRecord::CreateFromFont(Font(u"Arial", c.Size20));
        TBytes body = r->BiffBody(TPaletteColors(DefaultPalette()));
        EXPECT_EQ(ReadUInt16LE(body, 0), c.Height) << c.Size20;
        // The automatic font colour is written as 0x7FFF, the same value that reads back as
        // automatic above.
        EXPECT_EQ(ReadUInt16LE(body, 4), 0x7FFF);
    }
    auto underlined = TFontRecord::CreateFromFont(Font(u"Arial", 200, 0, ulSingle));
    TBytes body = underlined->BiffBody(TPaletteColors(DefaultPalette()));
    // The writer sets option bit 2 for an underlined font, though the reader takes the kind of
    // underline from byte 10 and gives no underline for the bit alone.
    EXPECT_EQ(ReadUInt16LE(body, 2) & 4, 4);
    EXPECT_EQ(body[10], 1);
}

TEST(FontRecords, DamagedBodiesAreRefusedNamingTheRecord) {
    std::u16string message;
    // Ten bytes do not even hold the 14 fixed ones. The message must give the record's name and
    // its real size.
    EXPECT_EQ(AdapterCode([] { TFontRecord::CreateFromBiff(FontRecordId, TBytes(10)); }, &message), 4);
    EXPECT_NE(message.find(u"FONT record of 10 bytes"), std::u16string::npos);
    TBytes body = FontBody(200, 0, 8, 400, 0, 0, u"Arial");
    body[14] = 200; // more characters than the body holds
    EXPECT_EQ(AdapterCode([&] { TFontRecord::CreateFromBiff(FontRecordId, body); }, &message), 4);
    // The count at byte 14 promises 200 characters but five follow. The error names byte 16, where
    // the characters begin, after the count and the option byte.
    EXPECT_NE(message.find(u"at byte 16"), std::u16string::npos);
}

TEST(FontLists, IndexFourIsSkippedAndFontsAreShared) {
    TFontRecordList fonts;
    for (int i = 0; i < 6; ++i)
        fonts.AddFont(TFontRecord::CreateFromFont(Font(u"F" + std::u16string(1, char16_t(u'0' + i)))));
    // Positions in the list are dense, while font indexes jump over 4. Positions 0 to 3 are their
    // own index and later ones add one, so position 5 has index 6.
    const int expected[] = {0, 1, 2, 3, 5, 6};
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(TFontRecordList::FontIndexOf(p), expected[p]);
    TZvFont f;
    // Index 4 belongs to no font and reads the first one, as an index far beyond the list does.
    fonts.GetFont(4, f);
    EXPECT_EQ(f.Name, u"F0");
    fonts.GetFont(99, f);
    EXPECT_EQ(f.Name, u"F0");
    // The last font's index equals the count; one past it and below zero read position 0.
    fonts.GetFont(6, f);
    EXPECT_EQ(f.Name, u"F5");
    fonts.GetFont(7, f);
    EXPECT_EQ(f.Name, u"F0");
    fonts.GetFont(-1, f);
    EXPECT_EQ(f.Name, u"F0");
    // Index 5 is position 4, so the fifth font is expected here and not the sixth.
    fonts.GetFont(5, f);
    EXPECT_EQ(f.Name, u"F4");

    EXPECT_EQ(fonts.AddOrFindFont(Font(u"F4")), 5);
    // Six fonts are stored, so the new one lands at position 6 and gets index 7. Asking again must
    // return 7 without growing the list.
    const int added = fonts.AddOrFindFont(Font(u"New"));
    EXPECT_EQ(added, 7);
    EXPECT_EQ(fonts.AddOrFindFont(Font(u"New")), 7);
    EXPECT_EQ(fonts.Count(), 7);
    // Names compare with case.
    EXPECT_EQ(fonts.AddOrFindFont(Font(u"new")), 8);

    // A font created with false as second argument is stored but not offered for sharing. It takes
    // position 8, index 9, and the equal font asked for next gets its own entry at position 9,
    // index 10.
    fonts.AddFont(TFontRecord::CreateFromFont(Font(u"Chart"), false));
    EXPECT_EQ(fonts.AddOrFindFont(Font(u"Chart")), 10);

    // A colour changed in place is no longer found under the old value.
    fonts.FontRecordAt(7)->SetColor(ExcelColorFromIndex(3));
    // The in-place change drops the lookup, since its entry for this font no longer matches.
    // FontRecordAt took index 7, the font "New", which is now red, so an automatic-coloured "New"
    // is added at position 10, index 11.
    EXPECT_FALSE(fonts.HasLookup());
    EXPECT_EQ(fonts.AddOrFindFont(Font(u"New")), 11);
}

TEST(FontLists, DeletingAFontKeepsLaterIndexesRight) {
    TFontRecordList fonts;
    for (const char16_t *name : {u"A", u"B", u"C"})
        fonts.AddOrFindFont(Font(name));
    // Removing A moves B to 0 and C to 1. A lookup that kept the old positions would still answer
    // 2 for C, and would find A although it is gone.
    fonts.DeleteRecord(0);
    EXPECT_EQ(fonts.AddOrFindFont(Font(u"C")), 1);
    EXPECT_EQ(fonts.AddOrFindFont(Font(u"A")), 2);
}

TEST(FontLists, SetAndTakeFonts) {
    TFontRecordList defaults, loaded;
    defaults.AddFont(TFontRecord::CreateFromFont(Font(u"Default")));
    for (const char16_t *name : {u"L0", u"L1", u"L2"})
        loaded.AddFont(TFontRecord::CreateFromFont(Font(name)));
    // The taken fonts replace those already in the list, so the count is 3 and not 4, and the
    // source is left empty.
    defaults.TakeFontsFrom(loaded);
    EXPECT_EQ(defaults.Count(), 3);
    EXPECT_EQ(loaded.Count(), 0);
    EXPECT_EQ(defaults.FontRecordAt(0)->Name, u"L0");
    defaults.SetFont(4, Font(u"Ignored"));
    defaults.SetFont(2, Font(u"Set"));
    EXPECT_EQ(defaults.FontRecordAt(2)->Name, u"Set");
    TFontRecordList empty;
    TZvFont f;
    // With no first font to fall back on, the caller gets the default font.
    empty.GetFont(0, f);
    EXPECT_EQ(f, TZvFont::InitDefault());
}

// Fixture that pins the culture settings in use, because the texts of built-in ids 14 and 22 are
// made from the current date and time patterns. Tests that compare those texts must run under it.
class NumberFormats : public ::testing::Test {
protected:
    void SetUp() override {
        TFormatSettingsRecord us;
        // A fatal failure here stops the test body from running, so no test goes on with settings
        // that were not filled.
        ASSERT_TRUE(TryCultureSettings(u"en-US", us));
        // Fixed patterns keep the expected strings independent of the culture data on the machine.
        us.ShortDateFormat = u"M/d/yyyy";
        us.ShortTimeFormat = u"h:mm tt";
        SetCurrentFormatSettings(u"en-US", us);
    }
    // The culture is set again after each test so that the pinned patterns do not carry over to
    // later ones.
    void TearDown() override { SetCurrentCulture(u""); }
};

TEST_F(NumberFormats, BuiltInStringsAndIds) {
    TFormatRecordList formats;
    EXPECT_EQ(formats.FormatString(5), u"");
    EXPECT_EQ(formats.FormatString(49), u"@");
    EXPECT_EQ(formats.FormatString(164), u"");
    // The short date pattern M/d/yyyy appears in lower case as a number format. Id 22 adds the
    // time, without the tt part of the pattern.
    EXPECT_EQ(formats.FormatString(14), u"m/d/yyyy");
    EXPECT_EQ(formats.FormatString(22), u"m/d/yyyy h:mm");
    // This table has its own numbering, separate from the ids of FormatString.
    EXPECT_EQ(DxfBuiltinFormatString(12), u"$#,##0.00_);[Red]\\$(#,##0.00\\)");
    EXPECT_EQ(DxfBuiltinFormatString(32), u"");
    EXPECT_EQ(formats.FormatIndexOf(u"0.00"), 2);
    EXPECT_EQ(formats.FormatIndexOf(u""), 0);
    // The search by text also knows the culture-dependent formats, so the current short date gives
    // 14 and no new record.
    EXPECT_EQ(formats.FormatIndexOf(u"m/d/yyyy"), 14);
    // None of the lookups so far has added a record, since each matched a built-in format.
    EXPECT_EQ(formats.Count(), 0);
    // An unknown text is added as a side effect of the lookup. Custom ids start at 164, and the
    // second call must find the same record.
    EXPECT_EQ(formats.FormatIndexOf(u"0.000"), 164);
    EXPECT_EQ(formats.FormatIndexOf(u"0.000"), 164);
    EXPECT_EQ(formats.FormatIndexOf(u"0.0000"), 165);
    // An explicit id leaves a gap from 166 to 199. The next free id follows the highest one,
    // giving 201, and the gap is not filled.
    formats.AddFormat(TFormatRecord::Create(u"[Blue]0", {}, false, 200));
    EXPECT_EQ(formats.FormatIndexOf(u"0.00000"), 201);

    // Adding at an id already in use replaces its text. The old text must also leave the lookup,
    // so "0.000" is then added anew as 202.
    formats.AddFormat(TFormatRecord::Create(u"replaced", {}, false, 164));
    EXPECT_EQ(formats.FormatString(164), u"replaced");
    EXPECT_EQ(formats.FormatIndexOf(u"0.000"), 202);

    // A built-in text has a small id of its own here. Custom formats are numbered from 233 by
    // their place among the records, so id 164 gives 233 and 165 gives 234. A text that is not
    // found gives 0.
    EXPECT_EQ(formats.PocketFormatId(u"0.00"), 1);
    EXPECT_EQ(formats.PocketFormatId(u"replaced"), 233);
    EXPECT_EQ(formats.PocketFormatId(u"0.0000"), 234);
    EXPECT_EQ(formats.PocketFormatId(u"unknown"), 0);
    EXPECT_EQ(formats.PocketFormatString(1), u"0.00");
    EXPECT_EQ(PocketBuiltinFormatString(36), u"# ??" u"?/???");
}

TEST_F(NumberFormats, LengthsIdsAndWriting) {
    const std::u16string longest(255, u'0');
    EXPECT_NO_THROW(TFormatRecord::Create(longest, {}, false, 164));
    std::u16string message;
    // 255 characters are accepted and 256 refused when the third argument is false. With true, as
    // below, the longer text is kept.
    EXPECT_EQ(AdapterCode([&] { TFormatRecord::Create(longest + u"0", {}, false, 164); }, &message), 81);
    EXPECT_NE(message.find(u"longer than 255"), std::u16string::npos);
    EXPECT_EQ(TFormatRecord::Create(longest + u"0", u"Sheet1", true, 164)->FormatString.size(), 256u);
    EXPECT_EQ(AdapterCode([] { TFormatRecord::Create(u"0", {}, false, -1); }), 82);

    TFormatRecordList formats;
    // These lookups are used for their side effect: they add the records with ids 164 and 165 that
    // are written next.
    formats.FormatIndexOf(u"0.000");
    formats.FormatIndexOf(u"\u65e5\u4ed8 yyyy");
    TBiffBytesStream out;
    formats.WriteBiff(out, nullptr);
    EXPECT_EQ(static_cast<std::int32_t>(out.Bytes.size()), formats.TotalSize());
    // id, count, compressed flag, characters; then a record with 16-bit characters.
    const TBytes first = {0x1E, 0x04, 10, 0, 164, 0, 5, 0, 0, '0', '.', '0', '0', '0'};
    ASSERT_GE(out.Bytes.size(), first.size());
    EXPECT_EQ(TBytes(out.Bytes.begin(), out.Bytes.begin() + 14), first);
    // The first record takes 14 bytes, a header of 4 and a body of 10. The second body starts
    // after another header, at 14 + 4 = 18.
    auto reread = TFormatRecord::CreateFromBiff8(std::span(out.Bytes).subspan(18));
    EXPECT_EQ(reread->FormatId, 165);
    EXPECT_EQ(reread->FormatString, u"\u65e5\u4ed8 yyyy");

    // The upper limit for ids is checked on writing and not on creation: 382 is written, while 383
    // can be created but fails with 82 when written.
    auto highest = TFormatRecord::Create(u"0", {}, false, 382);
    EXPECT_EQ(AdapterCode([&] { highest->WriteBiff(out, nullptr, 0); }), -1);
    auto tooHigh = TFormatRecord::Create(u"0", {}, false, 383);
    EXPECT_EQ(AdapterCode([&] { tooHigh->WriteBiff(out, nullptr, 0); }), 82);
    // The count says 9 characters and one follows, so the body is refused.
    EXPECT_EQ(AdapterCode([] { TFormatRecord::CreateFromBiff8(TBytes{164, 0, 9, 0, 0, '0'}); }), 4);
}

// A package may give a format any id: ids far apart cost nothing for the ids between them.
TEST_F(NumberFormats, FarApartIdsAreKeptWithoutTheIdsBetween) {
    TFormatRecordList formats;
    formats.AddFormat(TFormatRecord::Create(u"0.0", {}, false, 2000000000));
    formats.AddFormat(TFormatRecord::Create(u"0.00%", {}, false, 170));
    // Count is the highest id plus one and not the number of records, which is two here. A loop
    // over it would visit two billion ids.
    EXPECT_EQ(formats.Count(), 2000000001);
    EXPECT_EQ(formats.FirstCustomId(), 170);
    EXPECT_EQ(formats.FormatString(2000000000), u"0.0");
    EXPECT_EQ(formats.FormatString(1999999999), u"");
    // An id in a gap gives null, while one at or above Count throws, as the last check shows.
    EXPECT_EQ(formats.RecordAt(1000), nullptr);
    EXPECT_EQ(formats.FormatIndexOf(u"0.0"), 2000000000);
    // The record added first has the higher id and still comes second: the numbering follows the
    // ids, so 170 gives 233 and this one 234.
    EXPECT_EQ(formats.PocketFormatId(u"0.0"), 234);
    // Each record needs 4 bytes of header, 2 for the id and 3 for the string's count and flag,
    // plus 3 and 5 characters: 26 bytes in all.
    EXPECT_EQ(formats.TotalSize(), 2 * (4 + 2 + 3) + 3 + 5);
    EXPECT_THROW(formats.RecordAt(2000000001), Exception);
}

TEST(Palette, CompletedLoadedAndCompared) {
    // A palette body holds a two-byte count and four bytes for each colour. This one has 16
    // colours, and colour i has just its first byte set, to i + 1.
    TBytes sixteen(2 + 16 * 4);
    sixteen[0] = 16;
    for (int i = 0; i < 16; ++i)
        sixteen[2 + 4 * i] = static_cast<std::uint8_t>(i + 1);
    TPaletteRecord palette(PaletteRecordId, sixteen);
    // A shorter body is completed to the full size on loading. Entries from 16 on come from the
    // default palette.
    EXPECT_EQ(palette.DataLength(), PaletteBodySize);
    EXPECT_EQ(palette.PaletteColor(15), 16u);
    EXPECT_EQ(palette.PaletteColor(16), DefaultPalette().PaletteColor(16));
    EXPECT_EQ(palette.PaletteColor(55), 0x333333u);
    EXPECT_FALSE(palette.IsDefaultPalette());

    std::u16string message;
    // Valid entries are 0 to 55. Reading outside them gives error 31 and writing gives error 1, at
    // both ends.
    EXPECT_EQ(AdapterCode([&] { palette.PaletteColor(56); }, &message), 31);
    EXPECT_NE(message.find(u"Palette Color Index"), std::u16string::npos);
    EXPECT_EQ(AdapterCode([&] { palette.SetPaletteColor(56, 0); }), 1);
    EXPECT_EQ(AdapterCode([&] { palette.PaletteColor(-1); }), 31);
    EXPECT_EQ(AdapterCode([&] { palette.SetPaletteColor(-1, 0); }), 1);
    EXPECT_EQ(AdapterCode([&] { palette.SetPaletteColor(55, 0x00445566); }), -1);
    EXPECT_EQ(palette.PaletteColor(55), 0x445566u);

    TPaletteRecord copy(PaletteRecordId, DefaultPaletteBody());
    EXPECT_TRUE(copy.IsDefaultPalette());
    copy.SetPaletteColor(2, 0x00112233);
    EXPECT_FALSE(copy.IsDefaultPalette());
    EXPECT_TRUE(copy.PaletteHasColor(0x00112233));
    // Entries store red in the lowest byte, so 0x00112233 has red 0x33, green 0x22 and blue 0x11.
    EXPECT_EQ(copy.PaletteUIColor(2), TUIColor::FromRgb(0x33, 0x22, 0x11));
    // Entry 2 gets its default red back. The comparison goes by the colours present, so the
    // palette counts as default again after two changes.
    copy.SetPaletteColor(2, 0x000000FF);
    EXPECT_TRUE(copy.IsDefaultPalette());
    // #000080 stands at entries 10 and 24: it stays present until both have changed.
    TPaletteRecord twice(PaletteRecordId, DefaultPaletteBody());
    twice.SetPaletteColor(10, 0x00112233);
    EXPECT_TRUE(twice.PaletteHasColor(0x00800000));
    twice.SetPaletteColor(24, 0x00112233);
    EXPECT_FALSE(twice.PaletteHasColor(0x00800000));
    // Putting the default colour back counts as a change like the first one, so the count is 2
    // even though the content equals the default.
    EXPECT_EQ(copy.ChangeCount(), 2);

    const TLabColor red = RgbToLab(255, 0, 0);
    EXPECT_EQ(LabDistance(red, DefaultPalette().PaletteLabColor(2)), 0);
    const TLabColor pink = DefaultPalette().PaletteLabColor(21); // #FF8080
    // Pink must lie on the same side of both colour axes as red, which the positive products check
    // without fixing exact values.
    EXPECT_GT(red.A * pink.A, 0);
    EXPECT_GT(red.B * pink.B, 0);
    EXPECT_LT(LabDistance(red, pink), 100000);
    EXPECT_EQ(DefaultPalette().NearestColorIndex(TUIColor::FromRgb(250, 5, 5)), 2);
}

TEST(Palette, ColourIndexesOfRecords) {
    const TPaletteColors defaults(DefaultPalette());
    // Record values are the zero-based palette entry plus 8: red is entry 2 and gives 10. Index 5
    // counts from one, so it is entry 4 and gives 12.
    EXPECT_EQ(ExcelColorToBiffIndex(TExcelColor::FromArgb(0xFFFF0000), &defaults, ackFont), 10);
    EXPECT_EQ(ExcelColorToBiffIndex(ExcelColorFromIndex(5), &defaults, ackFont), 12);
    EXPECT_EQ(ExcelColorToBiffIndex(TExcelColor::Automatic(), &defaults, ackDefaultBackground), 65);
    TPaletteRecord palette(PaletteRecordId, DefaultPaletteBody());
    const TPaletteColors colors(palette);
    TBiffIndexCache cache;
    const TExcelColor grey = TExcelColor::FromArgb(0xFF123456);
    // The first call fills the cache with the nearest match in the default palette. Entry 40 then
    // becomes exactly this colour, stored with red lowest, so the answer must change to 40 + 8 =
    // 48. A cache that missed the palette change would return the earlier value, which is shown on
    // failure.
    const int before = ExcelColorToBiffIndexCached(grey, &colors, ackFont, cache);
    palette.SetPaletteColor(40, 0x00563412);
    EXPECT_EQ(ExcelColorToBiffIndexCached(grey, &colors, ackFont, cache), 48) << before;
}

TEST(XFChecksums, TableAndRecord) {
    TXFChecksum crc;
    crc.Add(TBytes{0x00});
    EXPECT_EQ(crc.Value(), 0u);
    // The checksum carries on from one Add to the next, so it is cleared to start again from zero.
    crc.Clear();
    crc.Add(TBytes{0x01});
    // Entry 1: 1 << 24 shifted eight times leaves 1 << 32, the carry folded in as 0xAF.
    EXPECT_EQ(crc.Value(), 0xAFu);
    TBytes body = XFCRCBody(21, 0xDEADBEEF);
    auto record = TXFCRCRecord::CreateFromBiff8(body);
    EXPECT_EQ(record->XFCount, 21);
    EXPECT_EQ(record->Crc, 0xDEADBEEFu);
    // The record is for reading only: it has no id of its own, and writing it throws.
    EXPECT_EQ(record->RecordId(), -1);
    TBiffBytesStream out;
    EXPECT_THROW(record->WriteBiff(out, nullptr, 0), EZoduVerException);
    EXPECT_EQ(AdapterCode([] { TXFCRCRecord::CreateFromBiff8(TBytes(19)); }), 4);
}
