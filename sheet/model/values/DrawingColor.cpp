// DrawingML colour records, gradient stops and line ends.
#include "sheet/model/values/DrawingColor.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Builds colour records of six kinds, orders and hashes them, and turns them into displayable
// colours. A factory fills the field that matches Kind, and the comparison, hash and typed reads
// then look at that field alone, so leftovers in the others do no harm. To show a colour,
// ResolvePlaceholder first puts the context colour in place of a placeholder, then
// ResolveDrawingColor finds the base colour and runs the transform list over it. Binary colour
// indexes and the old palette are mapped to system and preset colours here too, and gradient stops
// and line ends build on the same compare and hash pattern.
TDrawingColor TDrawingColor::FromRgb(std::uint32_t argb) {
    TDrawingColor c;
    c.Kind = dcRGB;
    c.Rgb = argb;
    return c;
}

// The colour is rebuilt from its three channels, so any transparency of the input is dropped; a
// caller that needs it has to add a ctAlpha transform.
TDrawingColor TDrawingColor::FromUIColor(TUIColor color) {
    return FromRgb(TUIColor::FromRgb(color.R(), color.G(), color.B()).Argb);
}

TDrawingColor TDrawingColor::FromHsl(const THSLColor &hsl) {
    TDrawingColor c;
    c.Kind = dcHSL;
    c.Hsl = hsl;
    return c;
}

TDrawingColor TDrawingColor::FromScRgb(const TScRGBColor &s) {
    TDrawingColor c;
    c.Kind = dcScRGB;
    c.ScRgb = s;
    return c;
}

// Only preset and system numbers are checked. The kind, the theme number and the transforms are
// stored as given, which is what lets FromTheme(-1) build the placeholder.
TDrawingColor TDrawingColor::Create(int colorType, const THSLColor &hsl, const TScRGBColor &scRgb,
                                    std::vector<TColorTransform> transforms, int theme, int systemColor, int preset,
                                    std::uint32_t rgb, int rgbCompanion) {
    // "None" (0) is refused only where it would be the colour itself.
    if (colorType == dcPreset && (preset == 0 || !IsValidPresetColor(preset)))
        RaiseCoreError(166, {u"Preset"});
    if (colorType == dcSystem && (systemColor == 0 || !IsValidSystemColor(systemColor)))
        RaiseCoreError(166, {u"System"});
    TDrawingColor c;
    c.Kind = colorType;
    c.Hsl = hsl;
    c.Rgb = rgb;
    c.RgbCompanion = rgbCompanion;
    c.ScRgb = scRgb;
    c.Preset = preset;
    c.System = systemColor;
    c.Theme = theme;
    c.TransformList = std::move(transforms);
    return c;
}

TDrawingColor TDrawingColor::FromPreset(int preset) {
    return Create(dcPreset, {}, {}, {}, 0, 0, preset, 0xFF000000, 0);
}

TDrawingColor TDrawingColor::FromSystem(int systemColor) {
    return Create(dcSystem, {}, {}, {}, 0, systemColor, 0, 0xFF000000, 0);
}

TDrawingColor TDrawingColor::FromTheme(int theme) {
    return Create(dcTheme, {}, {}, {}, theme, 0, 0, 0xFF000000, 0);
}

// The new list replaces the old one and is not appended to it, so an empty list strips the
// transforms from a colour that has some.
TDrawingColor TDrawingColor::WithTransforms(const TDrawingColor &color, std::vector<TColorTransform> transforms) {
    if (transforms.empty() && color.TransformList.empty())
        return color;
    TDrawingColor c = color;
    c.TransformList = std::move(transforms);
    return c;
}

// The transparency sits in the transform list and not in Rgb. The result is therefore unequal to
// plain black 0xFF000000 and sorts after it, because a colour without transforms comes first.
TDrawingColor TDrawingColor::EmptyColor() {
    return WithTransforms(FromRgb(0xFF000000), {TColorTransform::Create(ctAlpha, 0)});
}

