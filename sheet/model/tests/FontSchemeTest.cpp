// Theme fonts: script tables, the built-in scheme, "+mj-lt" references, shape fonts and chart fonts.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/drawingml/FontScheme.h"

using namespace sheet;

namespace {

// Stands in for a workbook and hands out pointers into its own scheme. They are valid only while
// the object lives and the font is not replaced. Any kind other than fsMajor gets the minor font.
class TFakeThemeWorkbook : public IWorkbookThemeFonts {
public:
    const TThemeFont *ThemeFont(int kind) const override {
        return kind == fsMajor ? &Scheme.MajorFont() : &Scheme.MinorFont();
    }
    TThemeFontScheme Scheme;
};

} // namespace

TEST(FontScheme, ReferencesResolveThroughTheWorkbookTheme) {
    TFakeThemeWorkbook book;
    // The prefix chooses between major and minor font, and the two letters after it choose the
    // typeface within that font.
    EXPECT_EQ(ResolveFontName(u"+mj-lt", &book), u"Cambria");
    EXPECT_EQ(ResolveFontName(u"+mn-lt", &book), u"Calibri");
    // The reference is valid, but the built-in font names no typeface for this selector, so the
    // answer is empty and not the reference text.
    EXPECT_EQ(ResolveFontName(u"+mn-ea", &book), u"");
    // Anything that is not an exact reference comes back unchanged, as an unknown selector or one
    // in capitals does. The caller cannot tell this from an ordinary font name.
    EXPECT_EQ(ResolveFontName(u"+mj-xx", &book), u"+mj-xx");
    EXPECT_EQ(ResolveFontName(u"+mj-LT", &book), u"+mj-LT");
    EXPECT_EQ(ResolveFontName(u"Arial", &book), u"Arial");
    EXPECT_EQ(ResolveFontName(u"+mj-", &book), u"+mj-"); // a prefix without a selector
    EXPECT_EQ(ResolveFontName(u"", &book), u"");
    // Without a workbook there is nothing to resolve against, and the reference is kept as text.
    EXPECT_EQ(ResolveFontName(u"+mj-lt", nullptr), u"+mj-lt");
    // The length has to match too: one letter too many or a missing selector gives null, not the
    // nearest match.
    EXPECT_TRUE(ResolveThemeTextFont(u"+mj-ltx", &book.Scheme.MajorFont()).IsNull());
    EXPECT_TRUE(ResolveThemeTextFont(u"+mj", &book.Scheme.MajorFont()).IsNull());
    EXPECT_EQ(ThemeFontReferenceKind(u"+mj-cs"), 2);
    // The result 0 means that the text is no reference; the prefix is case-sensitive as well.
    EXPECT_EQ(ThemeFontReferenceKind(u"+MJ-cs"), 0);
    EXPECT_THROW(NullableTThemeTextFont().Value(), Exception);
}

