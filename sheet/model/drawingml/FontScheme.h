// Theme fonts: the major (headings) and minor (body) font collections of a theme with their script
// tables, the built-in "Office" font scheme, "+mj-lt"-style typeface references and their
// resolution, the shape font reference of shape styles, and the chart font record's helpers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Lists.h"
#include "sheet/model/core/Nullable.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/DrawingColor.h"
#include "sheet/model/values/ZvFont.h"

namespace sheet {

// DrawingML "latin", "ea" and "cs".
struct TThemeTextFont {
    std::u16string Typeface;
    std::u16string Panose; // 20 hexadecimal digits or empty
    int PitchFamily = 0;
    int CharSet = 0;

    static TThemeTextFont Create(std::u16string typeface, std::u16string panose, int pitchFamily, int charSet) {
        return {std::move(typeface), std::move(panose), pitchFamily, charSet};
    }
    void Clear() { *this = TThemeTextFont(); }
    int CompareTo(const TThemeTextFont &o) const;
    bool operator==(const TThemeTextFont &o) const { return CompareTo(o) == 0; }
    bool operator<(const TThemeTextFont &o) const { return CompareTo(o) < 0; }
    int GetHashCode() const;
    // Exactly that typeface, pitch family 0, character set 1 and no panose.
    bool IsPlainTypeface(std::u16string_view typeface) const;
};

inline constexpr char16_t NullableTThemeTextFontName[] = u"NullableTThemeTextFont";
using NullableTThemeTextFont = TNullable<TThemeTextFont, NullableTThemeTextFontName>;

struct TFontScriptDef {
    const char16_t *Script;
    const char16_t *Typeface;
};

class TThemeFont : public TZoduVerObject {
public:
    TThemeFont() = default;
    TThemeFont(const TThemeTextFont &latin, const TThemeTextFont &eastAsian, const TThemeTextFont &complexScript)
        : Latin(latin), EastAsian(eastAsian), ComplexScript(complexScript) {}
    std::u16string ClassName() const override { return u"TThemeFont"; }

    TThemeTextFont Latin, EastAsian, ComplexScript;

    // An empty typeface removes a present script; scripts keep the place they were added at.
    void SetScriptFont(const std::u16string &script, const std::u16string &typeface);
    std::u16string GetScriptFont(const std::u16string &script) const;
    std::vector<std::u16string> Scripts() const;
    std::unique_ptr<TThemeFont> Clone() const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    std::unique_ptr<TFDictionary<std::u16string, std::u16string>> FScriptFonts =
        std::make_unique<TFDictionary<std::u16string, std::u16string>>(CaseSensitiveComparer());
    std::vector<std::u16string> FScriptOrder;
};

std::span<const TFontScriptDef> DefaultMajorScripts();
std::span<const TFontScriptDef> DefaultMinorScripts();
std::unique_ptr<TThemeFont> DefaultMajorFont();
std::unique_ptr<TThemeFont> DefaultMinorFont();

class TThemeFontScheme;
using TThemeFontSchemePtr = std::shared_ptr<TThemeFontScheme>;

class TThemeFontScheme : public TRefCountObject {
public:
    TThemeFontScheme(); // "Office" with the default fonts
    // Stores clones of the fonts; a null font is replaced by the default one.
    TThemeFontScheme(std::u16string name, const TThemeFont *major, const TThemeFont *minor);
    std::u16string ClassName() const override { return u"TThemeFontScheme"; }
    TThemeFontSchemePtr Clone() const;
    const std::u16string &GetName() const { return FName; }
    void SetName(std::u16string name) { FName = std::move(name); }
    const TThemeFont &MajorFont() const { return *FMajor; }
    const TThemeFont &MinorFont() const { return *FMinor; }
    void SetMajorFont(std::unique_ptr<TThemeFont> font); // null installs a new default major font
    void SetMinorFont(std::unique_ptr<TThemeFont> font);
    bool IsDefaultScheme() const;

private:
    std::unique_ptr<TThemeFont> FMajor, FMinor;
    std::u16string FName;
};

TThemeFontSchemePtr CreateThemeFontScheme();

// 2 for "+mj-", 1 for "+mn-", else 0 (the TFontScheme ordinal).
int ThemeFontReferenceKind(std::u16string_view typeface);
NullableTThemeTextFont ResolveThemeTextFont(std::u16string_view typeface, const TThemeFont *themeFont);

// What a workbook offers for theme font references: its theme's major (2) or minor (1) font.
class IWorkbookThemeFonts {
public:
    virtual ~IWorkbookThemeFonts() = default;
    virtual const TThemeFont *ThemeFont(int kind) const = 0;
};

std::u16string ResolveFontName(std::u16string_view typeface, const IWorkbookThemeFonts *workbook);

// The "fontRef" of a shape style.
class TShapeFont;
using TShapeFontPtr = std::shared_ptr<TShapeFont>;

class TShapeFont : public TRefCountObject {
public:
    TShapeFont(int fontScheme, const TDrawingColor &color) : FFontScheme(fontScheme), FColor(color) {}
    std::u16string ClassName() const override { return u"TShapeFont"; }
    TShapeFontPtr Clone() const { return std::make_shared<TShapeFont>(FFontScheme, FColor); }
    int FontScheme() const { return FFontScheme; }
    void SetFontScheme(int value) { FFontScheme = value; }
    const TDrawingColor &GetColor() const { return FColor; }
    void SetColor(const TDrawingColor &color) { FColor = color; }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    int FFontScheme;
    TDrawingColor FColor;
};

TShapeFontPtr CreateShapeFont(int fontScheme, const TDrawingColor &color);

// The chart font record.
struct TZvChartFont {
    double Scale = 0;
    bool Flag = false;
    TZvFont Font;
};

TZvChartFont ClearChartFont();
TZvChartFont DefaultChartFont();
TZvChartFont ChartFontFrom(const TZvFont &font);
TZvChartFont CopyChartFont(const TZvChartFont &source);
TZvChartFont EmptyChartFont();
inline bool ChartFontIsEmpty(const TZvChartFont &f) {
    return f.Font.Name.empty();
}
inline bool ChartFontHasFont(const TZvChartFont &f) {
    return !ChartFontIsEmpty(f);
}

} // namespace sheet