int TDrawingColor::CompareTo(const TDrawingColor &a, const TDrawingColor &b) {
    if (int c = CompareInt(a.Kind, b.Kind))
        return c;
    if (a.TransformList.empty() != b.TransformList.empty())
        return a.TransformList.empty() ? -1 : 1;
    if (int c = CompareInt(static_cast<int>(a.TransformList.size()), static_cast<int>(b.TransformList.size())))
        return c;
    // Both lists have the same length by now, so one index serves for both.
    for (std::size_t i = 0; i < a.TransformList.size(); ++i)
        if (int c = a.TransformList[i].CompareTo(b.TransformList[i]))
            return c;
    switch (a.Kind) {
    case dcHSL:
        return a.Hsl.CompareTo(b.Hsl);
    case dcRGB:
        return CompareInt(a.Rgb, b.Rgb);
    case dcScRGB:
        return a.ScRgb.CompareTo(b.ScRgb);
    case dcPreset:
        return CompareInt(a.Preset, b.Preset);
    case dcSystem:
        return CompareInt(a.System, b.System);
    case dcTheme:
        return CompareInt(a.Theme, b.Theme);
    // Two colours of the same unknown kind count as equal once their transforms match, as there is
    // no field to compare.
    default:
        return 0;
    }
}

// The transforms are left out, so black and EmptyColor share a hash and only CompareTo tells them
// apart. Equal colours still hash alike; a field that CompareTo ignores, such as RgbCompanion,
// must not be added here.
int TDrawingColor::GetHashCode() const {
    int valueHash;
    switch (Kind) {
    case dcHSL:
        valueHash = Hsl.GetHashCode();
        break;
    case dcRGB:
        // Rgb is unsigned, so widening keeps it positive: 0xFF000000 enters the hash as
        // 4278190080.
        valueHash = HashInt64(static_cast<std::int64_t>(Rgb));
        break;
    case dcScRGB:
        valueHash = ScRgb.GetHashCode();
        break;
    case dcPreset:
        valueHash = Preset;
        break;
    case dcSystem:
        valueHash = System;
        break;
    case dcTheme:
        valueHash = Theme;
        break;
    default:
        valueHash = 0;
    }
    return HashArguments({Kind, valueHash});
}

TDrawingColor TDrawingColor::ResolvePlaceholder(const TDrawingColor &context) const {
    if (!IsPlaceholder())
        return *this;
    // Starting from a copy of the context keeps its kind, value and transforms. A context of theme
    // 4 with ctLumMod 0.75 and a placeholder with ctTint 0.5 give theme 4 with ctLumMod, then
    // ctTint. If the context is a placeholder itself, the result still is one.
    TDrawingColor result = context;
    result.TransformList.insert(result.TransformList.end(), TransformList.begin(), TransformList.end());
    return result;
}

// Works in two stages: the switch finds the base colour from the field of the kind, then the loop
// applies the transforms. A placeholder that was not resolved beforehand comes out as black with
// its transforms applied.
TUIColor ResolveDrawingColor(const TDrawingColor &color, const std::vector<TDrawingColor> *schemeColors) {
    TUIColor base;
    switch (color.Kind) {
    case dcHSL:
        // ToColor reads only the stored bytes, so the record goes through Create again to compute
        // them from hue, saturation and lightness, which may have been set without them.
        base = THSLColor::Create(color.Hsl.Hue, color.Hsl.Saturation, color.Hsl.Lightness).ToColor();
        break;
    case dcRGB:
        // The alpha of Rgb is kept here, while the black fallbacks below are built from three
        // channels only.
        base = TUIColor::FromArgb(color.Rgb);
        break;
    case dcScRGB:
        base = color.ScRgb.ToColor();
        break;
    case dcPreset:
        base = PresetColorToRgb(color.Preset);
        break;
    case dcSystem:
        base = SystemColorToColor(color.System);
        break;
    // The slot is resolved with its own transforms inside the recursive call, and those of this
    // colour follow in the loop below. Without a scheme, with a number outside it (-1 included) or
    // with a slot that is itself a theme colour, the base is black.
    case dcTheme:
        // A slot never refers to another slot, so one level of lookup is enough.
        if (schemeColors && color.Theme >= 0 && color.Theme < static_cast<int>(schemeColors->size()) &&
            (*schemeColors)[color.Theme].Kind != dcTheme)
            base = ResolveDrawingColor((*schemeColors)[color.Theme], nullptr);
        else
            base = TUIColor::FromRgb(0, 0, 0);
        break;
    default:
        base = TUIColor::FromRgb(0, 0, 0);
    }
    // Each transform works on the result of the one before, so changing the order of the list can
    // change the colour.
    for (const TColorTransform &t : color.TransformList)
        base = ApplyColorTransform(t, base);
    return base;
}

