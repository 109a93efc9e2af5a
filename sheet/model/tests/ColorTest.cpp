// Colours: Windows conversions, HSL and linear light, the DrawingML transforms, tint and names.
#include <gtest/gtest.h>

#include <cmath>

#include "TestText.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/DrawingColor.h"

using namespace sheet;

// Feeds known colours through the conversions, transforms and text forms and compares the results,
// mostly as TUIColor values, the type that HSL, linear light, drawing and HTML colours are all
// turned into. Drawing colours are resolved with a null theme, so their results depend on the
// colour and its transform list alone. Indexed, theme and automatic Excel colours are checked
// through their typed reads and through the binary indexes that carry them. Where a value is not
// valid, some calls raise and others return an empty colour, an empty name or 0, and the tests fix
// which one does what.
TEST(UIColor, WindowsConversions) {
    // A Windows colour holds red in its lowest byte, so 0x0000FF is red, while ARGB holds red
    // above green and blue.
    TUIColor red = TUIColor::FromWinColor(0x0000FF);
    EXPECT_EQ(red.Argb, 0xFFFF0000u);
    // 0x1FFFFFFF stands for the empty colour in both directions.
    EXPECT_TRUE(TUIColor::FromWinColor(0x1FFFFFFF).IsEmpty());
    EXPECT_EQ(TUIColor::Empty().ToWinColor(), 0x1FFFFFFFu);
    // Empty reads as white with alpha 0, so the alpha or IsEmpty must be checked before the colour
    // channels are used.
    EXPECT_EQ(TUIColor::Empty().ToArgb(), 0x00FFFFFFu);
    EXPECT_EQ(TUIColor::Empty().A(), 0);
    TUIColor c = TUIColor::FromArgb(255, 255, 0, 0);
    EXPECT_EQ(c.Argb, 0xFFFF0000u);
    EXPECT_EQ(c.ToWinColor(), 0x0000FFu);
    // With 0xFF in the top byte the low part is a system colour index, here 13, and not a colour.
    EXPECT_EQ(TUIColor::FromWinColor(0xFF00000D), TUIColor::FromRgb(0, 120, 215)); // highlight
    // Index 31 as a system colour, and a top byte of 0x7F, both give white rather than an error.
    EXPECT_EQ(TUIColor::FromWinColor(0xFF00001F), TUIColor::FromRgb(255, 255, 255));
    EXPECT_EQ(TUIColor::FromWinColor(0x7F000000), TUIColor::FromRgb(255, 255, 255));
    // The top byte is dropped and the first and third colour bytes trade places: 11 22 33 becomes
    // 33 22 11.
    EXPECT_EQ(SwapRedBlue(0x80112233), 0x00332211u);
    EXPECT_EQ(TUIColor::FromArgb(0x80, TUIColor::FromRgb(1, 2, 3)).Argb, 0x80010203u);
}

TEST(UIColor, DrawingSystemColors) {
    // 3dDkShadow, background and hotLight show the Windows colours of the same names.
    EXPECT_EQ(SystemColorToColor(1), TUIColor::FromRgb(105, 105, 105));
    EXPECT_EQ(SystemColorToColor(6), TUIColor::FromRgb(0, 0, 0));
    EXPECT_EQ(SystemColorToColor(17), TUIColor::FromRgb(0, 102, 204));
    EXPECT_EQ(SystemColorToColor(28), TUIColor::FromRgb(255, 255, 255)); // window
    EXPECT_EQ(SystemColorToColor(30), TUIColor::FromRgb(0, 0, 0));       // windowText
    EXPECT_EQ(SystemColorToColor(27), TUIColor::FromRgb(200, 200, 200)); // scrollBar
    // 0 and 31 lie just outside the list of 1 to 30 and give the empty colour; nothing is raised
    // here.
    EXPECT_TRUE(SystemColorToColor(0).IsEmpty());
    EXPECT_TRUE(SystemColorToColor(31).IsEmpty());
}

