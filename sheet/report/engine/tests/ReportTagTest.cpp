// The keyword tables: kinds by name without regard to case, tokens by number, format-part
// switches with their prefixes, and the band names of named ranges.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/report/engine/BandName.h"
#include "sheet/report/engine/ReportTag.h"

using namespace sheet;

TEST(ReportTag, TagKindsIgnoreCaseButNotBlanks) {
    const struct {
        const char16_t *Name;
        bool Found;
        int Kind;
    } cases[] = {{u"if", true, 5},   {u"If", true, 5},          {u"IF", true, 5},
                 {u" IF", false, 0}, {u"delete row", true, 13}, {u"DBVALUE", true, 43},
                 {u"//", true, 21},  {u"=", true, 9},           {u"Orders.Amount", false, 0}};
    for (const auto &c : cases) {
        TValueType kind = vtConst;
        EXPECT_EQ(ReportTag::TryGetTagKind(c.Name, kind), c.Found);
        if (c.Found) {
            EXPECT_EQ(kind, c.Kind);
        }
    }
}

TEST(ReportTag, TokensSharingATextKeepTheirOwnNumbers) {
    EXPECT_EQ(ReportTag::Token(5), u"");
    EXPECT_EQ(ReportTag::Token(7), u"_");
    EXPECT_EQ(ReportTag::Token(8), u"_");
    EXPECT_EQ(ReportTag::Token(49), u"_");
    EXPECT_EQ(ReportTag::Token(33), u"FIXED");
    EXPECT_EQ(ReportTag::Token(37), u"FIXED");
    EXPECT_EQ(ReportTag::Token(71), u"..ALIAS..");
    EXPECT_EQ(ReportTag::Token(72), u"");
    EXPECT_EQ(ReportTag::StrParamSep(), u';');
    EXPECT_THROW(ReportTag::Token(128), ERangeError);
}

TEST(ReportTag, ConfigWordsAndHints) {
    EXPECT_EQ(ReportTag::ConfigTagName(ctDistinct), u"DISTINCT");
    EXPECT_EQ(ReportTag::ConfigTagName(ctUserTable), u"USER TABLE");
    EXPECT_EQ(ReportTag::ConfigTagHint(ctRelationship), u"(Master->Detail)");
    EXPECT_EQ(ReportTag::ConfigTagHint(ctAt), u"");
    EXPECT_THROW(ReportTag::ConfigTagName(12), ERangeError);
}

TEST(ReportTag, FormatPartPrefixes) {
    TZvApplyFormat f;
    bool exterior = false;
    f.Font.Size = true;
    ReportTag::ParseApplyFormatPart(u"-font.size", u"def", f, exterior);
    EXPECT_FALSE(f.Font.Size);
    ReportTag::ParseApplyFormatPart(u"+BORDER", u"def", f, exterior);
    EXPECT_TRUE(f.Borders.Left && f.Borders.Right && f.Borders.Top && f.Borders.Bottom);
    f.Locked = true;
    ReportTag::ParseApplyFormatPart(u"-+LOCKED", u"def", f, exterior);
    EXPECT_FALSE(f.Locked);
    ReportTag::ParseApplyFormatPart(u"Border.Exterior", u"def", f, exterior);
    EXPECT_TRUE(exterior);
    try {
        ReportTag::ParseApplyFormatPart(u"+-LOCKED", u"MyFormat", f, exterior);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 138);
        EXPECT_NE(e.Message().find(u"\"-LOCKED\" in the format definition \"MyFormat\""), std::u16string::npos);
    }
}

// Band names: each marker pair gives its kind, FIXED takes a count of at most 8 digits.
TEST(BandName, KeepTogetherNamesAndTheirLevels) {
    const struct {
        const char16_t *Name;
        bool Keep, Rows;
        int Level;
    } cases[] = {
        {u"KEEPROWS_2_Orders", true, true, 2},
        {u"Sheet1!keeprows_1_", true, true, 1},
        {u"KeepColumns_12345678_x", true, false, 12345678},
        {u"KEEPROWS_123456789_x", false, true, 0},
        {u"KEEPROWS__x", false, true, 0},
        {u"KEEPROWS_1x_y", false, true, 0},
        {u"KEEPROWS_3", false, true, 0},
        {u"__Orders__", false, true, 0},
    };
    for (const auto &c : cases) {
        TKeepTogetherName keep;
        EXPECT_EQ(ParseKeepTogetherName(c.Name, keep), c.Keep) << Utf16ToUtf8(c.Name);
        if (!c.Keep)
            continue;
        EXPECT_EQ(keep.Rows, c.Rows) << Utf16ToUtf8(c.Name);
        EXPECT_EQ(keep.Level, c.Level) << Utf16ToUtf8(c.Name);
    }
}