namespace {

// The position is the preset number minus one, so entries must not be moved or dropped. Some
// values occur twice, for example presets 3 and 21, so a search by value cannot tell which preset
// was meant.
constexpr std::uint32_t PresetColors[140] = {
    0xFFF0F8FF, 0xFFFAEBD7, 0xFF00FFFF, 0xFF7FFFD4, 0xFFF0FFFF, 0xFFF5F5DC,
    0xFFFFE4C4, 0xFF000000, 0xFFFFEBCD, 0xFF0000FF, 0xFF8A2BE2, 0xFFA52A2A,
    0xFFDEB887, 0xFF5F9EA0, 0xFF7FFF00, 0xFFD2691E, 0xFFFF7F50, 0xFF6495ED,
    0xFFFFF8DC, 0xFFDC143C, 0xFF00FFFF, 0xFFFF1493, 0xFF00BFFF, 0xFF696969,
    0xFF00008B, 0xFF008B8B, 0xFFB8860B, 0xFFA9A9A9, 0xFF006400, 0xFFBDB76B,
    0xFF8B008B, 0xFF556B2F, 0xFFFF8C00, 0xFF9932CC, 0xFF8B0000, 0xFFE9967A,
    0xFF8FBC8F, 0xFF483D8B, 0xFF2F4F4F, 0xFF00CED1, 0xFF9400D3, 0xFF1E90FF,
    0xFFB22222, 0xFFFFFAF0, 0xFF228B22, 0xFFFF00FF, 0xFFDCDCDC, 0xFFF8F8FF,
    0xFFFFD700, 0xFFDAA520, 0xFF808080, 0xFF008000, 0xFFADFF2F, 0xFFF0FFF0,
    0xFFFF69B4, 0xFFCD5C5C, 0xFF4B0082, 0xFFFFFFF0, 0xFFF0E68C, 0xFFE6E6FA,
    0xFFFFF0F5, 0xFF7CFC00, 0xFFFFFACD, 0xFF00FF00, 0xFF32CD32, 0xFFFAF0E6,
    0xFFADD8E6, 0xFFF08080, 0xFFE0FFFF, 0xFFFAFAD2, 0xFFD3D3D3, 0xFF90EE90,
    0xFFFFB6C1, 0xFFFFA07A, 0xFF20B2AA, 0xFF87CEFA, 0xFF778899, 0xFFB0C4DE,
    0xFFFFFFE0, 0xFFFF00FF, 0xFF800000, 0xFF66CDAA, 0xFF0000CD, 0xFFBA55D3,
    0xFF9370DB, 0xFF3CB371, 0xFF7B68EE, 0xFF00FA9A, 0xFF48D1CC, 0xFFC71585,
    0xFF191970, 0xFFF5FFFA, 0xFFFFE4E1, 0xFFFFE4B5, 0xFFFFDEAD, 0xFF000080,
    0xFFFDF5E6, 0xFF808000, 0xFF6B8E23, 0xFFFFA500, 0xFFFF4500, 0xFFDA70D6,
    0xFFEEE8AA, 0xFF98FB98, 0xFFAFEEEE, 0xFFDB7093, 0xFFFFEFD5, 0xFFFFDAB9,
    0xFFCD853F, 0xFFFFC0CB, 0xFFDDA0DD, 0xFFB0E0E6, 0xFF800080, 0xFFFF0000,
    0xFFBC8F8F, 0xFF4169E1, 0xFF8B4513, 0xFFFA8072, 0xFFF4A460, 0xFF2E8B57,
    0xFFFFF5EE, 0xFFA0522D, 0xFFC0C0C0, 0xFF87CEEB, 0xFF6A5ACD, 0xFF708090,
    0xFFFFFAFA, 0xFF00FF7F, 0xFF4682B4, 0xFFD2B48C, 0xFF008080, 0xFFD8BFD8,
    0xFFFF6347, 0xFF40E0D0, 0xFFEE82EE, 0xFFF5DEB3, 0xFFFFFFFF, 0xFFF5F5F5,
    0xFFFFFF00, 0xFF9ACD32,
};

// The error carries the property asked for, then the kind the colour has, then the kind the
// property needs.
void ExpectType(const TDrawingColor &color, int type, const char16_t *property) {
    if (color.Kind != type)
        RaiseCoreError(164, {std::u16string(u"TDrawingColor.") + property, DrawingColorTypeName(color.Kind),
                             DrawingColorTypeName(type)});
}

} // namespace

