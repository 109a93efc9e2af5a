// DrawingML colour records, gradient stops and line ends.
#include "sheet/model/values/DrawingColor.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

TDrawingColor TDrawingColor::FromRgb(std::uint32_t argb) {
    TDrawingColor c;
    c.Kind = dcRGB;
    c.Rgb = argb;
    return c;
}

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

TDrawingColor TDrawingColor::FromPreset(int preset) {
    TDrawingColor c;
    c.Kind = dcPreset;
    c.Index = preset;
    return c;
}

TDrawingColor TDrawingColor::FromSystemColor(int systemColor) {
    if (!IsValidSystemColor(systemColor))
        RaiseCoreError(166, {u"System"});
    TDrawingColor c;
    c.Kind = dcSystem;
    c.Index = systemColor;
    return c;
}

TDrawingColor TDrawingColor::FromThemeColor(int slot) {
    TDrawingColor c;
    c.Kind = dcTheme;
    c.Index = slot;
    return c;
}

TDrawingColor TDrawingColor::WithTransforms(const TDrawingColor &color, std::vector<TColorTransform> transforms) {
    TDrawingColor c = color;
    c.Transforms = std::move(transforms);
    return c;
}

TDrawingColor TDrawingColor::EmptyColor() {
    return WithTransforms(FromRgb(0xFF000000), {TColorTransform::Create(ctAlpha, 0)});
}

int TDrawingColor::CompareTo(const TDrawingColor &a, const TDrawingColor &b) {
    if (int c = CompareInt(a.Kind, b.Kind))
        return c;
    if (a.Transforms.empty() != b.Transforms.empty())
        return a.Transforms.empty() ? -1 : 1;
    if (int c = CompareInt(static_cast<int>(a.Transforms.size()), static_cast<int>(b.Transforms.size())))
        return c;
    for (std::size_t i = 0; i < a.Transforms.size(); ++i)
        if (int c = a.Transforms[i].CompareTo(b.Transforms[i]))
            return c;
    switch (a.Kind) {
    case dcHSL:
        return a.Hsl.CompareTo(b.Hsl);
    case dcRGB:
        return CompareInt(a.Rgb, b.Rgb);
    case dcScRGB:
        return a.ScRgb.CompareTo(b.ScRgb);
    default:
        return CompareInt(a.Index, b.Index);
    }
}

int TDrawingColor::GetHashCode() const {
    int valueHash;
    switch (Kind) {
    case dcHSL:
        valueHash = Hsl.GetHashCode();
        break;
    case dcRGB:
        valueHash = HashInt64(static_cast<std::int64_t>(Rgb));
        break;
    case dcScRGB:
        valueHash = ScRgb.GetHashCode();
        break;
    default:
        valueHash = Index;
    }
    return HashArguments({Kind, valueHash});
}

TDrawingColor ReplacePlaceholder(const TDrawingColor &color, const TDrawingColor &baseColor) {
    if (!color.IsPlaceholder())
        return color;
    TDrawingColor result = baseColor;
    result.Transforms.insert(result.Transforms.end(), color.Transforms.begin(), color.Transforms.end());
    return result;
}

TUIColor ResolveDrawingColor(const TDrawingColor &color, const std::vector<TDrawingColor> *schemeColors) {
    TUIColor base;
    switch (color.Kind) {
    case dcHSL:
        base = THSLColor::Create(color.Hsl.Hue, color.Hsl.Saturation, color.Hsl.Lightness).ToColor();
        break;
    case dcRGB:
        base = TUIColor::FromArgb(color.Rgb);
        break;
    case dcScRGB:
        base = color.ScRgb.ToColor();
        break;
    case dcSystem:
        base = SystemColorToColor(color.Index);
        break;
    case dcTheme:
        // A slot never refers to another slot, so one level of lookup is enough.
        if (schemeColors && color.Index >= 0 && color.Index < static_cast<int>(schemeColors->size()) &&
            (*schemeColors)[color.Index].Kind != dcTheme)
            base = ResolveDrawingColor((*schemeColors)[color.Index], nullptr);
        else
            base = TUIColor::FromRgb(0, 0, 0);
        break;
    default:
        base = TUIColor::FromRgb(0, 0, 0);
    }
    for (const TColorTransform &t : color.Transforms)
        base = ApplyColorTransform(t, base);
    return base;
}

TDrawingGradientStop TDrawingGradientStop::Create(const TDrawingColor &color, double position) {
    TDrawingGradientStop stop;
    stop.Color = color;
    stop.SetPosition(position);
    return stop;
}

void TDrawingGradientStop::SetPosition(double p) {
    if (!(p >= 0 && p <= 1))
        RaiseCoreError(5, {u"Position", p, 0, 1});
    Position = p;
}

int TDrawingGradientStop::CompareTo(const TDrawingGradientStop &a, const TDrawingGradientStop &b) {
    if (int c = CompareDouble(a.Position, b.Position))
        return c;
    return TDrawingColor::CompareTo(a.Color, b.Color);
}

int TDrawingGradientStop::GetHashCode() const {
    return HashIntegers({RoundToInt32(Position), Color.GetHashCode()});
}

int TLineArrow::CompareTo(const TLineArrow &a, const TLineArrow &b) {
    if (int c = CompareInt(a.Style, b.Style))
        return c;
    if (int c = CompareInt(a.Length, b.Length))
        return c;
    return CompareInt(a.Width, b.Width);
}

int TLineArrow::GetHashCode() const {
    return HashIntegers({Style, Length, Width});
}

} // namespace sheet
