// Colour spaces, DrawingML colour transforms and the Excel tint rule.
#include "sheet/model/values/ColorMath.h"

#include <algorithm>
#include <cmath>

#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Converts colours between stored bytes, hue-saturation-lightness and linear light, and applies
// transforms and tints on top of these conversions. ApplyColorTransform takes a colour into the
// space its transform works in, changes it there and converts back to bytes, with alpha carried
// around the conversion. Intermediate values may leave their range, because the conversions back
// normalise the hue and clamp the rest. The functions keep no state between calls. The lookups and
// range checks for colour numbers stand at the end.
constexpr double Tiny = 1e-323; // twice the smallest positive subnormal double

// NaN needs its own test: it fails both range comparisons and would otherwise reach the integer
// casts.
double Clamp01(double x) {
    if (std::isnan(x) || x < 0)
        return 0;
    return x > 1 ? 1 : x;
}

// Gives one channel from its position t on the colour circle: rising from m1 to m2 over the first
// sixth, level at m2 up to a half, falling until two thirds, then level at m1. With m1 = 0 and m2
// = 1, t = 1/12 gives 0.5. One wrap each way is enough because Create passes a hue in 0..1 shifted
// by at most a third.
double HueToRgb(double m1, double m2, double t) {
    if (t < 0)
        t += 1;
    if (t > 1)
        t -= 1;
    if (t < 1.0 / 6)
        return m1 + (m2 - m1) * 6 * t;
    if (t < 0.5)
        return m2;
    if (t < 2.0 / 3)
        return m1 + (m2 - m1) * 6 * (2.0 / 3 - t);
    return m1;
}

// The limits are applied before the cast, which is undefined for a double that does not fit. Under
// the default rounding mode halves go to the even number, so 126.5 gives 126 and 127.5 gives 128.
int ClampByte(double x) {
    double r = std::nearbyint(x);
    if (std::isnan(r) || r < 0)
        return 0;
    return r > 255 ? 255 : static_cast<int>(r);
}

// DrawingML system colour (1..30) to the Windows system colour index shown for it.
constexpr int SystemColorIndex[31] = {-1, 21, 22, 10, 2,  12, 1,  15, 20, 16, 18, 9, 27, 28, 17, 13,
                                      14, 26, 11, 3,  19, 24, 23, 4,  30, 29, 7,  0, 5,  6,  8};

} // namespace