// Reading the field directly on a colour of another kind would quietly give its default; these
// typed reads raise an error instead.
THSLColor DrawingColorHsl(const TDrawingColor &color) {
    ExpectType(color, dcHSL, u"HSL");
    return color.Hsl;
}

// This is the stored value without the transforms; ResolveDrawingColor gives the colour as shown.
std::uint32_t DrawingColorRgb(const TDrawingColor &color) {
    ExpectType(color, dcRGB, u"RGB");
    return color.Rgb;
}

TScRGBColor DrawingColorScRgb(const TDrawingColor &color) {
    ExpectType(color, dcScRGB, u"ScRGB");
    return color.ScRgb;
}

int DrawingColorPreset(const TDrawingColor &color) {
    ExpectType(color, dcPreset, u"Preset");
    return color.Preset;
}

int DrawingColorSystem(const TDrawingColor &color) {
    ExpectType(color, dcSystem, u"System");
    return color.System;
}

// The result can be -1 for the placeholder, so check it before using it as an index into the
// scheme colours.
int DrawingColorTheme(const TDrawingColor &color) {
    ExpectType(color, dcTheme, u"Theme");
    return color.Theme;
}

// Several indexes lead to one system colour, so the way back through SystemToBiffIndex may give
// another index: 77 becomes system colour 30, which is written as 64. Indexes without a case, such
// as 74 and 79, give EmptyColor.
TDrawingColor TDrawingColor::FromBiffSystemIndex(int index) {
    switch (index) {
    case 64:
    case 72:
    case 77:
        return FromSystem(30); // windowText
    case 65:
    case 75:
    case 78:
        return FromSystem(28); // window
    case 66:
    case 76:
        return FromSystem(29); // windowFrame
    case 67:
        return FromSystem(7); // btnFace
    case 68:
        return FromSystem(10); // btnText
    case 69:
        return FromSystem(8); // btnHighlight
    case 70:
        return FromSystem(9); // btnShadow
    case 71:
        return FromSystem(15); // highlight
    case 73:
        return FromSystem(27); // scrollBar
    case 80:
        return FromSystem(21); // infoBk
    default:
        return EmptyColor();
    }
}