TEST(ColorMath, HslAndLinearLight) {
    THSLColor red = THSLColor::FromColor(TUIColor::FromRgb(255, 0, 0));
    EXPECT_DOUBLE_EQ(red.Hue, 0);
    EXPECT_DOUBLE_EQ(red.Saturation, 1);
    EXPECT_DOUBLE_EQ(red.Lightness, 0.5);
    // Hue is brought into one turn of the circle: -30 + 360 = 330, and two whole turns of 720 come
    // back to 0. NaN becomes 0 so that it cannot spread into later arithmetic.
    EXPECT_DOUBLE_EQ(THSLColor::Create(-30, 1, 0.5).Hue, 330);
    EXPECT_DOUBLE_EQ(THSLColor::Create(720, 1, 0.5).Hue, 0);
    EXPECT_DOUBLE_EQ(THSLColor::Create(std::nan(""), 1, 0.5).Hue, 0);
    // The colours must survive the trip through floating point and back to bytes unchanged,
    // including a grey, which has no hue of its own.
    for (TUIColor c : {TUIColor::FromRgb(79, 129, 189), TUIColor::FromRgb(247, 150, 70), TUIColor::FromRgb(12, 200, 99),
                       TUIColor::FromRgb(128, 128, 128)}) {
        THSLColor h = THSLColor::FromColor(c);
        EXPECT_EQ(THSLColor::Create(h.Hue, h.Saturation, h.Lightness).ToColor(), c);
        EXPECT_EQ(TScRGBColor::FromColor(c).ToColor(), c);
    }
    EXPECT_EQ(FractionToByte(0.5), 128); // 127.5 to even
    // Fractions below the range are held at 0, and NaN also gives 0.
    EXPECT_EQ(FractionToByte(-3), 0);
    EXPECT_EQ(FractionToByte(std::nan("")), 0);
    // A positive tint moves lightness towards 1: 0.5 * (1 - 0.5) + 0.5 = 0.75. A negative one
    // scales it down: 0.5 * (1 - 0.5) = 0.25.
    EXPECT_DOUBLE_EQ(ApplyTint(0.5, 0.5), 0.75);
    EXPECT_DOUBLE_EQ(ApplyTint(0.5, -0.5), 0.25);
    // TintBetween is the inverse of ApplyTint: going up, (0.75 - 0.5) / (1 - 0.5) = 0.5; going
    // down, 0.25 / 0.5 - 1 = -0.5.
    EXPECT_DOUBLE_EQ(TintBetween(0.5, 0.75), 0.5);
    EXPECT_DOUBLE_EQ(TintBetween(0.5, 0.25), -0.5);
    EXPECT_DOUBLE_EQ(TintBetween(0.4, 0.4), 0);
    // Tints and lightness are held to their ranges; a base next to nothing gives no tint.
    EXPECT_DOUBLE_EQ(ApplyTint(0.5, 2), 1);
    EXPECT_DOUBLE_EQ(ApplyTint(0.5, -2), 0);
    // The lightness is held to 1 before the tint applies, so the result is 1 * 0.5 and not 1.5 *
    // 0.5.
    EXPECT_DOUBLE_EQ(ApplyTint(1.5, -0.5), 0.5);
    EXPECT_DOUBLE_EQ(TintBetween(1, 0), -1);
    EXPECT_DOUBLE_EQ(TintBetween(0, 0.5), 0.5);
    // The base of 2 counts as 1, which gives 0.5 / 1 - 1 = -0.5.
    EXPECT_DOUBLE_EQ(TintBetween(2, 0.5), -0.5);
    // 5e-324 is the smallest positive double. Dividing by it as it stands would give a tint of -1
    // for two colours that are both black in practice.
    EXPECT_DOUBLE_EQ(TintBetween(5e-324, 0), 0);
    EXPECT_DOUBLE_EQ(HueSaturationDistance(10, 0.5, 10, 0.5), 0);
    EXPECT_GT(HueSaturationDistance(0, 1, 180, 1), HueSaturationDistance(0, 1, 30, 1));
}

