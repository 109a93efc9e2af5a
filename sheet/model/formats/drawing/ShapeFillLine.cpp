// Resolution of shape fills and lines against the workbook theme.
#include "sheet/model/formats/drawing/ShapeFillLine.h"

#include <limits>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/drawingml/Theme.h"

namespace sheet {

namespace {

// The result is a borrowed pointer: the local theme reference ends on return, so it stays valid
// only while another owner, such as the workbook, holds the theme. Null means that the workbook,
// its theme or the theme's elements are absent, and callers then turn to the built-in styles.
TThemeFormatScheme *FormatScheme(const IFormatsWorkbook *workbook) {
    if (!workbook)
        return nullptr;
    TThemePtr theme = workbook->GetTheme();
    if (!theme || !theme->Elements())
        return nullptr;
    return theme->Elements()->FormatScheme().get();
}

// One shared empty list, built on first use, so that it can be returned by reference. With it each
// index from 0 up lies past the end, which sends FillFromStyleList to the built-in styles.
const TFillStyleList &EmptyFills() {
    static const TFillStyleList empty;
    return empty;
}

// Works on its own copy of the colour and appends the tint after the transforms already there. A
// tint of 0.4 adds one transform of 0.4, while 1 or more returns the colour unchanged.
TDrawingColor Tinted(TDrawingColor color, double tint) {
    if (tint < 1)
        color.TransformList.push_back(TColorTransform::Create(ctTint, tint));
    return color;
}

// Two absent fills are equal, an absent and a present one are not, and two present ones are
// compared by content rather than by pointer.
bool FillsEqual(const IFillStyle &a, const IFillStyle &b) {
    return !a || !b ? !a && !b : a->Equals(b.get());
}

bool LinesEqual(const ILineStyle &a, const ILineStyle &b) {
    return !a || !b ? !a && !b : a->Equals(b.get());
}

// An absent colour counts as 0, so two shapes without a style colour still hash alike.
int ColorHash(const NullableTDrawingColor &c) {
    return c.HasValue() ? c.Value().GetHashCode() : 0;
}

} // namespace

// The index counts from 0. In a theme with three fill styles, 2 gives the theme's last one, 3 the
// built-in style 3, and -1 null. The style comes back unresolved: callers must still put their
// colour in for the placeholder.
IFillStyle ThemeFillStyle(const IFormatsWorkbook *workbook, int styleIndex) {
    if (styleIndex < 0)
        return nullptr;
    TThemeFormatScheme *scheme = FormatScheme(workbook);
    if (scheme && styleIndex < scheme->FillStyles().Count())
        return scheme->FillStyles().GetItem(styleIndex);
    return DefaultFillStyle(styleIndex);
}

// Follows the same steps as ThemeFillStyle on the line style list, so a null result can mean a
// negative index and callers have to check for it.
ILineStyle ThemeLineStyle(const IFormatsWorkbook *workbook, int styleIndex) {
    if (styleIndex < 0)
        return nullptr;
    TThemeFormatScheme *scheme = FormatScheme(workbook);
    if (scheme && styleIndex < scheme->LineStyles().Count())
        return scheme->LineStyles().GetItem(styleIndex);
    return DefaultLineStyle(styleIndex);
}

// An own fill is returned as it is, without resolving a placeholder colour in it. FHasFill is not
// consulted, so a caller that must respect an unfilled shape has to ask HasFill itself.
IFillStyle TShapeFill::GetFill(const IFormatsWorkbook *workbook) const {
    if (FOwnFill)
        return FOwnFill;
    TThemeFormatScheme *scheme = FormatScheme(workbook);
    // Without a theme the background flag still counts, because FillFromStyleList reads it when it
    // picks the built-in style.
    if (!scheme)
        return FillFromStyleList(EmptyFills());
    return FillFromStyleList(FUseBackgroundStyle ? scheme->BackgroundFillStyles() : scheme->FillStyles());
}

// The list comes from the caller, but the built-in style for an index past its end is chosen by
// FUseBackgroundStyle, so the list passed in should match that flag.
IFillStyle TShapeFill::FillFromStyleList(const TFillStyleList &list) const {
    // A negative style index names no theme style (files carry it for "none").
    if (FStyleColor.IsNull() || FStyleIndex < 0)
        return CreateNoFill();
    // Past the theme's list, the built-in style of the same list answers.
    IFillStyle style = FStyleIndex < list.Count() ? list.GetItem(FStyleIndex)
                                                  : (FUseBackgroundStyle ? DefaultBackgroundFillStyle(FStyleIndex)
                                                                         : DefaultFillStyle(FStyleIndex));
    // A style that cannot be found gives a no-fill object instead of null, unlike
    // TShapeLine::GetLineFill, which reports a missing fill as null.
    return style ? style->ResolvePlaceholder(FStyleColor.Value()) : CreateNoFill();
}

// A filled shape with style index 2 on the background list gives 2 + 1 + 1000 = 1003. An unfilled
// one gives 0, or 1000 with the background flag, whatever its style index.
int TShapeFill::StyleRefIndex() const {
    // The sum is made in 64 bits so that the largest 32-bit style index plus 1 reaches the range
    // check below instead of overflowing before it.
    std::int64_t idx = (FHasFill ? static_cast<std::int64_t>(FStyleIndex) + 1 : 0) + (FUseBackgroundStyle ? 1000 : 0);
    if (idx > std::numeric_limits<std::int32_t>::max() || idx < std::numeric_limits<std::int32_t>::min())
        throw EIntOverflow();
    return static_cast<int>(idx);
}

// Null or an object of another type compares unequal, since the cast then gives null.
bool TShapeFill::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeFill *>(other);
    return o && o->FHasFill == FHasFill && FillsEqual(FOwnFill, o->FOwnFill) && o->FStyleColor == FStyleColor &&
           o->FStyleIndex == FStyleIndex && o->FUseBackgroundStyle == FUseBackgroundStyle;
}

