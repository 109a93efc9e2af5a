// Colour arithmetic of the workbook model: HSL and linear scRGB forms, the 28 DrawingML colour
// transforms, the Excel tint rule, the hue/saturation distance of the nearest-theme-colour search,
// and the names and validity checks of the colour enumerations.
#pragma once

#include <cstdint>
#include <string>

#include "sheet/model/values/UIColor.h"

namespace sheet {

struct THSLColor {
    double Hue = 0;        // degrees, 0 <= h < 360
    double Saturation = 0; // 0..1
    double Lightness = 0;  // 0..1
    std::uint8_t Red = 0, Green = 0, Blue = 0;

    static THSLColor FromColor(TUIColor color);
    // Hue normalised, saturation and lightness clamped; the bytes are computed.
    static THSLColor Create(double hue, double saturation, double lightness);
    TUIColor ToColor() const { return TUIColor::FromRgb(Red, Green, Blue); }
    int CompareTo(const THSLColor &o) const;
    int GetHashCode() const;
};

struct TScRGBColor {
    double Red = 0, Green = 0, Blue = 0; // linear light

    static TScRGBColor FromColor(TUIColor color);
    static TScRGBColor Create(double red, double green, double blue) { return {red, green, blue}; }
    TUIColor ToColor() const { return TUIColor::FromRgb(RedByte(), GreenByte(), BlueByte()); }
    int RedByte() const;
    int GreenByte() const;
    int BlueByte() const;
    int CompareTo(const TScRGBColor &o) const;
    int GetHashCode() const;
};

enum TColorTransformType : int {
    ctTint = 0,
    ctShade,
    ctComp,
    ctInv,
    ctGray,
    ctAlpha,
    ctAlphaOff,
    ctAlphaMod,
    ctHue,
    ctHueOff,
    ctHueMod,
    ctSat,
    ctSatOff,
    ctSatMod,
    ctLum,
    ctLumOff,
    ctLumMod,
    ctRed,
    ctRedOff,
    ctRedMod,
    ctGreen,
    ctGreenOff,
    ctGreenMod,
    ctBlue,
    ctBlueOff,
    ctBlueMod,
    ctGamma,
    ctInvGamma
};

struct TColorTransform {
    int Kind = 0;
    double Value = 0; // fractions (1.0 = 100 %), degrees for hue

    static TColorTransform Create(int kind, double value) { return {kind, value}; }
    int CompareTo(const TColorTransform &o) const;
    bool operator==(const TColorTransform &o) const { return CompareTo(o) == 0; }
};

double SrgbToLinear(double x);
double LinearToSrgb(double x);
int FractionToByte(double x);
double NormalizeHue(double h);
TUIColor ApplyColorTransform(const TColorTransform &transform, TUIColor color);
double ApplyTint(double lightness, double tint);
double TintBetween(double baseLightness, double targetLightness);
double HueSaturationDistance(double hue1, double sat1, double hue2, double sat2);
// DrawingML system colours 1..30 (alphabetical, the two "3d" names first); others give Empty.
TUIColor SystemColorToColor(int systemColor);

bool IsValidThemeColor(int value);
bool IsValidSystemColor(int value);
bool IsValidPresetColor(int value);
std::u16string ColorTypeName(int colorType);
std::u16string DrawingColorTypeName(int drawingColorType);
std::u16string ShapeTypeName(int shapeType);

} // namespace sheet