TEST(ColorMath, Transforms) {
    TUIColor black = TUIColor::FromRgb(0, 0, 0), white = TUIColor::FromRgb(255, 255, 255);
    // Tint and shade work in linear light: half of full light is stored as 188 in sRGB, where
    // halving the byte itself would give 128.
    EXPECT_EQ(ApplyColorTransform({ctTint, 0.5}, black), TUIColor::FromRgb(188, 188, 188));
    EXPECT_EQ(ApplyColorTransform({ctInv, 0}, white), black);
    EXPECT_EQ(ApplyColorTransform({ctShade, 0.5}, white), TUIColor::FromRgb(188, 188, 188));
    // An unknown transform kind leaves the colour as it was.
    EXPECT_EQ(ApplyColorTransform({99, 1}, white), white);
    TUIColor red = TUIColor::FromRgb(255, 0, 0);
    // The complement turns the hue half a circle, from 0 to 180 degrees, which is cyan.
    EXPECT_EQ(ApplyColorTransform({ctComp, 0}, red), TUIColor::FromRgb(0, 255, 255));
    EXPECT_EQ(ApplyColorTransform({ctGray, 0}, red), TUIColor::FromRgb(128, 128, 128));
    // ctHue replaces the hue, while ctHueOff below adds to it.
    EXPECT_EQ(ApplyColorTransform({ctHue, 120}, red), TUIColor::FromRgb(0, 255, 0));
    // An offset turns round the colour circle: 300 + 90 is 30 degrees.
    TUIColor magenta = TUIColor::FromRgb(255, 0, 255);
    // The tolerance allows for the result being rounded to byte channels before its hue is read
    // back.
    EXPECT_NEAR(THSLColor::FromColor(ApplyColorTransform({ctHueOff, 90}, magenta)).Hue, 30, 0.5);
    // Red has lightness 0.5. Modulating by 0.5 gives 0.25, a dark red of 128; adding 0.5 gives 1,
    // which is white whatever the hue.
    EXPECT_EQ(ApplyColorTransform({ctLumMod, 0.5}, red), TUIColor::FromRgb(128, 0, 0));
    EXPECT_EQ(ApplyColorTransform({ctLumOff, 0.5}, red), white);
    // 0.5 * 255 is 127.5, which rounds to 128, or 0x80.
    EXPECT_EQ(ApplyColorTransform({ctAlpha, 0.5}, red).Argb, 0x80FF0000u);
    EXPECT_EQ(ApplyColorTransform({ctAlphaMod, 0.5}, red).A(), 128);
    // Alpha results are held to 0 to 1: 1 - 2 becomes 0, and 3 becomes fully opaque.
    EXPECT_EQ(ApplyColorTransform({ctAlphaOff, -2}, red).A(), 0);
    EXPECT_EQ(ApplyColorTransform({ctAlpha, 3}, red).A(), 255);
    EXPECT_EQ(ApplyColorTransform({ctRedMod, 0}, red), black);
    EXPECT_EQ(ApplyColorTransform({ctBlue, 1}, black), TUIColor::FromRgb(0, 0, 255));
    // The byte 188 is taken back to linear light, about 0.5, and that fraction is stored as 128.
    EXPECT_EQ(ApplyColorTransform({ctInvGamma, 0}, TUIColor::FromRgb(188, 188, 188)), TUIColor::FromRgb(128, 128, 128));
    // Transforms keep the alpha.
    TUIColor half = TUIColor::FromArgb(0x80, 255, 0, 0);
    EXPECT_EQ(ApplyColorTransform({ctShade, 0.5}, half).A(), 0x80);
}