TEST(FontScheme, ScriptTables) {
    TThemeFont font;
    // Setting a script again replaces its typeface but keeps its place, so Jpan stays in front of
    // Hang.
    font.SetScriptFont(u"Jpan", u"A");
    font.SetScriptFont(u"Hang", u"B");
    font.SetScriptFont(u"Jpan", u"C");
    EXPECT_EQ(font.Scripts(), (std::vector<std::u16string>{u"Jpan", u"Hang"}));
    EXPECT_EQ(font.GetScriptFont(u"Jpan"), u"C");
    // An empty typeface removes the script from the table, and a script that is not there reads as
    // empty.
    font.SetScriptFont(u"Jpan", u"");
    EXPECT_EQ(font.Scripts(), (std::vector<std::u16string>{u"Hang"}));
    EXPECT_EQ(font.GetScriptFont(u"Jpan"), u"");
    TThemeFont other;
    other.SetScriptFont(u"Thai", u"T");
    other.SetScriptFont(u"Hang", u"B");
    font.SetScriptFont(u"Thai", u"T");
    EXPECT_TRUE(font.Equals(&other)); // order does not matter
    // The tables now hold Hang, Thai and Thai, Hang. As they are equal, the hash must not depend
    // on the order of insertion.
    EXPECT_EQ(font.GetHashCode(), other.GetHashCode());
    auto major = DefaultMajorFont();
    EXPECT_EQ(major->Scripts().size(), 30u);
    EXPECT_EQ(major->GetScriptFont(u"Jpan"), u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");
    EXPECT_EQ(major->GetScriptFont(u"Arab"), u"Times New Roman");
    EXPECT_EQ(DefaultMinorFont()->GetScriptFont(u"Khmr"), u"DaunPenh");
    EXPECT_TRUE(major->Clone()->Equals(major.get()));
}

TEST(FontScheme, DefaultScheme) {
    TThemeFontScheme scheme;
    EXPECT_FALSE(scheme.IsDefaultScheme()); // the built-in Latin fonts carry a panose
    // Builds a font with an empty panose for each of its three typefaces, as the default check
    // requires, and fills the script table from the given definitions.
    auto plain = [](const char16_t *latin, std::span<const TFontScriptDef> scripts) {
        auto font = std::make_unique<TThemeFont>(TThemeTextFont::Create(latin, u"", 0, 1),
                                                 TThemeTextFont::Create(u"", u"", 0, 1),
                                                 TThemeTextFont::Create(u"", u"", 0, 1));
        for (const auto &s : scripts)
            font->SetScriptFont(s.Script, s.Typeface);
        return font;
    };
    scheme.SetMajorFont(plain(u"Cambria", DefaultMajorScripts()));
    // Only the first three scripts are set, and the scheme still counts as default: scripts may be
    // missing, but those present must have the typeface of the built-in table.
    scheme.SetMinorFont(plain(u"Calibri", DefaultMinorScripts().first(3)));
    EXPECT_TRUE(scheme.IsDefaultScheme());
    // The name is part of the check and is compared with case. It is put back before the next
    // step, so that only the fonts can make that one fail.
    scheme.SetName(u"office");
    EXPECT_FALSE(scheme.IsDefaultScheme());
    scheme.SetName(u"Office");
    auto majorWrong = plain(u"Cambria", DefaultMajorScripts());
    majorWrong->SetScriptFont(u"Arab", u"Arial"); // the minor table's typeface
    scheme.SetMajorFont(std::move(majorWrong));
    EXPECT_FALSE(scheme.IsDefaultScheme());
    // The correct major font goes back in first, so the wrong minor font alone is responsible for
    // the next failure.
    scheme.SetMajorFont(plain(u"Cambria", DefaultMajorScripts()));
    auto wrong = plain(u"Calibri", DefaultMinorScripts());
    wrong->SetScriptFont(u"Arab", u"Times New Roman"); // the major table's typeface
    scheme.SetMinorFont(std::move(wrong));
    EXPECT_FALSE(scheme.IsDefaultScheme());
    // A null font is replaced by the built-in one, in the setter as in the constructor below, so
    // the reference that MajorFont returns has an object behind it.
    scheme.SetMajorFont(nullptr);
    EXPECT_EQ(scheme.MajorFont().Scripts().size(), 30u);
    TThemeFontSchemePtr clone = scheme.Clone();
    // Different addresses but equal content: the clone owns its own fonts.
    EXPECT_NE(&clone->MajorFont(), &scheme.MajorFont());
    EXPECT_TRUE(clone->MajorFont().Equals(&scheme.MajorFont()));
    TThemeFontScheme fromNulls(u"X", nullptr, nullptr);
    EXPECT_EQ(fromNulls.MinorFont().Latin.Typeface, u"Calibri");
}

TEST(FontScheme, ShapeAndChartFonts) {
    TShapeFontPtr a = CreateShapeFont(fsMinor, TDrawingColor::FromTheme(1));
    // The clone is changed afterwards, and the first font has to keep its scheme, which makes the
    // two differ.
    TShapeFontPtr b = a->Clone();
    EXPECT_TRUE(a->Equals(b.get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    b->SetFontScheme(fsMajor);
    EXPECT_FALSE(a->Equals(b.get()));
    EXPECT_EQ(DefaultChartFont().Font.Name, u"Arial");
    // The scale tells the chart fonts apart: 0 for the default, -1 for the empty one and 1.0 for
    // one made from a font.
    EXPECT_EQ(DefaultChartFont().Scale, 0);
    EXPECT_TRUE(ChartFontIsEmpty(EmptyChartFont()));
    EXPECT_EQ(EmptyChartFont().Scale, -1);
    TZvChartFont from = ChartFontFrom(TZvFont::InitDefault());
    EXPECT_EQ(from.Scale, 1.0);
    EXPECT_TRUE(ChartFontHasFont(CopyChartFont(from)));
    // A matching name is not enough to be plain: the two fonts differ only in the last argument,
    // and with 0 in place of 1 the check fails.
    EXPECT_TRUE(TThemeTextFont::Create(u"Calibri", u"", 0, 1).IsPlainTypeface(u"Calibri"));
    EXPECT_FALSE(TThemeTextFont::Create(u"Calibri", u"", 0, 0).IsPlainTypeface(u"Calibri"));
}