TEST(BandName, MarkersOptionsAndFixedCounts) {
    const struct {
        const char16_t *Name;
        bool Band;
        int Kind;
        bool Whole, X;
        int Fixed;
    } cases[] = {
        {u"__Orders__", true, 2, true, false, 0},
        {u"_Orders_", true, 4, false, false, 0},
        {u"I_Orders_I", true, 5, false, false, 0},
        {u"II_Orders_II", true, 3, true, false, 0},
        {u"Sheet1!__Orders__X", true, 2, true, true, 0},
        {u"__Orders__FIXED", true, 0, true, false, 0},
        {u"II_Orders_IIFIXED", true, 1, true, false, 0},
        {u"__Orders__FIXED12345678", true, 2, true, false, 12345678},
        {u"__Orders__FIXED123456789", false, 0, false, false, 0},
        {u"__Orders__FIXED1x", false, 0, false, false, 0},
        {u"Orders", false, 0, false, false, 0},
        {u"_Orders_x", true, 4, false, true, 0},
        {u"I_Orders_IFIXED", true, 1, false, false, 0},
        {u"_Orders_FIXED2", true, 4, false, false, 2},
        {u"__Orders__ALIAS_2", true, 2, true, false, 0},
        {u"__Orders__..ALIAS..second", true, 2, true, false, 0},
        {u"_Orders_X..ALIAS..2", true, 4, false, true, 0},
        {u"_Orders_XX", false, 0, false, false, 0},
    };
    for (const auto &c : cases) {
        TBandName band;
        EXPECT_EQ(ParseBandName(c.Name, band), c.Band) << Utf16ToUtf8(c.Name);
        if (!c.Band)
            continue;
        EXPECT_EQ(band.TableName, u"Orders") << Utf16ToUtf8(c.Name);
        EXPECT_EQ(band.Kind, c.Kind) << Utf16ToUtf8(c.Name);
        EXPECT_EQ(band.WholeRowsOrColumns, c.Whole) << Utf16ToUtf8(c.Name);
        EXPECT_EQ(band.XOption, c.X) << Utf16ToUtf8(c.Name);
        EXPECT_EQ(band.FixedCount, c.Fixed) << Utf16ToUtf8(c.Name);
    }
}

namespace {

// The parts a format mask switches on, by name, in field order.
std::string PartsOn(const TZvApplyFormat &f, bool exterior) {
    std::string on;
    const std::pair<const char *, bool> parts[] = {
        {"Format", f.Format},
        {"HAlign", f.HAlignment},
        {"VAlign", f.VAlignment},
        {"Locked", f.Locked},
        {"Hidden", f.Hidden},
        {"Wrap", f.WrapText},
        {"Shrink", f.ShrinkToFit},
        {"Rotation", f.Rotation},
        {"Indent", f.Indent},
        {"Pattern", f.FillPattern.Pattern},
        {"Fg", f.FillPattern.FgColor},
        {"Bg", f.FillPattern.BgColor},
        {"Gradient", f.FillPattern.Gradient},
        {"FontName", f.Font.Name},
        {"FontSize", f.Font.Size},
        {"FontColor", f.Font.Color},
        {"FontStyle", f.Font.StyleAll()},
        {"Underline", f.Font.Underline},
        {"Left", f.Borders.Left},
        {"Right", f.Borders.Right},
        {"Top", f.Borders.Top},
        {"Bottom", f.Borders.Bottom},
        {"Exterior", exterior},
    };
    for (const auto &[name, value] : parts)
        if (value)
            on += (on.empty() ? "" : " ") + std::string(name);
    return on;
}

} // namespace

// Each format-part name switches its own parts and no others.
TEST(ReportTag, EachFormatPartNameSwitchesItsParts) {
    const std::pair<const char16_t *, const char *> cases[] = {
        {u"BORDER", "Left Right Top Bottom"},
        {u"BORDER.LEFT", "Left"},
        {u"BORDER.RIGHT", "Right"},
        {u"BORDER.TOP", "Top"},
        {u"BORDER.BOTTOM", "Bottom"},
        {u"BORDER.EXTERIOR", "Exterior"},
        {u"FONT", "FontName FontSize FontColor FontStyle Underline"},
        {u"FONT.FAMILY", "FontName"},
        {u"FONT.SIZE", "FontSize"},
        {u"FONT.COLOR", "FontColor"},
        {u"FONT.STYLE", "FontStyle"},
        {u"FONT.UNDERLINE", "Underline"},
        {u"NUMERICFORMAT", "Format"},
        {u"BACKGROUND", "Pattern Fg Bg Gradient"},
        {u"BACKGROUND.PATTERN", "Pattern"},
        {u"BACKGROUND.COLOR", "Fg Bg"},
        {u"TEXTALIGN", "HAlign VAlign"},
        {u"TEXTALIGN.HORIZ", "HAlign"},
        {u"TEXTALIGN.VERT", "VAlign"},
        {u"LOCKED", "Locked"},
        {u"HIDDEN", "Hidden"},
        {u"TEXTWRAP", "Wrap"},
        {u"SHRINKTOFIT", "Shrink"},
        {u"ROTATION", "Rotation"},
        {u"TEXTINDENT", "Indent"},
    };
    for (const auto &[name, parts] : cases) {
        TZvApplyFormat f;
        bool exterior = false;
        ReportTag::ParseApplyFormatPart(name, u"def", f, exterior);
        EXPECT_EQ(PartsOn(f, exterior), parts) << Utf16ToUtf8(name);
    }
    TZvApplyFormat all;
    bool exterior = false;
    ReportTag::ParseApplyFormatPart(u"all", u"def", all, exterior);
    EXPECT_EQ(PartsOn(all, exterior), "Format HAlign VAlign Locked Hidden Wrap Shrink Rotation Indent Pattern Fg Bg "
                                      "Gradient FontName FontSize FontColor FontStyle Underline Left Right Top Bottom");
}
