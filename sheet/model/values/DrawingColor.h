// The DrawingML colour record: one of six kinds with its value and an ordered list of colour
// transforms. Copied by value; themes, fills, lines and shapes all carry it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/model/values/ColorMath.h"

namespace sheet {

enum TDrawingColorType : int { dcHSL = 0, dcPreset = 1, dcRGB = 2, dcScRGB = 3, dcSystem = 4, dcTheme = 5 };

// Each type reads its own field: Hsl, Preset (1..140), Rgb, ScRgb, System (1..30) or Theme (-1:
// the placeholder that stands for the colour of the context).
struct TDrawingColor {
    int Kind = dcRGB;
    THSLColor Hsl;                  // dcHSL
    std::uint32_t Rgb = 0xFF000000; // dcRGB, ARGB
    int RgbCompanion = 0;           // stored as given, compared with nothing
    TScRGBColor ScRgb;              // dcScRGB
    int Preset = 0;
    int System = 0;
    int Theme = 0;
    std::vector<TColorTransform> TransformList; // applied in order

    // Every field at once; a preset or system colour must name a member of its list (core error
    // 166 "Preset" or "System").
    static TDrawingColor Create(int colorType, const THSLColor &hsl, const TScRGBColor &scRgb,
                                std::vector<TColorTransform> transforms, int theme, int systemColor, int preset,
                                std::uint32_t rgb, int rgbCompanion);
    static TDrawingColor FromRgb(std::uint32_t argb);
    static TDrawingColor FromUIColor(TUIColor color); // alpha 255
    static TDrawingColor FromHsl(const THSLColor &hsl);
    static TDrawingColor FromScRgb(const TScRGBColor &c);
    static TDrawingColor FromPreset(int preset);           // core error 166 ("Preset") when invalid
    static TDrawingColor FromSystem(int systemColor); // core error 166 ("System") when invalid
    static TDrawingColor FromTheme(int theme);
    std::vector<TColorTransform> Transforms() const { return TransformList; }
    // The colour with that list in place of its own; the colour itself when both are empty.
    static TDrawingColor WithTransforms(const TDrawingColor &color, std::vector<TColorTransform> transforms);
    static TDrawingColor EmptyColor(); // black with alpha 0
    // The system colour that a binary colour index of 64 and above names; EmptyColor for others.
    static TDrawingColor FromBiffSystemIndex(int index);
    // The binary colour index of a system colour, -1 when it has none.
    static int SystemToBiffIndex(int systemColor);

    bool IsPlaceholder() const { return Kind == dcTheme && Theme == -1; }
    // The placeholder becomes the context colour, the context's transforms before its own; any
    // other colour stays.
    TDrawingColor ResolvePlaceholder(const TDrawingColor &context) const;
    // Type, then the transform lists (empty first, then by length, then item by item), then the value.
    static int CompareTo(const TDrawingColor &a, const TDrawingColor &b);
    bool operator==(const TDrawingColor &o) const { return CompareTo(*this, o) == 0; }
    int GetHashCode() const;
};

// Typed reads: core error 164 when the colour is of another type.
THSLColor DrawingColorHsl(const TDrawingColor &color);
std::uint32_t DrawingColorRgb(const TDrawingColor &color);
TScRGBColor DrawingColorScRgb(const TDrawingColor &color);
int DrawingColorPreset(const TDrawingColor &color);
int DrawingColorSystem(const TDrawingColor &color);
int DrawingColorTheme(const TDrawingColor &color);

// The eight colours of the old palette (0..7) as preset colours; EmptyColor for others.
TDrawingColor LegacyColorToDrawingColor(int index);
// Preset colours 1..140 in their standard sRGB; the empty colour for others.
TUIColor PresetColorToRgb(int preset);
// The CSS system colour name of a system colour; empty for those without one.
std::u16string SystemColorCssName(int systemColor);

// Resolves a colour to what it shows: theme colours through `schemeColors` (12 entries or none),
// then the transforms in order.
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