// The own fill is left out of the hash although Equals compares it. Equal fills still get equal
// hashes; fills that differ only there are told apart by Equals.
int TShapeFill::GetHashCode() const {
    return HashArguments({FHasFill, TZvArg::Ignored(), ColorHash(FStyleColor), FStyleIndex, FUseBackgroundStyle});
}

// The own style is cloned because it holds settable properties such as the width; sharing it would
// let a change to the copy reach the source.
IShapeLine TShapeLine::Copy() const {
    return std::make_shared<TShapeLine>(FHasLine, FOwnLineStyle ? FOwnLineStyle->Clone() : nullptr, FStyleColor,
                                        FStyleIndex);
}

// An own line style without a fill does not end the search: the theme style then supplies one,
// coloured with the style colour. Null means that neither gave a fill. FHasLine is not consulted.
IFillStyle TShapeLine::GetLineFill(const IFormatsWorkbook *workbook) const {
    if (FOwnLineStyle && FOwnLineStyle->Fill)
        return FOwnLineStyle->Fill;
    if (FStyleColor.IsNull() || FStyleIndex < 0)
        return nullptr;
    ILineStyle style = ThemeLineStyle(workbook, FStyleIndex);
    return style ? style->ResolvedFill(FStyleColor.Value()) : nullptr;
}

// The search runs once per property, so a line can take its width from its own style and its
// dashing from the theme. A line made by NewShapeLine has style index 0, so what its own style
// leaves unset is looked for in line style 0 before the getter's default applies.
ILineStyle TShapeLine::FindLineStyle(const IFormatsWorkbook *workbook,
                                     const std::function<bool(const TLineStyle &)> &has) const {
    if (FOwnLineStyle && has(*FOwnLineStyle))
        return FOwnLineStyle;
    ILineStyle candidate = ThemeLineStyle(workbook, FStyleIndex);
    return candidate && has(*candidate) ? candidate : nullptr;
}

// The default is left to the caller here, while the getters below carry fixed ones.
int TShapeLine::GetWidth(const IFormatsWorkbook *workbook, int defaultWidth) const {
    ILineStyle s = FindLineStyle(workbook, [](const TLineStyle &l) { return l.Width.HasValue(); });
    return s ? s->Width.Value() : defaultWidth;
}

int TShapeLine::GetDashing(const IFormatsWorkbook *workbook) const {
    ILineStyle s = FindLineStyle(workbook, [](const TLineStyle &l) { return l.Dashing.HasValue(); });
    return s ? s->Dashing.Value() : ldSolid;
}