TEST(ColorMath, NamesAndChecks) {
    // The valid theme numbers have gaps: -1, the placeholder, and 259 are accepted while 12 is
    // not, so a check of the two ends alone would not do.
    EXPECT_TRUE(IsValidThemeColor(-1));
    EXPECT_TRUE(IsValidThemeColor(259));
    EXPECT_FALSE(IsValidThemeColor(12));
    EXPECT_FALSE(IsValidSystemColor(31));
    EXPECT_TRUE(IsValidPresetColor(140));
    EXPECT_EQ(ColorTypeName(3), u"Indexed");
    // A number without a name gives an empty text and raises nothing, so callers have to expect
    // one.
    EXPECT_EQ(ColorTypeName(4), u"");
    EXPECT_EQ(DrawingColorTypeName(3), u"scRGB");
    EXPECT_EQ(ShapeTypeName(5), u"IsocelesTriangle");
    EXPECT_EQ(ShapeTypeName(202), u"TextBox");
    // Shape numbers are sparse: 203 and 1005 have no name although larger numbers do.
    EXPECT_EQ(ShapeTypeName(1005), u"");
    EXPECT_EQ(ShapeTypeName(1047), u"Trapezoid2007");
    EXPECT_EQ(ShapeTypeName(4095), u"Nil");
    EXPECT_EQ(ShapeTypeName(203), u"");
}

TEST(DrawingValues, ColorsStopsAndArrows) {
    try {
        // The message must show the parameter's name, the value given and the allowed range, and
        // it belongs to core error 5.
        TDrawingGradientStop::Create(TDrawingColor::FromRgb(0xFF000000), 1.5);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 5);
        EXPECT_EQ(e.Message(), u"Invalid value for parameter \"Position\": 1.5 is not on the range 0 - 1");
    }
    // Both ends of the range are allowed, and the next loop shows that even 1e-9 beyond them is
    // refused, with no tolerance for rounding.
    for (const double position : {0.0, 1.0})
        EXPECT_EQ(TDrawingGradientStop::Create(TDrawingColor::FromRgb(0xFF000000), position).Position, position);
    for (const double position : {-1e-9, 1 + 1e-9})
        EXPECT_THROW(TDrawingGradientStop::Create(TDrawingColor::FromRgb(0xFF000000), position), EZoduVerCoreException)
            << position;
    // Building a colour from an unknown system number raises, although SystemColorToColor answers
    // the same number with the empty colour.
    EXPECT_THROW(TDrawingColor::FromSystem(31), EZoduVerCoreException);
    TDrawingColor accent = TDrawingColor::FromRgb(0xFF4F81BD);
    TDrawingColor ph = TDrawingColor::WithTransforms(TDrawingColor::FromTheme(-1), {{ctShade, 0.5}});
    // The context's colour takes the placeholder's place and the context's transforms come first.
    // Order matters because transforms apply one after another, so tint then shade differs from
    // shade then tint.
    TDrawingColor based = ph.ResolvePlaceholder(TDrawingColor::WithTransforms(accent, {{ctTint, 0.9}}));
    ASSERT_EQ(based.TransformList.size(), 2u);
    EXPECT_EQ(based.TransformList[0].Kind, ctTint);
    EXPECT_EQ(based.TransformList[1].Kind, ctShade);
    // A colour that is not a placeholder ignores the context, even one that is itself a
    // placeholder.
    EXPECT_EQ(accent.ResolvePlaceholder(ph), accent);
    // Kinds order first, then transform lists (none before some), then the value.
    EXPECT_LT(TDrawingColor::CompareTo(TDrawingColor::FromRgb(0xFFFFFFFF), TDrawingColor::FromTheme(0)), 0);
    EXPECT_LT(TDrawingColor::CompareTo(accent, TDrawingColor::WithTransforms(accent, {{ctAlpha, 1}})), 0);
    EXPECT_GT(TDrawingColor::CompareTo(accent, TDrawingColor::FromRgb(0xFF000000)), 0);
    EXPECT_EQ(accent.GetHashCode(), TDrawingColor::FromRgb(0xFF4F81BD).GetHashCode());
    // With no theme at hand the empty colour still resolves, to something fully transparent.
    EXPECT_EQ(ResolveDrawingColor(TDrawingColor::EmptyColor(), nullptr).A(), 0);
    auto s1 = TDrawingGradientStop::Create(accent, 0.2), s2 = TDrawingGradientStop::Create(accent, 0.7);
    EXPECT_LT(TDrawingGradientStop::CompareTo(s1, s2), 0);
    EXPECT_EQ(s1.GetHashCode(), TDrawingGradientStop::Create(accent, 0.2).GetHashCode());
    EXPECT_TRUE(TLineArrow::Default() == TLineArrow::Create(0, 1, 1));
    // The second value decides before the third: 1 is below 2, although the third values are in
    // the opposite order.
    EXPECT_TRUE(TLineArrow::Create(0, 1, 1) < TLineArrow::Create(0, 2, 0));
    // FromLTRB takes edges, so the height is 6 - 2 = 4. Create takes width and height, so the
    // right edge is 1 + 3 = 4.
    EXPECT_EQ(TUIRectangle::FromLTRB(1, 2, 4, 6).Height, 4);
    EXPECT_EQ(TUIRectangle::Create(1, 2, 3, 4).Right(), 4);
}