// Where FromBiffSystemIndex accepts several indexes for a colour, the lowest is returned: 64 for
// 30, 65 for 28 and 66 for 29. The two switches have to be changed together.
int TDrawingColor::SystemToBiffIndex(int systemColor) {
    switch (systemColor) {
    case 7:
        return 67;
    case 8:
        return 69;
    case 9:
        return 70;
    case 10:
        return 68;
    case 15:
        return 71;
    case 21:
        return 80;
    case 27:
        return 73;
    case 28:
        return 65;
    case 29:
        return 66;
    case 30:
        return 64;
    default:
        return -1;
    }
}

TDrawingColor LegacyColorToDrawingColor(int index) {
    // Each entry is a preset number, not an offset into PresetColors. Index 2 gives preset 114,
    // which PresetColorToRgb reads at position 113 as 0xFFFF0000.
    static constexpr int presets[8] = {8, 137, 114, 64, 10, 139, 46, 3};
    return index >= 0 && index < 8 ? TDrawingColor::FromPreset(presets[index]) : TDrawingColor::EmptyColor();
}

TUIColor PresetColorToRgb(int preset) {
    return preset >= 1 && preset <= 140 ? TUIColor::FromArgb(PresetColors[preset - 1]) : TUIColor::Empty();
}

std::u16string SystemColorCssName(int systemColor) {
    // The system colour number is the position, so slot 0 is only padding. The empty strings at
    // 12, 13, 24 and 25 keep the later names in place.
    static const char16_t *const names[31] = {
        u"",           u"threeDDarkShadow", u"threeDFace",       u"activeBorder",    u"activeCaption",
        u"appWorkspace", u"background",     u"buttonFace",       u"buttonHighlight", u"buttonShadow",
        u"buttonText", u"captionText",      u"",                 u"",                u"grayText",
        u"highlight",  u"highlightText",    u"threeDHighlight",  u"inactiveBorder",  u"inactiveCaption",
        u"inactiveCaptionText", u"infoBackground", u"infoText",  u"menu",            u"",
        u"",           u"menuText",         u"scrollbar",        u"window",          u"windowFrame",
        u"windowText"};
    return systemColor >= 1 && systemColor <= 30 ? names[systemColor] : u"";
}

// The position goes through SetPosition so that a new stop passes the same range check as a later
// change.
TDrawingGradientStop TDrawingGradientStop::Create(const TDrawingColor &color, double position) {
    TDrawingGradientStop stop;
    stop.Color = color;
    stop.SetPosition(position);
    return stop;
}

void TDrawingGradientStop::SetPosition(double p) {
    // The test is written as "not inside the range" because NaN fails both comparisons and is
    // refused this way; p < 0 || p > 1 would let it through.
    if (!(p >= 0 && p <= 1))
        RaiseCoreError(5, {u"Position", p, 0, 1});
    Position = p;
}

// Position comes first, so sorted stops follow the gradient from 0 to 1, and the colour decides
// between stops at the same place.
int TDrawingGradientStop::CompareTo(const TDrawingGradientStop &a, const TDrawingGradientStop &b) {
    if (int c = CompareDouble(a.Position, b.Position))
        return c;
    return TDrawingColor::CompareTo(a.Color, b.Color);
}

int TDrawingGradientStop::GetHashCode() const {
    // A position within 0..1 rounds to 0 or 1, so stops of the same colour at 0.2 and 0.4 share a
    // hash and are told apart by CompareTo.
    return HashIntegers({RoundToInt32(Position), Color.GetHashCode()});
}

// Style, then length, then width; operator< and operator== both rest on this order.
int TLineArrow::CompareTo(const TLineArrow &a, const TLineArrow &b) {
    if (int c = CompareInt(a.Style, b.Style))
        return c;
    if (int c = CompareInt(a.Length, b.Length))
        return c;
    return CompareInt(a.Width, b.Width);
}

// Takes in the same three fields that CompareTo looks at, so equal line ends hash alike.
int TLineArrow::GetHashCode() const {
    return HashIntegers({Style, Length, Width});
}

} // namespace sheet
