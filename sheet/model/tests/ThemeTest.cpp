// The theme colour scheme: defaults, checks, cloning, and theme colours resolved against the accents
// (the HSL arithmetic cross-checked with Python's colorsys).
#include <gtest/gtest.h>

#include <sstream>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/drawingml/Theme.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Runs f and turns the core exception it raises into its error code, so a test can compare plain
// numbers. When f returns normally the result is -1, which matches none of the codes expected
// below. Exceptions of other types are not caught here and fail the calling test.
int CoreErrorOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

} // namespace

TEST(ThemeColorScheme, DefaultsAndChecks) {
    TThemeColorSchemePtr scheme = CreateThemeColorScheme();
    EXPECT_TRUE(scheme->IsDefaultScheme());
    EXPECT_EQ(scheme->GetName(), u"Office");
    EXPECT_EQ(scheme->GetColor(0), TDrawingColor::FromSystem(28));
    EXPECT_EQ(scheme->GetColor(11), TDrawingColor::FromRgb(0xFF800080));
    EXPECT_EQ(ThemeColorElementName(tcFollowedHyperLink), u"folHlink");
    // The name is compared with its case: "office" is enough to lose the default state, and
    // writing "Office" back restores it.
    scheme->SetName(u"office");
    EXPECT_FALSE(scheme->IsDefaultScheme());
    scheme->SetName(u"Office");
    EXPECT_TRUE(scheme->IsDefaultScheme());
    // A full scheme has slots 0 to 11, so 12 and -1 are the nearest values outside each end.
    EXPECT_EQ(CoreErrorOf([&] { scheme->GetColor(12); }), 166);
    EXPECT_EQ(CoreErrorOf([&] { scheme->GetColor(-1); }), 166);
    // A scheme defines the theme colours, so a slot that itself refers to a theme colour is
    // refused with 169. The read that follows shows that the failed call left slot 4 at its
    // default.
    EXPECT_EQ(CoreErrorOf([&] { scheme->SetColor(4, TDrawingColor::FromTheme(5)); }), 169);
    EXPECT_EQ(scheme->GetColor(4), TDrawingColor::FromRgb(0xFF4F81BD));
    // The RGB value equals the default of slot 4 and just the alpha transform differs, so the
    // default test has to compare transforms as well as the base colour.
    scheme->SetColor(4, TDrawingColor::WithTransforms(TDrawingColor::FromRgb(0xFF4F81BD), {{ctAlpha, 0.5}}));
    EXPECT_FALSE(scheme->IsDefaultScheme());
    // The clone takes over the changed slot 4, but a later write to its slot 5 must not reach the
    // original.
    TThemeColorSchemePtr clone = scheme->Clone();
    EXPECT_EQ(clone->GetColor(4), scheme->GetColor(4));
    clone->SetColor(5, TDrawingColor::FromRgb(0xFF000000));
    EXPECT_EQ(scheme->GetColor(5), TDrawingColor::FromRgb(0xFFC0504D));
    scheme->ResetToDefault();
    EXPECT_TRUE(scheme->IsDefaultScheme());
    // SetColors replaces the whole list, so the highest valid slot drops from 11 to 2 and slot 5,
    // readable a moment ago, now raises 166.
    scheme->SetColors({DefaultThemeColor(0), DefaultThemeColor(1), DefaultThemeColor(2)});
    EXPECT_EQ(CoreErrorOf([&] { scheme->GetColor(5); }), 166);
    EXPECT_EQ(CoreErrorOf([&] { scheme->GetColor(3); }), 166); // one past the short list
    // The slot is checked before the colour kind; the last slot of a short list still works.
    EXPECT_EQ(CoreErrorOf([&] { scheme->SetColor(5, TDrawingColor::FromRgb(0xFF000000)); }), 166);
    // On a valid slot this theme colour would give 169, so getting 166 shows which check runs
    // first.
    EXPECT_EQ(CoreErrorOf([&] { scheme->SetColor(12, TDrawingColor::FromTheme(5)); }), 166);
    scheme->SetColor(2, TDrawingColor::FromRgb(0xFF010203));
    EXPECT_EQ(scheme->GetColor(2), TDrawingColor::FromRgb(0xFF010203));
    EXPECT_FALSE(scheme->IsDefaultScheme());
    // Unlike GetColor, the lookup of defaults answers an index past the end with the empty colour
    // instead of raising.
    EXPECT_EQ(DefaultThemeColor(12), TDrawingColor::EmptyColor());
    // Two nullable colours without a value are equal, and one without a value differs from one
    // that is set, even to black. Value() throws when nothing is set, so callers have to test for
    // that first.
    NullableTDrawingColor none, set = TDrawingColor::FromRgb(0xFF000000);
    EXPECT_TRUE(none == NullableTDrawingColor());
    EXPECT_FALSE(none == set);
    EXPECT_THROW(none.Value(), Exception);
}