#include "sheet/model/values/HtmlColors.h"

// Each type of colour made by the general constructor: the error it raises, else what its typed
// read gives, what it shows, and the fields it keeps.
TEST(DrawingColor, CreateFillsEveryFieldAndChecksItsOwnList) {
    // All rows pass this same HSL colour, linear colour and RGB value; the type alone decides
    // which of them shows. Hue 120 at lightness 0.25 is the green 0xFF008000 of the first row.
    const THSLColor hsl = THSLColor::Create(120, 1, 0.25);
    const TScRGBColor linear = TScRGBColor::Create(1, 0, 0);
    const std::vector<TColorTransform> half = {{ctAlpha, 0.5}};
    // One call of the constructor with what it must give. A theme, system or preset number matters
    // only for its own type, so 0 in an unused field must not raise.
    struct TCase {
        const char *Name;
        int Type, Theme, System, Preset;
        std::vector<TColorTransform> Transforms;
        int Error;           // core error, 0 for none
        std::uint32_t Shows; // ARGB with no theme
    } cases[] = {
        {"hsl", dcHSL, 0, 0, 0, {}, 0, 0xFF008000},
        {"preset", dcPreset, 0, 0, 139, {}, 0, 0xFFFFFF00},
        {"preset none", dcPreset, 0, 0, 0, {}, 166, 0},
        {"preset past the list", dcPreset, 0, 0, 141, {}, 166, 0},
        {"rgb with an unused preset and system of none", dcRGB, 0, 0, 0, half, 0, 0x80123456},
        {"scrgb", dcScRGB, 0, 0, 0, {}, 0, 0xFFFF0000},
        {"system", dcSystem, 0, 30, 0, {}, 0, 0},
        {"system none", dcSystem, 0, 0, 0, {}, 166, 0},
        {"system past the list", dcSystem, 0, 31, 0, {}, 166, 0},
        {"theme placeholder", dcTheme, -1, 0, 0, half, 0, 0x80000000},
    };
    for (const TCase &c : cases) {
        auto make = [&] {
            return TDrawingColor::Create(c.Type, hsl, linear, c.Transforms, c.Theme, c.System, c.Preset, 0xFF123456, 7);
        };
        // ADD_FAILURE records a missing exception and lets the loop go on to the other rows, where
        // FAIL would end the test.
        if (c.Error) {
            try {
                make();
                ADD_FAILURE() << c.Name;
            } catch (const EZoduVerCoreException &e) {
                EXPECT_EQ(e.ErrorCode(), c.Error) << c.Name;
                // Both lists raise the same error number, so the message is what tells which of
                // them refused the value.
                EXPECT_NE(e.Message().find(c.Type == dcPreset ? u"Preset" : u"System"), std::u16string::npos) << c.Name;
            }
            continue;
        }
        TDrawingColor color = make();
        EXPECT_EQ(color.Kind, c.Type) << c.Name;
        EXPECT_EQ(color.Transforms(), c.Transforms) << c.Name;
        // The companion value 7 must be kept for each type, also where it has no part in the
        // colour shown.
        EXPECT_EQ(color.RgbCompanion, 7) << c.Name;
        EXPECT_EQ(color.Theme, c.Theme) << c.Name;
        // The system row leaves its expected colour at 0 and is compared with the system colour
        // table instead.
        if (c.Type == dcSystem)
            EXPECT_EQ(ResolveDrawingColor(color, nullptr), SystemColorToColor(30)) << c.Name;
        else
            EXPECT_EQ(ResolveDrawingColor(color, nullptr).Argb, c.Shows) << c.Name;
    }
    // The short form must equal the general one with its unused fields at their defaults, opaque
    // black for the RGB value among them, since equality may look at them.
    EXPECT_EQ(TDrawingColor::FromSystem(30), TDrawingColor::Create(dcSystem, {}, {}, {}, 0, 30, 0, 0xFF000000, 0));
    EXPECT_EQ(DrawingColorSystem(TDrawingColor::FromSystem(7)), 7);
    EXPECT_EQ(DrawingColorTheme(TDrawingColor::FromTheme(4)), 4);
    // A typed read of another kind raises instead of returning a leftover field.
    EXPECT_THROW(DrawingColorPreset(TDrawingColor::FromTheme(4)), EZoduVerCoreException);
    // The list comes back as a copy.
    TDrawingColor tinted = TDrawingColor::WithTransforms(TDrawingColor::FromTheme(1), {{ctTint, 0.5}});
    std::vector<TColorTransform> copy = tinted.Transforms();
    copy.clear();
    EXPECT_EQ(tinted.Transforms().size(), 1u);
}