int TShapeLine::GetCap(const IFormatsWorkbook *workbook) const {
    ILineStyle s = FindLineStyle(workbook, [](const TLineStyle &l) { return l.LineCap.HasValue(); });
    return s ? s->LineCap.Value() : lcFlat;
}

int TShapeLine::GetCompoundLineType(const IFormatsWorkbook *workbook) const {
    ILineStyle s = FindLineStyle(workbook, [](const TLineStyle &l) { return l.CompoundType.HasValue(); });
    return s ? s->CompoundType.Value() : clSingle;
}

// Miter is the last resort here, whereas ResolveStyleRefLine builds its default line with a bevel
// join.
int TShapeLine::GetJoin(const IFormatsWorkbook *workbook) const {
    ILineStyle s = FindLineStyle(workbook, [](const TLineStyle &l) { return l.Join.HasValue(); });
    return s ? s->Join.Value() : ljMiter;
}

// Head and tail arrows are looked up separately, so one may come from the own style and the other
// from the theme.
TLineArrow TShapeLine::GetHeadArrow(const IFormatsWorkbook *workbook) const {
    ILineStyle s = FindLineStyle(workbook, [](const TLineStyle &l) { return l.HeadArrow.HasValue(); });
    return s ? s->HeadArrow.Value() : TLineArrow::Default();
}

TLineArrow TShapeLine::GetTailArrow(const IFormatsWorkbook *workbook) const {
    ILineStyle s = FindLineStyle(workbook, [](const TLineStyle &l) { return l.TailArrow.HasValue(); });
    return s ? s->TailArrow.Value() : TLineArrow::Default();
}

bool TShapeLine::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeLine *>(other);
    return o && o->FHasLine == FHasLine && LinesEqual(FOwnLineStyle, o->FOwnLineStyle) &&
           o->FStyleColor == FStyleColor && o->FStyleIndex == FStyleIndex;
}

// Leaves the own line style out, as TShapeFill::GetHashCode does with the own fill.
int TShapeLine::GetHashCode() const {
    return HashArguments({FHasLine, TZvArg::Ignored(), ColorHash(FStyleColor), FStyleIndex});
}

// With no style colour the theme is never reached: if ownFill is null, GetFill gives no fill even
// when hasFill is true.
IShapeFill NewShapeFill(bool hasFill, IFillStyle ownFill) {
    return std::make_shared<TShapeFill>(hasFill, std::move(ownFill), NullableTDrawingColor(), 0, false);
}

IShapeFill NewShapeFillWithStyle(IFillStyle ownFill, bool hasFill, int styleIndex, bool useBackgroundStyle,
                                 const NullableTDrawingColor &styleColor) {
    return std::make_shared<TShapeFill>(hasFill, std::move(ownFill), styleColor, styleIndex, useBackgroundStyle);
}

// The own style is a solid opaque black fill (alpha FF).
IShapeLine NewShapeLine() {
    return std::make_shared<TShapeLine>(true, CreateLineStyle(CreateSolidFill(TDrawingColor::FromRgb(0xFF000000))),
                                        NullableTDrawingColor(), 0);
}

IShapeLine NewShapeLineWithStyle(bool hasLine, ILineStyle ownLineStyle) {
    return std::make_shared<TShapeLine>(hasLine, std::move(ownLineStyle), NullableTDrawingColor(), 0);
}

IShapeLine NewShapeLineWithStyleRef(bool hasLine, ILineStyle ownLineStyle, const NullableTDrawingColor &styleColor,
                                    int styleIndex) {
    return std::make_shared<TShapeLine>(hasLine, std::move(ownLineStyle), styleColor, styleIndex);
}

// An unset width stays unset, so Pick or a later default can still see that it is missing. A width
// of 9525 with factor 2 gives 19050.
NullableInt32 ScaleLineWidth(const NullableInt32 &width, int factor) {
    return width.HasValue() ? NullableInt32(width.Value() * factor) : NullableInt32();
}

// An own fill wins but still takes the reference's tinted colour for its placeholder. usedTheme
// becomes true whenever the style index yields a style, also when that is a built-in one.
void ResolveStyleRefFill(const IFormatsWorkbook *workbook, const TShapeStyleRef &r, const IFillStyle &ownFill,
                         IFillStyle &fill, bool &usedTheme) {
    usedTheme = false;
    TDrawingColor color = Tinted(TDrawingColor::FromTheme(r.ThemeColorIndex), r.Tint);
    if (ownFill) {
        fill = ownFill->ResolvePlaceholder(color);
        return;
    }
    IFillStyle style = ThemeFillStyle(workbook, r.StyleIndex);
    if (style) {
        usedTheme = true;
        fill = style->ResolvePlaceholder(color);
    } else {
        fill = nullptr;
    }
}

