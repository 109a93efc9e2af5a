// Drawing rich text: plain text, equality, and conversion to and from cell rich text.
#include <gtest/gtest.h>

#include <cmath>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/shapes/DrawingRichString.h"

using namespace sheet;

namespace {

TZvFont Font(const char16_t *name, int size20, int style = 0, int underline = 0) {
    return TZvFont::Create(name, size20, TExcelColor::FromArgb(0xFF000000), style, underline, 0, 0, 0);
}

// Colors resolve against the scheme of the same theme that GetTheme returns, so fonts and colors
// in a conversion come from one source.
class TFakeBook : public IRichTextWorkbook {
public:
    TZvFont GetDefaultFont() const override { return Font(u"Calibri", 220); }
    TThemePtr GetTheme() const override { return Theme; }
    TExcelColor DrawingColorToExcelColor(const TDrawingColor &c) const override {
        return TExcelColor::FromArgb(ResolveDrawingColor(c, &Theme->Elements()->ColorScheme()->GetColors()).Argb);
    }
    TDrawingColor ExcelColorToDrawingColor(const TExcelColor &c) const override {
        return TDrawingColor::FromRgb(c.Value);
    }
    TThemePtr Theme = CreateTheme();
};

std::u16string TextOfParagraph(const TDrawingRichString &v, int i) {
    return v.GetParagraph(i).PlainText();
}

} // namespace

TEST(DrawingRichString, TextAndEquality) {
    // FromText does not split at the newline: it stays inside one run of one paragraph.
    // FromRichString, tested further down, does split.
    TDrawingRichString one = TDrawingRichString::FromText(u"a\nb");
    EXPECT_EQ(one.ParagraphCount(), 1);
    EXPECT_EQ(one.GetParagraph(0).RunCount(), 1);
    TDrawingRichString three = TDrawingRichString::SetParagraphs(
        {TDrawingTextParagraph::CreateSingleRun(u"a", {}, {}), TDrawingTextParagraph({}, {}, {}),
         TDrawingTextParagraph::CreateSingleRun(u"b", {}, {})});
    // The empty paragraph in the middle still counts as a line, hence two newlines in a row.
    EXPECT_EQ(three.Text(), u"a\n\nb");
    EXPECT_EQ(TDrawingRichString().TextOf(), u"");
    EXPECT_TRUE(TDrawingRichString().IsNull());
    // Valid indexes are 0 to 2, and reading past them throws.
    EXPECT_THROW(three.GetParagraph(3), ERangeError);
    TDrawingTextProperties bold;
    bold.Attributes.Bold = true;
    TDrawingRichString formatted = TDrawingRichString::SetParagraphs(
        {TDrawingTextParagraph({TDrawingTextRun::Create(u"a", bold)}, {}, {}), TDrawingTextParagraph({}, {}, {}),
         TDrawingTextParagraph::CreateSingleRun(u"b", {}, bold)});
    // The bold properties differ, but they do not count for equality.
    EXPECT_TRUE(formatted.Equals(three));
    TDrawingRichString replaced = three.ReplaceParagraph(1, TDrawingTextParagraph::CreateSingleRun(u"x", {}, {}));
    EXPECT_EQ(replaced.Text(), u"a\nx\nb");
    // Replacing a paragraph that does not exist gives back the same text and does not throw,
    // unlike GetParagraph.
    EXPECT_EQ(three.ReplaceParagraph(9, {}).Text(), three.Text());
    EXPECT_FALSE(three.AnyParagraphHasPreservedXml());
    EXPECT_EQ(HAlignToDrawingAlignment(6), daCenter);
    EXPECT_EQ(HAlignToDrawingAlignment(4), daDistributed);
    // An alignment code without a counterpart falls back to left.
    EXPECT_EQ(HAlignToDrawingAlignment(99), daLeft);
}