TEST(DrawingColor, PlaceholdersTakeTheContext) {
    const TDrawingColor context = TDrawingColor::WithTransforms(TDrawingColor::FromRgb(0xFF4F81BD), {{ctShade, 0.5}});
    const TDrawingColor lumMod = TDrawingColor::WithTransforms(TDrawingColor::FromTheme(-1), {{ctLumMod, 0.75}});
    // Only theme -1 takes the context; the theme, RGB and preset rows expect the colour they
    // started with.
    struct TCase {
        const char *Name;
        TDrawingColor Color, Expected;
    } cases[] = {
        {"placeholder without transforms", TDrawingColor::FromTheme(-1), context},
        {"placeholder with its own after the context's", lumMod,
         TDrawingColor::WithTransforms(TDrawingColor::FromRgb(0xFF4F81BD), {{ctShade, 0.5}, {ctLumMod, 0.75}})},
        {"theme colour", TDrawingColor::FromTheme(4), TDrawingColor::FromTheme(4)},
        {"rgb", TDrawingColor::FromRgb(0xFF010203), TDrawingColor::FromRgb(0xFF010203)},
        {"preset", TDrawingColor::FromPreset(8), TDrawingColor::FromPreset(8)},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.Color.ResolvePlaceholder(context), c.Expected) << c.Name;
}

