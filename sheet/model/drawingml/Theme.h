// The theme of a workbook: a name, a version and its three schemes (colours, fonts, and the format
// scheme with the fill, line, effect and background fill styles that shapes reference by index).
#pragma once

#include <memory>
#include <string>

#include "sheet/model/drawingml/Effects.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/FontScheme.h"
#include "sheet/model/drawingml/LineStyles.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"

namespace sheet {

// Models a theme as a tree of shared objects: the theme points to its elements, which point to a
// colour, a font and a format scheme. Getters hand out the shared pointers, or references to the
// style lists themselves, so an edit made through them is seen by whoever holds the same object.
// Clone works down the tree and rebuilds each level, which gives a theme with schemes of its own.
// The default tests take the same path and combine the answers of the schemes.
class TThemeFormatScheme;
using TThemeFormatSchemePtr = std::shared_ptr<TThemeFormatScheme>;

class TThemeFormatScheme : public TRefCountObject {
public:
    TThemeFormatScheme() = default;
    TThemeFormatScheme(std::u16string name, TFillStyleList fills, TLineStyleList lines, TEffectStyleList effects,
                       TFillStyleList backgroundFills)
        : FName(std::move(name)), FFills(std::move(fills)), FLines(std::move(lines)), FEffects(std::move(effects)),
          FBackgroundFills(std::move(backgroundFills)) {}
    std::u16string ClassName() const override { return u"TThemeFormatScheme"; }
    TThemeFormatSchemePtr Clone() const;
    void Clear(); // empties the four lists, keeps the name
    const std::u16string &GetName() const { return FName; }
    void SetName(std::u16string name) { FName = std::move(name); }
    TFillStyleList &FillStyles() { return FFills; }
    TLineStyleList &LineStyles() { return FLines; }
    TEffectStyleList &EffectStyles() { return FEffects; }
    TFillStyleList &BackgroundFillStyles() { return FBackgroundFills; }
    // Looks at the name, the fills and the background fills only, so a scheme named "Office" with
    // changed line or effect styles can still count as default.
    bool IsDefaultScheme() const;

private:
    std::u16string FName = u"Office";
    TFillStyleList FFills;
    TLineStyleList FLines;
    TEffectStyleList FEffects;
    TFillStyleList FBackgroundFills;
};

TThemeFormatSchemePtr CreateThemeFormatScheme();

class TThemeElements;
using TThemeElementsPtr = std::shared_ptr<TThemeElements>;

class TThemeElements : public TRefCountObject {
public:
    // All three pointers must be set, since Clone and IsDefaultElements call through them without
    // a null test.
    TThemeElements(TThemeColorSchemePtr colors, TThemeFontSchemePtr fonts, TThemeFormatSchemePtr formats)
        : FColors(std::move(colors)), FFonts(std::move(fonts)), FFormats(std::move(formats)) {}
    std::u16string ClassName() const override { return u"TThemeElements"; }
    TThemeElementsPtr Clone() const;
    bool IsDefaultElements() const;
    const TThemeColorSchemePtr &ColorScheme() const { return FColors; }
    const TThemeFontSchemePtr &FontScheme() const { return FFonts; }
    const TThemeFormatSchemePtr &FormatScheme() const { return FFormats; }

private:
    TThemeColorSchemePtr FColors;
    TThemeFontSchemePtr FFonts;
    TThemeFormatSchemePtr FFormats;
};

TThemeElementsPtr CreateThemeElements();

constexpr int DefaultThemeVersion = 124226;

class TTheme;
using TThemePtr = std::shared_ptr<TTheme>;

class TTheme : public TRefCountObject {
public:
    TTheme(int version, std::u16string name, TThemeElementsPtr elements)
        : FName(std::move(name)), FVersion(version), FElements(std::move(elements)) {}
    std::u16string ClassName() const override { return u"TTheme"; }
    TThemePtr Clone() const;
    const std::u16string &GetName() const { return FName; }
    void SetName(std::u16string name) { FName = std::move(name); }
    const TThemeElementsPtr &Elements() const { return FElements; }
    int Version() const { return FVersion; }
    // Also selects the test that IsDefaultTheme runs: going from 124226 to 153222 brings the theme
    // name and the fonts into it.
    void SetVersion(int version) { FVersion = version; }
    // At DefaultThemeVersion the theme's own name plays no part, so SetName leaves the answer as
    // it was.
    bool IsDefaultTheme() const;

private:
    std::u16string FName;
    int FVersion;
    TThemeElementsPtr FElements;
};

TThemePtr CreateTheme();             // "Office Theme", version 124226, the built-in schemes
// Formats 1 and 2 share 124226, the value of DefaultThemeVersion, while 3 gives 153222 and 6 gives
// -1.
int ThemeVersionFor(int fileFormat); // -1 for a format without a theme version

} // namespace sheet