TEST(DrawingRichString, FromCellRichText) {
    TRichString plain{u"a\nb", {}};
    TDrawingRichString two = FromRichString(plain, nullptr, 0);
    ASSERT_EQ(two.ParagraphCount(), 2);
    EXPECT_EQ(TextOfParagraph(two, 0), u"a");
    EXPECT_EQ(TextOfParagraph(two, 1), u"b");
    // Empty text still gives one paragraph. With alignment 0 it holds one run; with a real
    // alignment, as below, it has no run and just carries the alignment.
    EXPECT_EQ(FromRichString(TRichString{}, nullptr, 0).GetParagraph(0).RunCount(), 1);
    TDrawingRichString centered = FromRichString(TRichString{}, nullptr, daCenter);
    ASSERT_EQ(centered.ParagraphCount(), 1);
    EXPECT_EQ(centered.GetParagraph(0).RunCount(), 0);
    EXPECT_EQ(centered.GetParagraph(0).Properties.Alignment.Value(), daCenter);

    TZvFont a = Font(u"A", 200), b = Font(u"B", 240, 1), c = Font(u"C", 180, 2);
    // Offsets count the newline: in "ab\ncd" the c is character 3, so font B starts exactly with
    // the second paragraph.
    TRichString rich{u"ab\ncd", {{0, a}, {3, b}}};
    TDrawingRichString v = FromRichString(rich, nullptr, 0);
    ASSERT_EQ(v.ParagraphCount(), 2);
    EXPECT_EQ(TextOfParagraph(v, 0), u"ab");
    EXPECT_EQ(v.GetParagraph(0).GetRun(0).Properties.Latin.Value().Typeface, u"A");
    EXPECT_EQ(v.GetParagraph(1).GetRun(0).Properties.Latin.Value().Typeface, u"B");
    // The font at offset 2 covers nothing but the newline, so it becomes the end properties of the
    // first paragraph and adds no run.
    TRichString withEnd{u"ab\ncd", {{0, a}, {2, c}, {3, b}}};
    TDrawingRichString w = FromRichString(withEnd, nullptr, 0);
    EXPECT_EQ(w.GetParagraph(0).EndProperties.Latin.Value().Typeface, u"C");
    EXPECT_EQ(w.GetParagraph(0).RunCount(), 1);
    // One font spanning several lines has to be repeated in each paragraph, since a run cannot
    // cross a paragraph border.
    TRichString spanning{u"x\ny\nz", {{0, b}}};
    TDrawingRichString s = FromRichString(spanning, nullptr, 0);
    ASSERT_EQ(s.ParagraphCount(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(s.GetParagraph(i).RunCount(), 1);
        EXPECT_EQ(s.GetParagraph(i).GetRun(0).Properties.Latin.Value().Typeface, u"B");
    }
    TDrawingRichString noFont = FromRichString(TRichString{u"q", {}}, nullptr, 0);
    // Without a font or a template the run properties stay unset, so no formatting is made up.
    EXPECT_TRUE(noFont.GetParagraph(0).GetRun(0).Properties.IsDefault());
    // A template's first paragraph decides the paragraph properties (the alignment given is ignored),
    // the end properties and what runs without a font get.
    TDrawingTextProperties bold;
    bold.Attributes.Bold = true;
    TDrawingTextProperties italic;
    italic.Attributes.Italic = true;
    TDrawingRichString templ = TDrawingRichString::SetParagraphs(
        {TDrawingTextParagraph({TDrawingTextRun::Create(u"t", bold)},
                               TDrawingParagraphProperties::DefaultParagraphPropertiesAligned(daRight), italic)});
    TDrawingRichString fromTemplate = FromRichString(TRichString{u"q\nr", {}}, nullptr, templ, daCenter);
    ASSERT_EQ(fromTemplate.ParagraphCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TDrawingTextParagraph &para = fromTemplate.GetParagraph(i);
        EXPECT_EQ(para.Properties.Alignment.Value(), daRight);
        EXPECT_TRUE(para.GetRun(0).Properties.Attributes.Bold.Value());
    }
    EXPECT_TRUE(fromTemplate.GetParagraph(0).EndProperties.Attributes.Italic.Value());
    // The run closing the text has no font, so the last paragraph ends in the run default.
    EXPECT_TRUE(fromTemplate.GetParagraph(1).EndProperties.Attributes.Bold.Value());
    // Without runs, the template's end properties stand in for them.
    TDrawingRichString endOnly = TDrawingRichString::SetParagraphs(
        {TDrawingTextParagraph({}, TDrawingParagraphProperties::DefaultParagraphProperties(), italic)});
    EXPECT_TRUE(FromRichString(TRichString{u"q", {}}, nullptr, endOnly, 0)
                    .GetParagraph(0)
                    .GetRun(0)
                    .Properties.Attributes.Italic.Value());
    // Round trip: the drawing text gives back the same cell runs.
    TFakeBook book;
    // Joining the paragraphs puts the newline back, and with it the second run returns to offset
    // 3.
    TRichString back = ToRichString(v, &book, nullptr);
    EXPECT_EQ(back.Text, u"ab\ncd");
    ASSERT_EQ(back.RunCount(), 2);
    EXPECT_EQ(back.Runs[0].FirstChar, 0);
    EXPECT_EQ(back.Runs[0].Font.Name, u"A");
    EXPECT_EQ(back.Runs[0].Font.Size20, 200);
    EXPECT_EQ(back.Runs[1].FirstChar, 3);
    EXPECT_EQ(back.Runs[1].Font.Name, u"B");
    // Bit 1 of the style is bold, which came from font B.
    EXPECT_EQ(back.Runs[1].Font.Style & 1, 1);
}

TEST(DrawingRichString, ToCellRichTextAndFonts) {
    TDrawingRichString defaults =
        TDrawingRichString::SetParagraphs({TDrawingTextParagraph::CreateSingleRun(u"one", {}, {}),
                                           TDrawingTextParagraph::CreateSingleRun(u"two", {}, {})});
    TRichString rich = ToRichString(defaults, nullptr, nullptr);
    EXPECT_EQ(rich.Text, u"one\ntwo");
    // Text with default properties, no workbook and no shape font needs no runs at all.
    EXPECT_EQ(rich.RunCount(), 0);
    TDrawingTextProperties big;
    big.Attributes.Size = 1100;
    TDrawingRichString same = TDrawingRichString::SetParagraphs(
        {TDrawingTextParagraph({TDrawingTextRun::Create(u"a", big), TDrawingTextRun::Create(u"b", big)}, {}, {})});
    // Neighboring runs with equal properties become one. Size 1100 is divided by 5 to give 220,
    // and with no workbook the unset typeface becomes Tahoma.
    TRichString merged = ToRichString(same, nullptr, nullptr);
    ASSERT_EQ(merged.RunCount(), 1);
    EXPECT_EQ(merged.Runs[0].Font.Size20, 220);
    EXPECT_EQ(merged.Runs[0].Font.Name, u"Tahoma");
    // A shape font reference takes the theme's minor Latin font.
    TFakeBook book;
    TShapeFont minor(fsMinor, TDrawingColor::FromTheme(tcAccent2));
    TRichString themed = ToRichString(defaults, &book, &minor);
    ASSERT_GE(themed.RunCount(), 1);
    EXPECT_EQ(themed.Runs[0].Font.Name, u"Calibri");
    // The reference also brings its own color, accent 2, which is resolved through the theme.
    EXPECT_EQ(themed.Runs[0].Font.Color, TExcelColor::FromArgb(0xFFC0504D));

    TZvFont f = Font(u"X", 0);
    TDrawingTextProperties p;
    p.Attributes.Baseline = 0.3;
    ApplyTextProperties(p, nullptr, f);
    // The same font goes through all three calls, so the results build on each other: 0.3 sets bit
    // 8, -0.25 adds 16 while 8 stays, and 0.04, too close to zero to count, clears both.
    EXPECT_EQ(f.Style, 8);
    p.Attributes.Baseline = -0.25;
    ApplyTextProperties(p, nullptr, f);
    EXPECT_EQ(f.Style, 8 | 16);
    p.Attributes.Baseline = 0.04;
    ApplyTextProperties(p, nullptr, f);
    EXPECT_EQ(f.Style, 0);
    // "+mj-lt" is a placeholder for the theme's major Latin font, so the name comes from the theme
    // and the scheme is recorded. 34 is 0x22, which gives family 2.
    p.Latin = TThemeTextFont::Create(u"+mj-lt", u"", 34, 128);
    ApplyTextProperties(p, &book, f);
    EXPECT_EQ(f.Name, u"Cambria");
    EXPECT_EQ(f.Scheme, fsMajor);
    EXPECT_EQ(f.Family, 2);
    EXPECT_EQ(f.CharSet, 128);
    // The family sits in the high nibble, with pitch 0..2 in the low bits; anything else is no family.
    for (const auto &[pitchFamily, family] :
         {std::pair{15, 0}, {16, 1}, {18, 1}, {19, 0}, {48, 3}, {82, 5}, {83, 0}, {96, 0}}) {
        // For example, 82 is 0x52, family 5 with pitch 2. 83 has pitch 3 and 96 would be family 6,
        // so both give 0.
        p.Latin = TThemeTextFont::Create(u"Z", u"", pitchFamily, 1);
        ApplyTextProperties(p, nullptr, f);
        EXPECT_EQ(f.Family, family) << pitchFamily;
    }
    // Strike, underline and a baseline that is no number.
    TDrawingTextProperties q;
    q.Attributes.Strike = 2;    // "dblStrike"
    q.Attributes.Underline = 1; // "words"
    q.Attributes.Baseline = std::nan("");
    TZvFont g = Font(u"G", 200);
    ApplyTextProperties(q, nullptr, g);
    // A double strike sets the ordinary strike bit 4, and the baseline that is no number ends up
    // with bit 16, as a negative one does.
    EXPECT_EQ(g.Style, 4 | 16);
    EXPECT_EQ(g.Underline, 1);
    q.Attributes.Strike = 0;
    q.Attributes.Underline = 3; // "dbl"
    ApplyTextProperties(q, nullptr, g);
    // Strike 0 takes bit 4 away again, while the unchanged baseline keeps 16.
    EXPECT_EQ(g.Style, 16);
    // The two sides number underlines differently: drawing value 3 is 2 in a cell font.
    EXPECT_EQ(g.Underline, 2);

    // The way back sets the attributes explicitly, even those that are off, such as italic and
    // strike. Size 200 becomes 1000, style bit 8 becomes a baseline of 0.3, and cell underline 3
    // becomes 2.
    TDrawingTextProperties t = FontToTextProperties(Font(u"Y", 200, 1 | 8, 3), {}, nullptr);
    EXPECT_EQ(t.Attributes.Size.Value(), 1000);
    EXPECT_TRUE(t.Attributes.Bold.Value());
    EXPECT_FALSE(t.Attributes.Italic.Value());
    EXPECT_EQ(t.Attributes.Underline.Value(), 2);
    EXPECT_EQ(t.Attributes.Strike.Value(), 0);
    EXPECT_EQ(t.Attributes.Baseline.Value(), 0.3);
    TZvFont scheme = Font(u"Z", 200);
    scheme.Scheme = fsMinor;
    // A font tied to a scheme is written as the placeholder, so its own name Z is dropped and the
    // text keeps following the theme.
    EXPECT_EQ(FontToTextProperties(scheme, {}, nullptr).Latin.Value().Typeface, u"+mn-lt");
    // With no run to report, FirstChar is -1, which callers must check before using the font.
    EXPECT_EQ(FirstRunFont(defaults, nullptr, nullptr, EmptyChartFont()).FirstChar, -1);
    TRTFRun first = FirstRunFont(same, nullptr, nullptr, ChartFontFrom(Font(u"Base", 400)));
    EXPECT_EQ(first.FirstChar, 0);
    EXPECT_EQ(first.Font.Name, u"Base");
    // The base font fills in what the run leaves open, here the name; the run's own size of 1100
    // wins over the base size of 400.
    EXPECT_EQ(first.Font.Size20, 220);
}
