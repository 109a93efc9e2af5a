// Workbook colours resolved through a workbook's palette and theme.
#include "sheet/model/formats/records/ExcelColorOps.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/ColorMath.h"

namespace sheet {

namespace {

// Turns workbook colours into RGB, palette and binary indexes, drawing colours and hex text, and
// drawing colours back into workbook ones. ExcelColorToRgb is the centre: it picks a base colour
// by colour type, sends theme colours through ThemeDefinition and DrawingColorToRgb, and applies
// the tint last. Three numberings for one palette entry meet here: 1..56 for palette reads, one
// less for ExcelColorToPaletteIndex and seven more (8..63) for the binary index. A caller-owned
// cache spares repeated nearest-colour searches and is checked against the current palette and
// theme on each use.
TUIColor Opaque(std::uint32_t rgb) {
    return TUIColor::FromArgb(rgb | 0xFF000000u);
}

// Takes the 1-based index. The alpha is forced so that two entries compare equal by their RGB
// alone, which the cache check and ExcelColorLocalizeIndexed rely on.
TUIColor PaletteRgb(const IFormatsWorkbook &workbook, int index) {
    return Opaque(workbook.PaletteColor(index));
}

// A theme colour's definition (the built-in theme's when the workbook has none); a definition that
// is a theme colour again has nothing to resolve to.
TDrawingColor ThemeDefinition(const IFormatsWorkbook &workbook, int theme) {
    // Without a theme, numbers from 256 up fold onto the built-in entries, so 259 reads entry 3. A
    // workbook with a theme gets the number unchanged.
    if (!workbook.GetTheme())
        return DefaultThemeColor(theme >= 256 ? theme - 256 : theme);
    TDrawingColor definition = workbook.ThemeSchemeColor(theme);
    if (definition.Kind == dcTheme)
        RaiseCoreError(0);
    return definition;
}

// The result is 1-based, so 0 stands for no workbook to search.
int NearestIndex(const IFormatsWorkbook *workbook, TUIColor rgb) {
    return workbook ? workbook->NearestPaletteIndex(rgb) : 0;
}

} // namespace

TUIColor AutomaticColorRgb(int kind) {
    // Windows colour numbers; -1 where black stands in.
    static constexpr int systemColor[21] = {-1, 8, 5, 8, 5, -1, 23, 6, 8, 6, 15, 18, 20, 16, 13, 8, 0, 6, 5, 6, 24};
    // The range test comes before the table read, so kinds outside 1..20 never index it. Kind 16
    // maps to 0, a real system colour number, which is why black is chosen by a negative number
    // and not by zero.
    const int n = kind >= 1 && kind <= 20 ? systemColor[kind] : -1;
    return n < 0 ? TUIColor::FromRgb(0, 0, 0) : TUIColor::FromWinColor(0xFF000000u + n);
}

TUIColor ExcelColorApplyTint(const TExcelColor &color, TUIColor rgb) {
    // An empty colour must stay empty: after the HSL round trip callers could no longer tell that
    // nothing was resolved.
    if (color.Tint == 0 || rgb.IsEmpty())
        return rgb;
    THSLColor hsl = THSLColor::FromColor(rgb);
    return THSLColor::Create(hsl.Hue, hsl.Saturation, ApplyTint(hsl.Lightness, color.Tint)).ToColor();
}

TUIColor ExcelColorToRgb(const TExcelColor &color, const IFormatsWorkbook *workbook, TUIColor defaultColor) {
    // An index kept from a file past the palette (a font's "indexed 64", the system foreground)
    // shows as the automatic colour of its binary index: the palette has no entry to read.
    if (color.ColorType == ctIndexed && (ExcelColorIndex(color) < 1 || ExcelColorIndex(color) > 56)) {
        // Index 57 becomes binary index 64, just past the last palette entry's 63. This runs
        // before the workbook tests, so such an index gives a colour even without a workbook, and
        // defaultColor can apply to it. The recursion goes one level deep, as the new colour is
        // not indexed.
        TExcelColor automatic = TExcelColor::FromAutomatic(AutomaticKindOfBiffIndex(ExcelColorIndex(color) + 7));
        // FromAutomatic is given just the kind, so the tint has to be carried over by hand.
        automatic.Tint = color.Tint;
        return ExcelColorToRgb(automatic, workbook, defaultColor);
    }
    if (!defaultColor.IsEmpty() && color.IsAutomatic())
        return ExcelColorApplyTint(color, defaultColor);
    TUIColor c;
    switch (color.ColorType) {
    case ctRGB:
        c = Opaque(color.Value);
        break;
    case ctTheme:
        if (!workbook)
            return TUIColor::Empty();
        // The definition is resolved to RGB first; the cell colour's own tint is laid over it at
        // the end of the method.
        c = DrawingColorToRgb(ThemeDefinition(*workbook, static_cast<int>(color.Value)), workbook);
        break;
    case ctIndexed:
        if (!workbook)
            return TUIColor::Empty();
        c = PaletteRgb(*workbook, ExcelColorIndex(color));
        break;
    // Reached by an automatic colour when the caller gave no default; Value then holds the
    // automatic kind.
    default:
        c = AutomaticColorRgb(static_cast<int>(color.Value));
        break;
    }
    return ExcelColorApplyTint(color, c);
}

int ExcelColorToPaletteIndex(const TExcelColor &color, const IFormatsWorkbook *workbook) {
    switch (color.ColorType) {
    case ctAutomatic:
        return 255;
    case ctIndexed:
        // Entry 1 gives 0 and entry 56 gives 55. The mask keeps the result within a byte, so index
        // 0 wraps to 255, the same answer as automatic.
        return (ExcelColorIndex(color) - 1) & 0xFF;
    default: {
        const int nearest = NearestIndex(workbook, ExcelColorToRgb(color, workbook));
        return nearest > 0 ? nearest - 1 : 0;
    }
    }
}

int ExcelColorToBiffIndex(const TExcelColor &color, const IFormatsWorkbook *workbook, int defaultKind) {
    switch (color.ColorType) {
    case ctAutomatic: {
        const int kind = static_cast<int>(color.Value);
        // defaultKind is used just for kind 0; a colour with a kind of its own ignores it.
        return BiffIndexOfAutomaticKind(kind != 0 ? kind : defaultKind);
    }
    case ctRGB:
    case ctTheme:
        // The search uses the tinted colour, so the tint is absorbed into the chosen entry:
        // nearest entry 3 gives 10.
        return NearestIndex(workbook, workbook ? ExcelColorToRgb(color, workbook) : TUIColor::Empty()) + 7;
    case ctIndexed:
        return static_cast<std::int32_t>(color.Value) + 7;
    default:
        return 1;
    }
}

int ExcelColorToBiffIndexCached(const TExcelColor &color, const IFormatsWorkbook *workbook, int defaultKind,
                                TBiffIndexCache &cache) {
    const int version = workbook ? workbook->PaletteVersion() : 0;
    TDrawingColor theme;
    // Looked up on each call and compared by value below, so a redefined theme entry misses the
    // cache although the colour still holds the same theme number.
    if (color.ColorType == ctTheme && workbook)
        theme = ThemeDefinition(*workbook, static_cast<int>(color.Value));
    if (cache.Index >= 0 && cache.Color == color && cache.PaletteVersion == version &&
        (color.ColorType != ctTheme || cache.ThemeColor == theme)) {
        // Indexes 8..63 name palette entries, so the entry's present RGB must still match the one
        // saved; index 10 rereads entry 3. Other indexes have no entry to compare.
        const bool paletteEntryKept = cache.Index < 8 || cache.Index > 63 || !workbook ||
                                      PaletteRgb(*workbook, cache.Index - 7) == cache.Rgb;
        if (paletteEntryKept)
            return cache.Index;
    }
    const int index = ExcelColorToBiffIndex(color, workbook, defaultKind);
    PrimeBiffIndexCache(cache, color, workbook, index);
    return index;
}

// Records the index as given, without checking that it is the nearest one. The conditions under
// which ThemeColor and Rgb are filled mirror the tests in ExcelColorToBiffIndexCached; change both
// together, or valid entries will miss.
void PrimeBiffIndexCache(TBiffIndexCache &cache, const TExcelColor &color, const IFormatsWorkbook *workbook,
                         int index) {
    cache.Color = color;
    cache.PaletteVersion = workbook ? workbook->PaletteVersion() : 0;
    cache.Index = index;
    cache.ThemeColor = color.ColorType == ctTheme && workbook ? ThemeDefinition(*workbook, static_cast<int>(color.Value))
                                                               : TDrawingColor();
    cache.Rgb = index >= 8 && index <= 63 && workbook ? PaletteRgb(*workbook, index - 7) : TUIColor::Empty();
}

TDrawingColor ExcelColorToDrawingColor(const TExcelColor &color, const IFormatsWorkbook *workbook) {
    // A theme definition or system colour returned below would drop the tint, so a tinted colour
    // is flattened to RGB first.
    if (color.Tint != 0)
        return TDrawingColor::FromUIColor(ExcelColorToRgb(color, workbook));
    switch (color.ColorType) {
    case ctRGB:
        return TDrawingColor::FromUIColor(Opaque(color.Value));
    case ctTheme:
        // With a workbook the result is the theme's definition and no longer follows the theme;
        // without one the theme number is kept for later lookup.
        return workbook ? ThemeDefinition(*workbook, static_cast<int>(color.Value))
                        : TDrawingColor::FromTheme(static_cast<int>(color.Value));
    case ctIndexed:
        return TDrawingColor::FromUIColor(ExcelColorToRgb(color, workbook));
    default: {
        // The drawing system colour standing in for each automatic kind; 0 where black does.
        static constexpr int systemColor[21] = {0, 30, 28, 30, 28, 0, 22, 29, 30, 29, 7,
                                                10, 8, 9, 15, 30, 27, 29, 28, 29, 21};
        const int kind = static_cast<int>(color.Value);
        // Kind 1 gives system colour 30; kinds 0 and 5 and those out of range give opaque black.
        const int system = kind >= 1 && kind <= 20 ? systemColor[kind] : 0;
        return system ? TDrawingColor::FromSystem(system) : TDrawingColor::FromRgb(0xFF000000);
    }
    }
}

TExcelColor ExcelColorLocalizeIndexed(const TExcelColor &color, const IFormatsWorkbook *source,
                                      const IFormatsWorkbook *target) {
    // Only indexed colours depend on a palette, so the other types mean the same in both
    // workbooks.
    if (color.ColorType != ctIndexed || !source || !target)
        return color;
    const int index = ExcelColorIndex(color);
    const TUIColor from = PaletteRgb(*source, index);
    if (from == PaletteRgb(*target, index))
        return color;
    // The mask removes the alpha PaletteRgb added. The tint is passed on unapplied, so it is not
    // counted twice when the colour is resolved later.
    return ExcelColorFromRgb(from.Argb & 0xFFFFFF, color.Tint);
}

std::u16string ExcelColorToHexText(const IFormatsWorkbook *workbook, const TExcelColor &color) {
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    const TUIColor c = ExcelColorToRgb(color, workbook);
    std::u16string text = u"#";
    // Each byte gives two digits, high half first: 165 is 10 and 5, written "A5".
    for (int v : {c.R(), c.G(), c.B()}) {
        text += digits[v >> 4];
        text += digits[v & 15];
    }
    return text;
}

TUIColor DrawingColorToRgb(const TDrawingColor &color, const IFormatsWorkbook *workbook) {
    if (color.Kind != dcTheme)
        return ResolveDrawingColor(color, nullptr);
    if (!workbook)
        return ResolveDrawingColor(color, nullptr);
    TDrawingColor definition = ThemeDefinition(*workbook, color.Theme);
    TUIColor base = ResolveDrawingColor(definition, nullptr);
    // The definition supplies the base, then the referring colour's transforms run in list order,
    // each on the result of the one before, so their order matters.
    for (const TColorTransform &t : color.TransformList)
        base = ApplyColorTransform(t, base);
    return base;
}

void DrawingColorToRgbBytes(const TDrawingColor &color, const IFormatsWorkbook *workbook, int &red, int &green,
                            int &blue) {
    const TUIColor c = DrawingColorToRgb(color, workbook);
    red = c.R();
    green = c.G();
    blue = c.B();
}

TExcelColor DrawingColorToExcelColor(const TDrawingColor &color, const IFormatsWorkbook *workbook) {
    // Theme and index references have no place for transforms, so a colour with any goes straight
    // to RGB with them applied.
    if (color.TransformList.empty()) {
        if (color.Kind == dcTheme && color.Theme != -1 && IsValidThemeColor(color.Theme))
            return ExcelColorFromTheme(color.Theme);
        if (color.Kind == dcSystem) {
            const int index = TDrawingColor::SystemToBiffIndex(color.System);
            // A system colour without a binary index falls through to the RGB result.
            if (index >= 0)
                return ExcelColorFromBiffIndex(static_cast<std::uint16_t>(index));
        }
    }
    return ExcelColorFromRgb(DrawingColorToRgb(color, workbook).Argb & 0xFFFFFF);
}

} // namespace sheet