TEST(ThemeColorScheme, ThemeColoursResolveAgainstTheAccents) {
    TThemeColorSchemePtr scheme = CreateThemeColorScheme();
    // The resolver receives the address of this list, so the list has to stay alive for all the
    // calls below.
    const auto &colors = scheme->GetColors();
    EXPECT_EQ(ResolveDrawingColor(TDrawingColor::FromTheme(tcLight1), &colors), TUIColor::FromRgb(255, 255, 255));
    EXPECT_EQ(ResolveDrawingColor(TDrawingColor::FromTheme(tcDark1), &colors), TUIColor::FromRgb(0, 0, 0));
    EXPECT_EQ(ResolveDrawingColor(TDrawingColor::FromTheme(tcAccent1), &colors), TUIColor::FromRgb(0x4F, 0x81, 0xBD));
    // A style template's placeholder takes the shape's theme colour, whose transforms come first.
    TDrawingColor placeholder = TDrawingColor::WithTransforms(TDrawingColor::FromTheme(-1), {{ctLumMod, 0.5}});
    TDrawingColor accent2 = TDrawingColor::FromTheme(tcAccent2);
    // The placeholder has theme index -1 and its own lumMod of 0.5. Resolving it must give the
    // same colour as accent 2 with that lumMod applied directly, so the transform has to survive
    // the substitution.
    TUIColor resolved = ResolveDrawingColor(placeholder.ResolvePlaceholder(accent2), &colors);
    EXPECT_EQ(resolved, ResolveDrawingColor(TDrawingColor::WithTransforms(accent2, {{ctLumMod, 0.5}}), &colors));

    // Prints one line for each accent slot (4 to 9) and each pair of factors: slot, lumMod, lumOff
    // and the expected channels. For 4F81BD with 0.75 and 0.0 the lightness falls from 134/255 to
    // 100.5/255, hue and saturation stay, and the line reads "4 0.75 0.0 55 96 146".
    const char *script = R"(
import colorsys
accents = [0x4F81BD, 0xC0504D, 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646]
for slot, rgb in enumerate(accents, start=4):
    r, g, b = ((rgb >> 16) & 255) / 255, ((rgb >> 8) & 255) / 255, (rgb & 255) / 255
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    for mod, off in ((0.75, 0.0), (0.5, 0.0), (0.6, 0.4), (0.2, 0.8)):
        l2 = min(1.0, max(0.0, l * mod + off))
        print(slot, mod, off, *(round(x * 255) for x in colorsys.hls_to_rgb(h, l2, s)))
)";
    std::string out;
    // A fatal assertion, because without the interpreter's output there is nothing to compare
    // with.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script}, &out), 0);
    std::istringstream lines(out);
    int slot, r, g, b, count = 0;
    double mod, off;
    // The loop ends at the first line that does not parse, so broken output would merely shorten
    // it; the count after the loop catches that.
    while (lines >> slot >> mod >> off >> r >> g >> b) {
        ++count;
        // Darker and lighter accents as Office writes them: lumMod, then lumOff.
        std::vector<TColorTransform> transforms = {{ctLumMod, mod}};
        // A zero offset is left out, so the darker accents are tested with lumMod as their single
        // transform.
        if (off != 0)
            transforms.push_back({ctLumOff, off});
        TUIColor c =
            ResolveDrawingColor(TDrawingColor::WithTransforms(TDrawingColor::FromTheme(slot), transforms), &colors);
        // One step of tolerance per channel absorbs different rounding in the two calculations.
        EXPECT_NEAR(c.R(), r, 1) << slot << " " << mod << " " << off;
        EXPECT_NEAR(c.G(), g, 1) << slot << " " << mod << " " << off;
        EXPECT_NEAR(c.B(), b, 1) << slot << " " << mod << " " << off;
    }
    // Six accents times four factor pairs. Without this check, empty output would pass.
    EXPECT_EQ(count, 24);
}