// The sRGB curve is a straight line near black and a power above it; 0.5 becomes about 0.214.
// Input outside 0..1 is cut off first.
double SrgbToLinear(double x) {
    x = Clamp01(x);
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

// Inverse of SrgbToLinear. The clamp here is what brings the results of linear arithmetic back
// into range.
double LinearToSrgb(double x) {
    x = Clamp01(x);
    return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
}

int FractionToByte(double x) {
    return static_cast<int>(std::nearbyint(Clamp01(x) * 255));
}

// fmod keeps the sign, so negative angles need the extra turn: -30 becomes 330, and 750 becomes
// 30.
double NormalizeHue(double h) {
    if (!std::isfinite(h))
        return 0;
    h = std::fmod(h, 360.0);
    if (h < 0)
        h += 360;
    // A tiny negative angle plus 360 can round to exactly 360, which has to become 0 to keep the
    // result below 360.
    return h >= 360 ? 0 : h;
}

THSLColor THSLColor::FromColor(TUIColor color) {
    THSLColor hsl;
    double r = color.RFraction(), g = color.GFraction(), b = color.BFraction();
    double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    hsl.Lightness = (mx + mn) / 2;
    double d = mx - mn;
    // For a grey the channels are equal and d is 0, so the divisions are skipped and hue and
    // saturation keep their defaults.
    if (d > Tiny) {
        hsl.Saturation = hsl.Lightness < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        // Adding 360 before fmod keeps the hue positive when blue exceeds green: fractions 1, 0,
        // 0.5 give -30 + 360 = 330. The exact comparisons work because mx is a copy of one of the
        // channels.
        if (mx == r)
            hsl.Hue = std::fmod((g - b) * 60 / d + 360, 360.0);
        else if (mx == g)
            hsl.Hue = (b - r) * 60 / d + 120;
        else
            hsl.Hue = (r - g) * 60 / d + 240;
    }
    // The bytes are taken from the colour itself, not recomputed from the hue, so no rounding
    // creeps in.
    hsl.Red = static_cast<std::uint8_t>(color.R());
    hsl.Green = static_cast<std::uint8_t>(color.G());
    hsl.Blue = static_cast<std::uint8_t>(color.B());
    return hsl;
}

// Hue 120, saturation 1 and lightness 0.25 give m2 = 0.5 and m1 = 0, so green becomes 128 and the
// other two bytes 0. Out-of-range arguments are accepted, and the fields hold the normalised
// values.
THSLColor THSLColor::Create(double hue, double saturation, double lightness) {
    THSLColor hsl;
    hsl.Hue = NormalizeHue(hue);
    hsl.Saturation = Clamp01(saturation);
    hsl.Lightness = Clamp01(lightness);
    double l = hsl.Lightness, s = hsl.Saturation;
    double m2 = l < 0.5 ? l * (s + 1) : l + s - l * s;
    double m1 = 2 * l - m2;
    double h = hsl.Hue / 360;
    hsl.Red = static_cast<std::uint8_t>(FractionToByte(HueToRgb(m1, m2, h + 1.0 / 3)));
    hsl.Green = static_cast<std::uint8_t>(FractionToByte(HueToRgb(m1, m2, h)));
    hsl.Blue = static_cast<std::uint8_t>(FractionToByte(HueToRgb(m1, m2, h - 1.0 / 3)));
    return hsl;
}

// The bytes take no part in the order, and GetHashCode leaves them out as well.
int THSLColor::CompareTo(const THSLColor &o) const {
    if (int c = CompareDouble(Hue, o.Hue))
        return c;
    if (int c = CompareDouble(Saturation, o.Saturation))
        return c;
    return CompareDouble(Lightness, o.Lightness);
}

int THSLColor::GetHashCode() const {
    return HashArguments({Hue, Saturation, Lightness});
}

TScRGBColor TScRGBColor::FromColor(TUIColor color) {
    return {SrgbToLinear(color.RFraction()), SrgbToLinear(color.GFraction()), SrgbToLinear(color.BFraction())};
}

// Red may lie outside 0..1; LinearToSrgb limits it, so 1.2 gives 255 and -0.1 gives 0.
int TScRGBColor::RedByte() const {
    return FractionToByte(LinearToSrgb(Red));
}
int TScRGBColor::GreenByte() const {
    return FractionToByte(LinearToSrgb(Green));
}
int TScRGBColor::BlueByte() const {
    return FractionToByte(LinearToSrgb(Blue));
}

int TScRGBColor::CompareTo(const TScRGBColor &o) const {
    if (int c = CompareDouble(Red, o.Red))
        return c;
    if (int c = CompareDouble(Green, o.Green))
        return c;
    return CompareDouble(Blue, o.Blue);
}

int TScRGBColor::GetHashCode() const {
    return HashArguments({Red, Green, Blue});
}

int TColorTransform::CompareTo(const TColorTransform &o) const {
    if (int c = CompareInt(Kind, o.Kind))
        return c;
    return CompareDouble(Value, o.Value);
}

// Each call ends in whole bytes, so in a chain of transforms both the order and the rounding at
// each step affect the result.
TUIColor ApplyColorTransform(const TColorTransform &transform, TUIColor color) {
    const double v = transform.Value;
    const int alpha = color.A();
    TScRGBColor lin = TScRGBColor::FromColor(color);
    auto linear = [&](double r, double g, double b) {
        return TUIColor::FromArgb(alpha, TScRGBColor{r, g, b}.ToColor());
    };
    // After the change the record's bytes still belong to the old colour, so Create must rebuild
    // them from the three changed values.
    auto hsl = [&](auto change) {
        THSLColor h = THSLColor::FromColor(color);
        change(h);
        return TUIColor::FromArgb(alpha, THSLColor::Create(h.Hue, h.Saturation, h.Lightness).ToColor());
    };
    switch (transform.Kind) {
    case ctTint:
        // Mixes with white in linear light: 1 keeps the colour and 0 gives white.
        return linear(lin.Red * v + 1 - v, lin.Green * v + 1 - v, lin.Blue * v + 1 - v);
    case ctShade:
        return linear(lin.Red * v, lin.Green * v, lin.Blue * v);
    case ctComp:
        return hsl([](THSLColor &h) { h.Hue += 180; });
    case ctInv:
        // The inversion happens in linear light, so byte 128 becomes 229, not 127.
        return linear(1 - lin.Red, 1 - lin.Green, 1 - lin.Blue);
    case ctGray:
        return hsl([](THSLColor &h) { h.Saturation = 0; });
    case ctAlpha:
        return TUIColor::FromArgb(ClampByte(v * 255), color);
    case ctAlphaOff:
        // The offset is a share of full opacity: alpha 128 with 0.25 gives 192. ctAlphaMod instead
        // scales the present alpha, so 200 with 0.5 gives 100.
        return TUIColor::FromArgb(ClampByte((alpha / 255.0 + v) * 255), color);
    case ctAlphaMod:
        return TUIColor::FromArgb(ClampByte(alpha * v), color);
    case ctHue:
        return hsl([v](THSLColor &h) { h.Hue = v; });
    case ctHueOff: // an offset turns the hue round the circle
        return hsl([v](THSLColor &h) { h.Hue += v; });
    case ctHueMod:
        return hsl([v](THSLColor &h) { h.Hue *= v; });
    case ctSat:
        return hsl([v](THSLColor &h) { h.Saturation = v; });
    case ctSatOff:
        return hsl([v](THSLColor &h) { h.Saturation += v; });
    case ctSatMod:
        return hsl([v](THSLColor &h) { h.Saturation *= v; });
    case ctLum:
        return hsl([v](THSLColor &h) { h.Lightness = v; });
    case ctLumOff:
        return hsl([v](THSLColor &h) { h.Lightness += v; });
    case ctLumMod:
        return hsl([v](THSLColor &h) { h.Lightness *= v; });
    case ctRed:
        return linear(v, lin.Green, lin.Blue);
    case ctRedOff:
        return linear(lin.Red + v, lin.Green, lin.Blue);
    case ctRedMod:
        return linear(lin.Red * v, lin.Green, lin.Blue);
    case ctGreen:
        return linear(lin.Red, v, lin.Blue);
    case ctGreenOff:
        return linear(lin.Red, lin.Green + v, lin.Blue);
    case ctGreenMod:
        return linear(lin.Red, lin.Green * v, lin.Blue);
    case ctBlue:
        return linear(lin.Red, lin.Green, v);
    case ctBlueOff:
        return linear(lin.Red, lin.Green, lin.Blue + v);
    case ctBlueMod:
        return linear(lin.Red, lin.Green, lin.Blue * v);
    case ctGamma:
        // The stored fractions are treated as linear and encoded once more, which lightens
        // mid-tones: byte 128 becomes 188. ctInvGamma goes the other way and gives 55.
        return TUIColor::FromArgb(alpha, FractionToByte(LinearToSrgb(color.RFraction())),
                                  FractionToByte(LinearToSrgb(color.GFraction())),
                                  FractionToByte(LinearToSrgb(color.BFraction())));
    case ctInvGamma:
        return TUIColor::FromArgb(alpha, FractionToByte(SrgbToLinear(color.RFraction())),
                                  FractionToByte(SrgbToLinear(color.GFraction())),
                                  FractionToByte(SrgbToLinear(color.BFraction())));
    default:
        return color;
    }
}

// A positive tint covers that share of the way to white, a negative one that share of the way to
// black: lightness 0.4 gives 0.7 with 0.5 and 0.2 with -0.5.
double ApplyTint(double lightness, double tint) {
    double t = std::clamp(tint, -1.0, 1.0), l = Clamp01(lightness);
    return t >= 0 ? l + t * (1 - l) : l * (1 + t);
}

// Inverse of ApplyTint: from 0.4 to 0.7 is 0.3 / 0.6 = 0.5, and from 0.4 to 0.2 is -0.5. The Tiny
// tests guard the divisors.
double TintBetween(double baseLightness, double targetLightness) {
    double b = Clamp01(baseLightness), t = Clamp01(targetLightness);
    if (b == t)
        return 0;
    if (b >= t)
        return std::fabs(b) < Tiny ? 0 : t / b - 1;
    return std::fabs(1 - b) < Tiny ? 0 : (t - b) / (1 - b);
}

// Treats hue as an angle and saturation as a radius, and weights the squared gap across the first
// colour's direction by 100 and along it by 32. The result is therefore not symmetric in the two
// colours. The power 0.1 lifts low saturations, and no hue wrap is needed because sine and cosine
// repeat.
double HueSaturationDistance(double hue1, double sat1, double hue2, double sat2) {
    double d = std::fabs(hue1 - hue2) * M_PI / 180;
    double s1 = std::pow(sat1, 0.1), s2 = std::pow(sat2, 0.1);
    return 100 * std::pow(s2 * std::sin(d), 2) + 32 * std::pow(s1 - s2 * std::cos(d), 2);
}

TUIColor SystemColorToColor(int systemColor) {
    if (systemColor < 1 || systemColor > 30)
        return TUIColor::Empty();
    // The table index goes into the low bits under a high byte of FF: system colour 1 has index 21
    // and gives 0xFF000015.
    return TUIColor::FromWinColor(0xFF000000u + static_cast<std::uint32_t>(SystemColorIndex[systemColor]));
}

bool IsValidThemeColor(int value) {
    return (value >= 0 && value <= 11) || (value >= 256 && value <= 259) || value == -1;
}
// 0 counts as valid here, although SystemColorToColor returns the empty colour for it.
bool IsValidSystemColor(int value) {
    return value >= 0 && value <= 30;
}
bool IsValidPresetColor(int value) {
    return value >= 0 && value <= 140;
}

// The position in the table is the type's number, so the table and the upper bound must change
// together; other numbers give an empty text.
std::u16string ColorTypeName(int colorType) {
    static const char16_t *const names[] = {u"Automatic", u"RGB", u"Theme", u"Indexed"};
    return colorType >= 0 && colorType <= 3 ? names[colorType] : u"";
}

std::u16string DrawingColorTypeName(int drawingColorType) {
    static const char16_t *const names[] = {u"HSL", u"Preset", u"RGB", u"scRGB", u"System", u"Theme"};
    return drawingColorType >= 0 && drawingColorType <= 5 ? names[drawingColorType] : u"";
}

} // namespace sheet