// Three digits are doubled, so #fff is white. Other lengths are read in pairs from the left: #ff80
// gives FF, 80 and a missing pair of 00, a lone f gives 0F, and digits after the sixth are
// ignored. A wrong digit or an unknown name gives the empty colour. Names match in either case.
TEST(HtmlColors, TextToColour) {
    struct TCase {
        const char16_t *Text;
        std::uint32_t Argb; // 0: the empty colour
    } cases[] = {
        {u"#fff", 0xFFFFFFFF}, {u"#FF8000", 0xFFFF8000}, {u"#ff80", 0xFFFF8000},    {u"#f", 0xFF0F0000},
        {u"Teal", 0xFF008080}, {u"AQUA", 0xFF00FFFF},    {u"#12G456", 0},           {u"", 0},
        {u"orange", 0},        {u"#", 0xFF000000},       {u"#1234567", 0xFF123456},
    };
    for (const TCase &c : cases) {
        TUIColor color = HtmlColorToRgb(c.Text);
        // 0 can mark the empty colour because the black row is opaque and so holds 0xFF000000.
        if (c.Argb == 0)
            EXPECT_TRUE(color.IsEmpty()) << Utf16ToUtf8(c.Text);
        else
            EXPECT_EQ(color, TUIColor::FromArgb(c.Argb)) << Utf16ToUtf8(c.Text);
    }
}

TEST(HtmlColors, ColourToText) {
    EXPECT_EQ(RgbToHtmlColor(TUIColor::FromRgb(0, 128, 128)), u"teal");
    EXPECT_EQ(RgbToHtmlColor(TUIColor::FromRgb(0, 0, 0)), u"black");
    // Colours without a name are written in lower case with two digits per channel, so 0x0C keeps
    // its leading zero.
    EXPECT_EQ(RgbToHtmlColor(TUIColor::FromRgb(0xAB, 0x0C, 0xFF)), u"#ab0cff");
    EXPECT_EQ(RgbToHtmlColor(TUIColor::FromArgb(0x80FF0000)), u"#ff0000"); // not opaque: no name
    // The text carries no alpha and reading it gives an opaque colour, so only opaque colours can
    // make this round trip.
    for (std::uint32_t argb : {0xFF000000u, 0xFF123456u, 0xFFFFFFFFu, 0xFF00FF00u})
        EXPECT_EQ(HtmlColorToRgb(RgbToHtmlColor(TUIColor::FromArgb(argb))), TUIColor::FromArgb(argb));
}

#include "sheet/model/values/ExcelColor.h"

TEST(ExcelColor, ConstructionRules) {
    // A tint beyond -1 to 1 is held to the nearer end, while a theme number out of range raises.
    EXPECT_EQ(ExcelColorFromTheme(3, 1.5).Tint, 1);
    EXPECT_EQ(ExcelColorFromTheme(3, -3).Tint, -1);
    // The palette ends at 56. Larger numbers are taken as binary indexes after adding 7: 60
    // becomes 67, automatic kind 10, and 57 becomes 64, kind 1.
    TExcelColor c = ExcelColorFromIndex(60);
    EXPECT_EQ(c.ColorType, ctAutomatic);
    EXPECT_EQ(ExcelColorAutomaticKind(c), 10);
    EXPECT_EQ(ExcelColorAutomaticKind(ExcelColorFromIndex(57)), 1);
    EXPECT_EQ(ExcelColorAutomaticKind(ExcelColorFromIndex(0)), 0);
    EXPECT_EQ(ExcelColorIndex(ExcelColorFromIndex(12)), 12);
    // Kinds 0 and 8 share the index 32767, which reads back as 8, so kind 0 does not survive the
    // trip.
    EXPECT_EQ(BiffIndexOfAutomaticKind(0), 32767);
    EXPECT_EQ(BiffIndexOfAutomaticKind(8), 32767);
    EXPECT_EQ(AutomaticKindOfBiffIndex(32767), 8);
    EXPECT_EQ(AutomaticKindOfBiffIndex(127), 7);
    try {
        ExcelColorRgb(ExcelColorFromIndex(3));
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 164);
        EXPECT_NE(e.Message().find(u"\"TExcelColor.RGB\""), std::u16string::npos);
    }
    // -1 is refused here although IsValidThemeColor accepts it for drawing colours.
    EXPECT_THROW(ExcelColorFromTheme(-1), EZoduVerCoreException);
    EXPECT_THROW(ExcelColorFromTheme(40), EZoduVerCoreException);
}

