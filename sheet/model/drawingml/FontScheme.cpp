// Theme fonts, the built-in font scheme and its script tables, and typeface references.
#include "sheet/model/drawingml/FontScheme.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"
#include <algorithm>

namespace sheet {

namespace {

// clang-format off
constexpr TFontScriptDef MajorScripts[30] = {
    {u"Jpan", u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"},
    {u"Hang", u"\uB9D1\uC740 \uACE0\uB515"},
    {u"Hans", u"\u5B8B\u4F53"},
    {u"Hant", u"\u65B0\u7D30\u660E\u9AD4"},
    {u"Arab", u"Times New Roman"},
    {u"Hebr", u"Times New Roman"},
    {u"Thai", u"Tahoma"},
    {u"Ethi", u"Nyala"},
    {u"Beng", u"Vrinda"},
    {u"Gujr", u"Shruti"},
    {u"Khmr", u"MoolBoran"},
    {u"Knda", u"Tunga"},
    {u"Guru", u"Raavi"},
    {u"Cans", u"Euphemia"},
    {u"Cher", u"Plantagenet Cherokee"},
    {u"Yiii", u"Microsoft Yi Baiti"},
    {u"Tibt", u"Microsoft Himalaya"},
    {u"Thaa", u"MV Boli"},
    {u"Deva", u"Mangal"},
    {u"Telu", u"Gautami"},
    {u"Taml", u"Latha"},
    {u"Syrc", u"Estrangelo Edessa"},
    {u"Orya", u"Kalinga"},
    {u"Mlym", u"Kartika"},
    {u"Laoo", u"DokChampa"},
    {u"Sinh", u"Iskoola Pota"},
    {u"Mong", u"Mongolian Baiti"},
    {u"Viet", u"Times New Roman"},
    {u"Uigh", u"Microsoft Uighur"},
    {u"Geor", u"Sylfaen"}};

// Differs from the major table in four scripts: Arab, Hebr and Viet use Arial, and Khmr uses
// DaunPenh. The declared size has to follow the list: an extra row fails to compile, and a missing
// one leaves a blank entry at the end.
constexpr TFontScriptDef MinorScripts[30] = {
    {u"Jpan", u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"},
    {u"Hang", u"\uB9D1\uC740 \uACE0\uB515"},
    {u"Hans", u"\u5B8B\u4F53"},
    {u"Hant", u"\u65B0\u7D30\u660E\u9AD4"},
    {u"Arab", u"Arial"},
    {u"Hebr", u"Arial"},
    {u"Thai", u"Tahoma"},
    {u"Ethi", u"Nyala"},
    {u"Beng", u"Vrinda"},
    {u"Gujr", u"Shruti"},
    {u"Khmr", u"DaunPenh"},
    {u"Knda", u"Tunga"},
    {u"Guru", u"Raavi"},
    {u"Cans", u"Euphemia"},
    {u"Cher", u"Plantagenet Cherokee"},
    {u"Yiii", u"Microsoft Yi Baiti"},
    {u"Tibt", u"Microsoft Himalaya"},
    {u"Thaa", u"MV Boli"},
    {u"Deva", u"Mangal"},
    {u"Telu", u"Gautami"},
    {u"Taml", u"Latha"},
    {u"Syrc", u"Estrangelo Edessa"},
    {u"Orya", u"Kalinga"},
    {u"Mlym", u"Kartika"},
    {u"Laoo", u"DokChampa"},
    {u"Sinh", u"Iskoola Pota"},
    {u"Mong", u"Mongolian Baiti"},
    {u"Viet", u"Arial"},
    {u"Uigh", u"Microsoft Uighur"},
    {u"Geor", u"Sylfaen"}};
// clang-format on

struct TDefaultMaps {
    // Script tags are looked up with case significant, so "jpan" does not find "Jpan".
    TFDictionary<std::u16string, std::u16string> Major{CaseSensitiveComparer()}, Minor{CaseSensitiveComparer()};
    TDefaultMaps() {
        for (const TFontScriptDef &d : MajorScripts)
            Major.SetItem(d.Script, d.Typeface);
        for (const TFontScriptDef &d : MinorScripts)
            Minor.SetItem(d.Script, d.Typeface);
    }
};

const TDefaultMaps &DefaultMaps() {
    // Built on the first call and then reused. C++ guarantees that a local static is initialised
    // once, even if several threads arrive together.
    static const TDefaultMaps maps;
    return maps;
}

// Builds a font with the given Latin face, unnamed East Asian and complex script faces, and one
// entry per table row. Rows are added in table order, which becomes the order that Scripts()
// reports.
std::unique_ptr<TThemeFont> DefaultFont(const char16_t *latin, const char16_t *panose,
                                        std::span<const TFontScriptDef> scripts) {
    auto font =
        std::make_unique<TThemeFont>(TThemeTextFont::Create(latin, panose, 0, 1),
                                     TThemeTextFont::Create(u"", u"", 0, 1), TThemeTextFont::Create(u"", u"", 0, 1));
    for (const TFontScriptDef &d : scripts)
        font->SetScriptFont(d.Script, d.Typeface);
    return font;
}

// Checks in one direction only: each script the font lists must have the default typeface. Scripts
// missing from the font are not noticed, so a font without script entries passes.
bool ScriptsAreDefault(const TThemeFont &font, const TFDictionary<std::u16string, std::u16string> &defaults) {
    for (const std::u16string &script : font.Scripts()) {
        std::u16string typeface;
        // The lookup fails for a script outside the built-in table, and that alone makes the font
        // differ from the default.
        if (!defaults.TryGetValue(script, typeface) || typeface != font.GetScriptFont(script))
            return false;
    }
    return true;
}

} // namespace

// Compares typeface, panose, pitch family and character set in that order; later fields matter
// only when the earlier ones tie.
int TThemeTextFont::CompareTo(const TThemeTextFont &o) const {
    if (int c = StrCompareByMode(Typeface, o.Typeface, 0))
        return c;
    if (int c = StrCompareByMode(Panose, o.Panose, 0))
        return c;
    if (int c = CompareInt(PitchFamily, o.PitchFamily))
        return c;
    return CompareInt(CharSet, o.CharSet);
}

int TThemeTextFont::GetHashCode() const {
    return HashArguments({Typeface, Panose, PitchFamily, CharSet});
}

// The name alone is not enough: pitch family must be 0, character set 1 and the panose empty. A
// font with the right typeface and a panose string does not match.
bool TThemeTextFont::IsPlainTypeface(std::u16string_view typeface) const {
    return Typeface == typeface && PitchFamily == 0 && CharSet == 1 && Panose.empty();
}

// Keeps the dictionary and FScriptOrder in step, so that each script in one is also in the other.
// The dictionary serves lookups, the vector remembers the order of insertion.
void TThemeFont::SetScriptFont(const std::u16string &script, const std::u16string &typeface) {
    bool present = FScriptFonts->ContainsKey(script);
    if (typeface.empty() && present) {
        FScriptFonts->Remove(script);
        // The search result is erased unchecked, which is valid only because a script present in
        // the dictionary is also in the order list.
        FScriptOrder.erase(std::find(FScriptOrder.begin(), FScriptOrder.end(), script));
        return;
    }
    FScriptFonts->SetItem(script, typeface);
    // Only new scripts are appended, so replacing a typeface keeps its place: after adding Jpan
    // and Hang, setting Jpan again still lists Jpan first.
    if (!present)
        FScriptOrder.push_back(script);
}

// A script without an entry gives an empty string, so callers cannot tell it from an entry with an
// empty typeface.
std::u16string TThemeFont::GetScriptFont(const std::u16string &script) const {
    std::u16string typeface;
    FScriptFonts->TryGetValue(script, typeface);
    return typeface;
}

// Returns a copy, so a caller can loop over it while changing the font through SetScriptFont.
std::vector<std::u16string> TThemeFont::Scripts() const {
    return FScriptOrder;
}

std::unique_ptr<TThemeFont> TThemeFont::Clone() const {
    auto copy = std::make_unique<TThemeFont>(Latin, EastAsian, ComplexScript);
    // Walks the order list rather than the dictionary, so the copy reports its scripts in the same
    // order.
    for (const std::u16string &script : FScriptOrder)
        copy->SetScriptFont(script, GetScriptFont(script));
    return copy;
}

bool TThemeFont::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TThemeFont *>(other);
    // Equal counts make the one-way lookup below sufficient: if each of 30 scripts here is found
    // in the other font, which also has 30, neither has an extra one. The order of insertion does
    // not affect equality.
    if (!o || !(Latin == o->Latin) || !(EastAsian == o->EastAsian) || !(ComplexScript == o->ComplexScript) ||
        FScriptFonts->Count() != o->FScriptFonts->Count())
        return false;
    for (const auto &entry : *FScriptFonts) {
        std::u16string typeface;
        if (!o->FScriptFonts->TryGetValue(entry.key, typeface) || typeface != entry.value)
            return false;
    }
    return true;
}

// Script fonts are left out, so fonts that differ only there share a hash and are separated by
// Equals.
int TThemeFont::GetHashCode() const {
    return HashArguments({Latin.GetHashCode(), EastAsian.GetHashCode(), ComplexScript.GetHashCode()});
}

// The span refers to a constant table that lives as long as the program, so callers may keep it.
std::span<const TFontScriptDef> DefaultMajorScripts() {
    return MajorScripts;
}
std::span<const TFontScriptDef> DefaultMinorScripts() {
    return MinorScripts;
}

// Creates a new font on each call; the caller owns it and may edit it without affecting other
// schemes.
std::unique_ptr<TThemeFont> DefaultMajorFont() {
    return DefaultFont(u"Cambria", u"020F0302020204030204", MajorScripts);
}

std::unique_ptr<TThemeFont> DefaultMinorFont() {
    return DefaultFont(u"Calibri", u"020F0502020204030204", MinorScripts);
}

TThemeFontScheme::TThemeFontScheme() : FMajor(DefaultMajorFont()), FMinor(DefaultMinorFont()), FName(u"Office") {}

// Clones the fonts passed in, so the caller keeps its own. A null font is replaced by the built-in
// one, which keeps FMajor and FMinor non-null for code that dereferences them, such as
// IsDefaultScheme.
TThemeFontScheme::TThemeFontScheme(std::u16string name, const TThemeFont *major, const TThemeFont *minor)
    : FMajor(major ? major->Clone() : DefaultMajorFont()), FMinor(minor ? minor->Clone() : DefaultMinorFont()),
      FName(std::move(name)) {}

// The constructor does the deep copy, so editing a font of the clone leaves this scheme unchanged.
TThemeFontSchemePtr TThemeFontScheme::Clone() const {
    return std::make_shared<TThemeFontScheme>(FName, FMajor.get(), FMinor.get());
}

// Takes ownership of the font. Passing null restores the built-in major font instead of storing
// null, the same rule as in the constructor.
void TThemeFontScheme::SetMajorFont(std::unique_ptr<TThemeFont> font) {
    FMajor = font ? std::move(font) : DefaultMajorFont();
}

void TThemeFontScheme::SetMinorFont(std::unique_ptr<TThemeFont> font) {
    FMinor = font ? std::move(font) : DefaultMinorFont();
}

bool TThemeFontScheme::IsDefaultScheme() const {
    return FName == u"Office" && FMajor->Latin.IsPlainTypeface(u"Cambria") && FMajor->EastAsian.IsPlainTypeface(u"") &&
           FMajor->ComplexScript.IsPlainTypeface(u"") && FMinor->Latin.IsPlainTypeface(u"Calibri") &&
           FMinor->EastAsian.IsPlainTypeface(u"") && FMinor->ComplexScript.IsPlainTypeface(u"") &&
           ScriptsAreDefault(*FMajor, DefaultMaps().Major) && ScriptsAreDefault(*FMinor, DefaultMaps().Minor);
}

TThemeFontSchemePtr CreateThemeFontScheme() {
    return std::make_shared<TThemeFontScheme>();
}

// Only the prefix is examined, with case significant: "+mj-lt" is major, "+mn-ea" is minor and
// "Arial" is no reference. The part after the prefix is left to ResolveThemeTextFont.
int ThemeFontReferenceKind(std::u16string_view typeface) {
    if (typeface.starts_with(u"+mj-"))
        return fsMajor;
    if (typeface.starts_with(u"+mn-"))
        return fsMinor;
    return fsNone;
}

// Reads only the selector after the four-character prefix and does not check the prefix itself;
// ResolveFontName does that first and picks the matching theme font. An unknown selector gives an
// unset result.
NullableTThemeTextFont ResolveThemeTextFont(std::u16string_view typeface, const TThemeFont *themeFont) {
    if (typeface.size() <= 3 || !themeFont)
        return {};
    // For "+mn-lt" the selector is "lt". A bare "+mn-" has exactly four characters, so its
    // selector is empty and matches nothing.
    std::u16string_view selector = typeface.size() > 4 ? typeface.substr(4) : std::u16string_view();
    if (selector == u"lt")
        return themeFont->Latin;
    if (selector == u"ea")
        return themeFont->EastAsian;
    if (selector == u"cs")
        return themeFont->ComplexScript;
    return {};
}

// With a minor Latin font named Calibri, "+mn-lt" becomes "Calibri". Ordinary names and references
// that cannot be resolved, such as "+mn-xx", come back as they were passed.
std::u16string ResolveFontName(std::u16string_view typeface, const IWorkbookThemeFonts *workbook) {
    if (typeface.empty() || !workbook)
        return std::u16string(typeface);
    int kind = ThemeFontReferenceKind(typeface);
    if (kind == fsNone)
        return std::u16string(typeface);
    // A null theme font needs no check here, because ResolveThemeTextFont answers it with an unset
    // value.
    NullableTThemeTextFont font = ResolveThemeTextFont(typeface, workbook->ThemeFont(kind));
    // The theme's typeface is returned even when it is empty, as it is for "+mn-ea" with the
    // built-in fonts.
    return font.HasValue() ? font.Value().Typeface : std::u16string(typeface);
}

bool TShapeFont::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeFont *>(other);
    return o && o->FFontScheme == FFontScheme && o->FColor == FColor;
}

int TShapeFont::GetHashCode() const {
    return HashArguments({FFontScheme, FColor.GetHashCode()});
}

TShapeFontPtr CreateShapeFont(int fontScheme, const TDrawingColor &color) {
    return std::make_shared<TShapeFont>(fontScheme, color);
}

// The scale tells the starting states apart: 0 here and in DefaultChartFont, 1.0 in ChartFontFrom
// and -1.0 in EmptyChartFont.
TZvChartFont ClearChartFont() {
    return {0, false, TZvFont()};
}

TZvChartFont DefaultChartFont() {
    // Starts from the cleared value and replaces only the font, so the scale stays 0.
    TZvChartFont f = ClearChartFont();
    f.Font = TZvFont::InitDefault();
    return f;
}

TZvChartFont ChartFontFrom(const TZvFont &font) {
    return {1.0, false, font};
}

TZvChartFont CopyChartFont(const TZvChartFont &source) {
    TZvChartFont f = DefaultChartFont();
    f.Scale = source.Scale;
    f.Flag = source.Flag;
    f.Font = source.Font;
    return f;
}

TZvChartFont EmptyChartFont() {
    // Pairs the negative scale with an unset font, unlike ClearChartFont, which holds a
    // default-constructed one.
    return {-1.0, false, TZvFont::Unset()};
}

} // namespace sheet