namespace {

// The own fill comes first, then a solid fill of the reference's tinted theme colour. A colour
// index of -1 gives null and leaves usedTheme false.
IFillStyle ResolveStyleRefLineFill(const IFormatsWorkbook *workbook, const ILineStyle &own, const TShapeStyleRef &r,
                                   const TDrawingColor &color, bool &usedTheme) {
    usedTheme = false;
    if (own && own->Fill)
        return own->Fill->ResolvePlaceholder(color);
    if (r.ThemeColorIndex == -1)
        return nullptr;
    TDrawingColor c =
        workbook ? workbook->ThemeSchemeColor(r.ThemeColorIndex) : TDrawingColor::FromTheme(r.ThemeColorIndex);
    c = Tinted(c, r.Tint);
    usedTheme = true;
    return CreateSolidFill(c)->ResolvePlaceholder(color);
}

template <class N> N Pick(const N &own, const N &theme) {
    return own.HasValue() ? own : theme;
}

} // namespace

// Three outcomes: without an own style the theme's line or a default one; with merge, own
// properties completed from the theme; otherwise own properties completed from fixed defaults.
void ResolveStyleRefLine(const IFormatsWorkbook *workbook, const TShapeStyleRef &r, const ILineStyle &own,
                         ILineStyle &line, bool &usedTheme, bool merge) {
    TDrawingColor color = TDrawingColor::FromTheme(r.ThemeColorIndex);
    // A factor of 0 switches the theme style off, so no theme width is ever multiplied by 0.
    ILineStyle theme = r.LineWidthFactor != 0 ? ThemeLineStyle(workbook, r.StyleIndex) : nullptr;
    IFillStyle lineFill = ResolveStyleRefLineFill(workbook, own, r, color, usedTheme);
    if (!own) {
        usedTheme = true;
        if (theme) {
            // The fill here is the theme style's own, not lineFill.
            line = CreateLineStyle(theme->Fill ? theme->Fill->ResolvePlaceholder(color) : nullptr,
                                   ScaleLineWidth(theme->Width, r.LineWidthFactor), theme->PenAlignment, theme->LineCap,
                                   theme->CompoundType, theme->Dashing, theme->Join, theme->MiterLimit,
                                   theme->HeadArrow, theme->TailArrow);
        } else {
            line = CreateLineStyle(lineFill, NullableInt32(DefaultLineWidth()), NullableTPenAlignment(paCenter),
                                   NullableTLineCap(lcFlat), NullableTCompoundLineType(clSingle),
                                   NullableTLineDashing(ldSolid), NullableTLineJoin(ljBevel));
        }
        return;
    }
    if (merge && theme) {
        // Only the theme's width is scaled: with factor 2, an own width of 12700 stays 12700,
        // while an unset one over a theme width of 9525 becomes 19050.
        line = CreateLineStyle(lineFill, Pick(own->Width, ScaleLineWidth(theme->Width, r.LineWidthFactor)),
                               Pick(own->PenAlignment, theme->PenAlignment), Pick(own->LineCap, theme->LineCap),
                               Pick(own->CompoundType, theme->CompoundType), Pick(own->Dashing, theme->Dashing),
                               Pick(own->Join, theme->Join), Pick(own->MiterLimit, theme->MiterLimit),
                               Pick(own->HeadArrow, theme->HeadArrow), Pick(own->TailArrow, theme->TailArrow));
        return;
    }
    // Cap, join, miter limit and arrows may stay unset in the result, so readers must check for a
    // value.
    line = CreateLineStyle(lineFill, Pick(own->Width, NullableInt32(DefaultLineWidth())),
                           Pick(own->PenAlignment, NullableTPenAlignment(paCenter)), own->LineCap,
                           Pick(own->CompoundType, NullableTCompoundLineType(clSingle)),
                           Pick(own->Dashing, NullableTLineDashing(ldSolid)), own->Join, own->MiterLimit,
                           own->HeadArrow, own->TailArrow);
}

} // namespace sheet
