// The DrawingML colour record: one of six kinds with its value and an ordered list of colour
// transforms. Copied by value; themes, fills, lines and shapes all carry it.
#pragma once

#include <cstdint>
#include <vector>

#include "sheet/model/values/ColorMath.h"

namespace sheet {

enum TDrawingColorType : int { dcHSL = 0, dcPreset = 1, dcRGB = 2, dcScRGB = 3, dcSystem = 4, dcTheme = 5 };

struct TDrawingColor {
    int Kind = dcRGB;
    THSLColor Hsl;                  // dcHSL
    int Index = 0;                  // preset, system or theme slot index (-1: the placeholder "phClr")
    std::uint32_t Rgb = 0xFF000000; // dcRGB, ARGB
    TScRGBColor ScRgb;              // dcScRGB
    std::vector<TColorTransform> Transforms;

    static TDrawingColor FromRgb(std::uint32_t argb);
    static TDrawingColor FromUIColor(TUIColor color); // alpha 255
    static TDrawingColor FromHsl(const THSLColor &hsl);
    static TDrawingColor FromScRgb(const TScRGBColor &c);
    static TDrawingColor FromPreset(int preset);
    static TDrawingColor FromSystemColor(int systemColor); // core error 166 ("System") when invalid
    static TDrawingColor FromThemeColor(int slot);
    static TDrawingColor WithTransforms(const TDrawingColor &color, std::vector<TColorTransform> transforms);
    static TDrawingColor EmptyColor(); // black with alpha 0

    bool IsPlaceholder() const { return Kind == dcTheme && Index == -1; }
    static int CompareTo(const TDrawingColor &a, const TDrawingColor &b);
    bool operator==(const TDrawingColor &o) const { return CompareTo(*this, o) == 0; }
    int GetHashCode() const;
};

// The placeholder takes the base colour, whose transforms come first; any other colour stays.
TDrawingColor ReplacePlaceholder(const TDrawingColor &color, const TDrawingColor &baseColor);

// Resolves a colour to what it shows: theme slots through `schemeColors` (12 entries or none),
// then the transforms in order. Preset colours are not resolved here and show as black.
TUIColor ResolveDrawingColor(const TDrawingColor &color, const std::vector<TDrawingColor> *schemeColors);

struct TDrawingGradientStop {
    double Position = 0; // 0..1
    TDrawingColor Color;

    static TDrawingGradientStop Create(const TDrawingColor &color, double position);
    void SetPosition(double p); // core error 5 outside 0..1
    static int CompareTo(const TDrawingGradientStop &a, const TDrawingGradientStop &b);
    bool operator==(const TDrawingGradientStop &o) const { return CompareTo(*this, o) == 0; }
    int GetHashCode() const;
};

struct TLineArrow {
    int Style = 0, Length = 1, Width = 1; // 0 = no arrow, 1 = medium

    static TLineArrow Create(int style, int length, int width) { return {style, length, width}; }
    static TLineArrow Default() { return {0, 1, 1}; }
    static int CompareTo(const TLineArrow &a, const TLineArrow &b);
    bool operator==(const TLineArrow &o) const { return CompareTo(*this, o) == 0; }
    bool operator<(const TLineArrow &o) const { return CompareTo(*this, o) < 0; }
    int GetHashCode() const;
};

struct TUIRectangle {
    double X = 0, Y = 0, Width = 0, Height = 0;

    static TUIRectangle Create(double x, double y, double width, double height) { return {x, y, width, height}; }
    static TUIRectangle FromLTRB(double left, double top, double right, double bottom) {
        return {left, top, right - left, bottom - top};
    }
    double Right() const { return X + Width; }
    double Bottom() const { return Y + Height; }
};

struct TUISize {
    double Width = 0, Height = 0;
    bool operator==(const TUISize &) const = default;
};

} // namespace sheet