// The automatic kinds and the binary indexes that carry them, both ways, and the palette's edges.
TEST(ExcelColor, AutomaticKindTableAndPaletteEdges) {
    // The position in the array is the automatic kind. Slot 0 only fills the place, and the loop
    // starts at 1 because index 32767 reads back as kind 8.
    const int indexes[21] = {32767, 64, 65, 77, 78, 79, 81, 127, 32767, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 80};
    for (int kind = 1; kind <= 20; ++kind) {
        EXPECT_EQ(BiffIndexOfAutomaticKind(kind), indexes[kind]) << kind;
        EXPECT_EQ(AutomaticKindOfBiffIndex(indexes[kind]), kind) << kind;
        const TExcelColor read = ExcelColorFromBiffIndex(static_cast<std::uint16_t>(indexes[kind]));
        EXPECT_EQ(read.ColorType, ctAutomatic) << kind;
        EXPECT_EQ(ExcelColorAutomaticKind(read), kind) << kind;
    }
    EXPECT_EQ(BiffIndexOfAutomaticKind(21), 32767);
    // These lie next to the edges of the used indexes, 64 to 81 and 127, and have no automatic
    // kind.
    for (int index : {63, 82, 126, 128, 0}) {
        EXPECT_EQ(AutomaticKindOfBiffIndex(index), 0) << index;
    }
    // Below 64 an index is a palette entry (index - 7), and the top bit is ignored.
    const TExcelColor last = ExcelColorFromBiffIndex(63);
    EXPECT_EQ(last.ColorType, ctIndexed);
    EXPECT_EQ(ExcelColorIndex(last), 56);
    // 0x8000 | 64 reads as 64, kind 1, and 0x8000 | 8 in the next line as palette entry 8 - 7 = 1.
    EXPECT_EQ(ExcelColorAutomaticKind(ExcelColorFromBiffIndex(0x8000 | 64)), 1);
    EXPECT_EQ(ExcelColorIndex(ExcelColorFromBiffIndex(0x8000 | 8)), 1);
    EXPECT_EQ(ExcelColorFromIndex(56).ColorType, ctIndexed);
    EXPECT_EQ(ExcelColorFromIndex(1).ColorType, ctIndexed);
    EXPECT_EQ(StandardPaletteRgb(1), 0x000000u);
    EXPECT_EQ(StandardPaletteRgb(2), 0xFFFFFFu);
    EXPECT_EQ(StandardPaletteRgb(56), 0x333333u);
    // Numbers outside 1 to 56 give 0, the same value as the black of entry 1, so the result alone
    // does not show a bad index.
    EXPECT_EQ(StandardPaletteRgb(57), 0u);
    EXPECT_EQ(StandardPaletteRgb(0), 0u);
}

TEST(ExcelColor, HeaderColourCodes) {
    std::u16string text = u"&K05+050x";
    // The position starts on the K and must end just after the code, here at 8 on the x. The two
    // digits are the theme, and the signed three digits are a tint in hundredths: +050 is 0.5.
    std::size_t p = 1;
    TExcelColor c = ParseHeaderColorCode(text, p);
    EXPECT_EQ(ExcelColorTheme(c), 5);
    EXPECT_DOUBLE_EQ(c.Tint, 0.5);
    EXPECT_EQ(p, 8u);
    text = u"&K05+050";
    p = 1;
    // With nothing after the theme code the result is the automatic colour, yet the position still
    // moves to the end, so a calling loop makes progress.
    EXPECT_EQ(ParseHeaderColorCode(text, p), TExcelColor::Automatic());
    EXPECT_EQ(p, text.size());
    text = u"&KFF8000 more";
    p = 1;
    // Six hex digits give an RGB colour, to which an opaque alpha is added.
    EXPECT_EQ(ExcelColorRgb(ParseHeaderColorCode(text, p)), 0xFFFF8000u);
}