TEST(Theme, DefaultTestsAndIndependentClones) {
    TThemePtr theme = CreateTheme();
    EXPECT_EQ(theme->GetName(), u"Office Theme");
    EXPECT_TRUE(theme->IsDefaultTheme());
    theme->SetVersion(153222);
    EXPECT_FALSE(theme->IsDefaultTheme()); // the new font scheme fails its default test
    // Back at the default version the name plays no part: "Other" still counts as the default
    // theme.
    theme->SetVersion(DefaultThemeVersion);
    theme->SetName(u"Other");
    EXPECT_TRUE(theme->IsDefaultTheme());
    // A theme of the default version with its own colours is not taken for the built-in one.
    theme->Elements()->ColorScheme()->SetColor(tcAccent1, TDrawingColor::FromRgb(0xFF123456));
    EXPECT_FALSE(theme->IsDefaultTheme());
    TThemePtr styled = CreateTheme();
    for (int i = 0; i < 4; ++i)
        styled->Elements()->FormatScheme()->FillStyles().Add(DefaultFillStyle(i));
    EXPECT_FALSE(styled->IsDefaultTheme()); // nor one with styles of its own
    // At another version the name and all three schemes decide; plain default fonts pass their test.
    TThemePtr other = CreateTheme();
    other->SetVersion(153222);
    // Builds a font collection from a Latin typeface, two entries with empty typefaces and the
    // given script fonts. The script fonts are needed because the default test is run against the
    // complete default set.
    auto plain = [](const char16_t *latin, std::span<const TFontScriptDef> scripts) {
        auto font = std::make_unique<TThemeFont>(TThemeTextFont::Create(latin, u"", 0, 1),
                                                 TThemeTextFont::Create(u"", u"", 0, 1),
                                                 TThemeTextFont::Create(u"", u"", 0, 1));
        for (const auto &s : scripts)
            font->SetScriptFont(s.Script, s.Typeface);
        return font;
    };
    other->Elements()->FontScheme()->SetMajorFont(plain(u"Cambria", DefaultMajorScripts()));
    other->Elements()->FontScheme()->SetMinorFont(plain(u"Calibri", DefaultMinorScripts()));
    EXPECT_TRUE(other->IsDefaultTheme());
    // Each of the next two checks changes one thing. The theme name is put back before the format
    // scheme is renamed, so the second failure can come from the format scheme alone.
    other->SetName(u"office Theme");
    EXPECT_FALSE(other->IsDefaultTheme());
    other->SetName(u"Office Theme");
    other->Elements()->FormatScheme()->SetName(u"Other");
    EXPECT_FALSE(other->IsDefaultTheme());
    TThemePtr fresh = CreateTheme();
    // The clone has to be deep: its name, a colour and a fill style are changed, and the source
    // must show none of it.
    TThemePtr clone = fresh->Clone();
    clone->SetName(u"Changed");
    clone->Elements()->ColorScheme()->SetColor(tcAccent2, TDrawingColor::FromRgb(0xFF000000));
    clone->Elements()->FormatScheme()->FillStyles().Add(DefaultFillStyle(1));
    EXPECT_EQ(fresh->GetName(), u"Office Theme");
    EXPECT_TRUE(fresh->Elements()->ColorScheme()->IsDefaultScheme());
    EXPECT_EQ(fresh->Elements()->FormatScheme()->FillStyles().Count(), 0);
    // Pairs of file format number and expected theme version. Formats 1 and 2 share a version, and
    // -1 is the answer for numbers outside 1 to 5.
    const std::pair<int, int> versions[] = {{-1, -1},    {0, -1},     {1, 124226}, {2, 124226},
                                            {3, 153222}, {4, 164011}, {5, 166925}, {6, -1}};
    for (const auto &[format, version] : versions)
        EXPECT_EQ(ThemeVersionFor(format), version) << format;
}

TEST(Theme, FormatScheme) {
    TThemeFormatSchemePtr format = CreateThemeFormatScheme();
    EXPECT_TRUE(format->IsDefaultScheme());
    // A fourth fill style goes beyond the three standard ones, so the scheme stops being the
    // default.
    for (int i = 0; i < 4; ++i)
        format->FillStyles().Add(DefaultFillStyle(i));
    EXPECT_FALSE(format->IsDefaultScheme());
    format->Clear();
    // The three standard styles of each list still count as default; each list against its own set.
    for (int i = 0; i < 3; ++i) {
        format->FillStyles().Add(DefaultFillStyle(i));
        format->BackgroundFillStyles().Add(DefaultBackgroundFillStyle(i));
    }
    EXPECT_TRUE(format->IsDefaultScheme());
    format->SetName(u"office");
    EXPECT_FALSE(format->IsDefaultScheme());
    format->SetName(u"Office");
    format->FillStyles().Clear();
    format->FillStyles().Add(DefaultBackgroundFillStyle(1));
    EXPECT_FALSE(format->IsDefaultScheme());
    format->FillStyles().Clear();
    for (int i = 0; i < 4; ++i)
        format->FillStyles().Add(DefaultFillStyle(i));
    format->SetName(u"Mine");
    format->LineStyles().Add(DefaultLineStyle(0));
    format->EffectStyles().Add(std::make_unique<TEffectStyle>());
    TThemeFormatSchemePtr clone = format->Clone();
    EXPECT_EQ(clone->LineStyles().Count(), 1);
    // Different pointers show that the clone owns a copy of the line style instead of sharing the
    // object.
    EXPECT_NE(clone->LineStyles().GetItem(0).get(), format->LineStyles().GetItem(0).get());
    // Clear empties the four style lists but keeps the name, and the clone still has its four fill
    // styles afterwards.
    format->Clear();
    EXPECT_EQ(format->GetName(), u"Mine");
    EXPECT_EQ(format->FillStyles().Count(), 0);
    EXPECT_EQ(format->EffectStyles().Count(), 0);
    EXPECT_EQ(format->LineStyles().Count(), 0);
    EXPECT_EQ(format->BackgroundFillStyles().Count(), 0);
    EXPECT_EQ(clone->FillStyles().Count(), 4);
}
