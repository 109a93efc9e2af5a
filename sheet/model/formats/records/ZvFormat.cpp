// Initialisation, copying and masked application of cell format records.
#include "sheet/model/formats/records/ZvFormat.h"

#include "sheet/model/core/Hash.h"

namespace sheet {

// Fills, copies, recolours and partly overwrites cell format records. The initialisers start from
// InitBase, which resets the record and marks it as filled, and then adjust the result.
// TZvApplyFormat::Apply hands font, borders and fill to the Apply of their own masks and compares
// the remaining fields itself. A field is written when its flag is set and its value differs, and
// the returned bool says whether anything was written. FirstFlag in the font and border masks
// plays no part in their IsEmpty, Equal, Hash or Apply.
void TLinkedStyle::CopyLinks(const TLinkedStyle &s) {
    NumberFormat = s.NumberFormat;
    Font = s.Font;
    Alignment = s.Alignment;
    Border = s.Border;
    Fill = s.Fill;
    Protection = s.Protection;
}

// FirstFlag counts here as it does in Hash, so records equal by this test hash alike. Two records
// that satisfy EqualLinks alone may still hash differently.
bool TLinkedStyle::EqualAll(const TLinkedStyle &a, const TLinkedStyle &b) {
    return a.FirstFlag == b.FirstFlag && EqualLinks(a, b);
}

bool TLinkedStyle::EqualLinks(const TLinkedStyle &a, const TLinkedStyle &b) {
    return a.NumberFormat == b.NumberFormat && a.Font == b.Font && a.Alignment == b.Alignment && a.Border == b.Border &&
           a.Fill == b.Fill && a.Protection == b.Protection;
}

int TLinkedStyle::Hash() const {
    return HashArguments({FirstFlag, NumberFormat, Font, Alignment, Border, Fill, Protection});
}

// ZeroFill replaces the whole record, so it has to run first; run later, it would wipe the fill
// marker and the link flags.
void TZvFormat::InitBase() {
    ZeroFill();
    Filled.assign(1, u'n');
    LinkedStyle.InitAll();
}

// Locked and VAlignment need setting because the zeroed record has false and vaTop there. The font
// fields override what InitDefault put in, so they must follow it.
void TZvFormat::InitNormalStyle() {
    InitBase();
    Font = TZvFont::InitDefault();
    Font.Name = u"Calibri";
    Font.Size20 = 220;
    Font.Color = TExcelColor{2, 257, 0}; // the theme's dark text colour
    Font.Family = 2;
    Font.Scheme = fsMinor;
    FillPattern.InitDefault();
    Borders.InitDefault();
    Format.clear();
    HAlignment = haGeneral;
    VAlignment = vaBottom;
    Locked = true;
}

// InitBase writes "n" into Filled, so the clear has to come after it. The link flags stay on,
// since IsNull looks at Filled alone.
void TZvFormat::InitNull() {
    InitBase();
    Font = TZvFont::Unset();
    Filled.clear();
}

// A self copy goes through DeepCopy, which builds its result in a local record. Otherwise the
// plain assignment brings over the simple fields, and the parts with a Copy of their own are
// passed through it afterwards.
void TZvFormat::CopyTo(const TZvFormat &source, TZvFormat &destination) {
    if (&source == &destination) {
        DeepCopy(source, destination);
        return;
    }
    destination = source;
    destination.Font = source.Font;
    TZvBorders::Copy(source.Borders, destination.Borders);
    TZvFillPattern::Copy(source.FillPattern, destination.FillPattern);
    TLinkedStyle::Copy(source.LinkedStyle, destination.LinkedStyle);
}

// The result is finished in a local record and moved into place last, so source stays intact while
// it is being read, even when it is also the destination.
void TZvFormat::DeepCopy(const TZvFormat &source, TZvFormat &destination) {
    TZvFormat copy = source;
    TZvFillPattern::Copy(source.FillPattern, copy.FillPattern);
    destination = std::move(copy);
}

// Converts in place: one font colour, two fill colours and five border colours. A second call
// would pass the already converted colours through the conversion again.
void TZvFormat::RemapColors(TZvFormat &f, const TColorConversion &convert) {
    f.Font.Color = convert(f.Font.Color);
    f.FillPattern.FgColor = convert(f.FillPattern.FgColor);
    f.FillPattern.BgColor = convert(f.FillPattern.BgColor);
    for (TZvOneBorder *b : {&f.Borders.Left, &f.Borders.Right, &f.Borders.Top, &f.Borders.Bottom, &f.Borders.Diagonal})
        b->Color = convert(b->Color);
}

// Justified and distributed alignment imply wrapping: haJustify with WrapText off still returns
// true.
bool TZvFormat::WrapsText() const {
    return WrapText || HAlignment == haJustify || HAlignment == haDistributed || VAlignment == vaJustify ||
           VAlignment == vaDistributed;
}

// Selects no font part, so IsEmpty is true for the result; FirstFlag is all that sets it apart
// from InitClear.
TZvApplyFont TZvApplyFont::InitSet() {
    TZvApplyFont m;
    m.FirstFlag = true;
    return m;
}

// StyleMask becomes 511 or 0 through SetStyleAll, and FirstFlag keeps its value.
void TZvApplyFont::SetAll(bool v) {
    Name = Size = Color = Underline = Family = CharSet = Scheme = v;
    SetStyleAll(v);
}

bool TZvApplyFont::IsEmpty() const {
    return !Name && !Size && !Color && StyleMask == 0 && !Underline && !Family && !CharSet && !Scheme;
}

bool TZvApplyFont::Equal(const TZvApplyFont &a, const TZvApplyFont &b) {
    return a.Name == b.Name && a.Size == b.Size && a.Color == b.Color && a.StyleMask == b.StyleMask &&
           a.Underline == b.Underline && a.Family == b.Family && a.CharSet == b.CharSet && a.Scheme == b.Scheme;
}

int TZvApplyFont::Hash() const {
    return HashArguments({Name, Size, Color, static_cast<int>(StyleMask), Underline, Family, CharSet, Scheme});
}

// Moves one style bit and leaves the others alone. With StyleMask 8, bit 3, destination style 1
// and source style 8, b is 8 and the new style is (1 & ~8) | 8 = 9. A bit outside the mask, or one
// already equal, returns false.
bool TZvApplyFont::ApplyStyleBit(const TZvApplyFont &mask, int bit, TZvFont &d, const TZvFont &s) {
    const std::uint16_t b = static_cast<std::uint16_t>(1u << bit);
    if (!(mask.StyleMask & b) || (d.Style & b) == (s.Style & b))
        return false;
    d.Style = static_cast<std::uint16_t>((d.Style & ~b) | (s.Style & b));
    return true;
}

bool TZvApplyFont::Apply(const TZvApplyFont &m, TZvFont &d, const TZvFont &s) {
    bool changed = false;
    auto take = [&changed](bool masked, auto &to, const auto &from) {
        if (masked && !(to == from)) {
            to = from;
            changed = true;
        }
    };
    take(m.Name, d.Name, s.Name);
    take(m.Size, d.Size20, s.Size20);
    take(m.Color, d.Color, s.Color);
    // Equal styles have no bit to move. The call stands left of || on purpose: with changed first,
    // the short circuit would skip the remaining bits after the first change.
    if (d.Style != s.Style)
        for (int bit = 0; bit < FontStyleCount; ++bit)
            changed = ApplyStyleBit(m, bit, d, s) || changed;
    take(m.Underline, d.Underline, s.Underline);
    take(m.Family, d.Family, s.Family);
    take(m.CharSet, d.CharSet, s.CharSet);
    take(m.Scheme, d.Scheme, s.Scheme);
    return changed;
}

TZvApplyBorders TZvApplyBorders::InitSet() {
    TZvApplyBorders m;
    m.FirstFlag = true;
    return m;
}

// Create(false) equals InitSet, with FirstFlag on and no side selected; Create(true) selects all
// six parts as well.
TZvApplyBorders TZvApplyBorders::Create(bool value) {
    TZvApplyBorders m;
    m.SetAll(value);
    m.FirstFlag = true;
    return m;
}

void TZvApplyBorders::SetAll(bool v) {
    Left = Right = Top = Bottom = Diagonal = DiagonalStyle = v;
}

bool TZvApplyBorders::IsEmpty() const {
    return !Left && !Right && !Top && !Bottom && !Diagonal && !DiagonalStyle;
}

// Leaves out FirstFlag, as Hash does, so the results of InitSet and InitClear compare equal and
// hash alike.
bool TZvApplyBorders::Equal(const TZvApplyBorders &a, const TZvApplyBorders &b) {
    return a.Left == b.Left && a.Right == b.Right && a.Top == b.Top && a.Bottom == b.Bottom &&
           a.Diagonal == b.Diagonal && a.DiagonalStyle == b.DiagonalStyle;
}

int TZvApplyBorders::Hash() const {
    return HashArguments({Left, Right, Top, Bottom, Diagonal, DiagonalStyle});
}

// The diagonal line and its style have separate flags, so either can be taken without the other.
bool TZvApplyBorders::Apply(const TZvApplyBorders &m, TZvBorders &d, const TZvBorders &s) {
    bool changed = false;
    auto line = [&changed](bool masked, TZvOneBorder &to, const TZvOneBorder &from) {
        if (masked && TZvOneBorder::NotEqual(to, from)) {
            to = from;
            changed = true;
        }
    };
    line(m.Left, d.Left, s.Left);
    line(m.Right, d.Right, s.Right);
    line(m.Top, d.Top, s.Top);
    line(m.Bottom, d.Bottom, s.Bottom);
    line(m.Diagonal, d.Diagonal, s.Diagonal);
    if (m.DiagonalStyle && d.DiagonalStyle != s.DiagonalStyle) {
        d.DiagonalStyle = s.DiagonalStyle;
        changed = true;
    }
    return changed;
}

// The four flags work independently: with FgColor alone set, the destination takes the colour but
// keeps its pattern, background and gradient.
bool TZvApplyFillPattern::Apply(const TZvApplyFillPattern &m, TZvFillPattern &d, const TZvFillPattern &s) {
    bool changed = false;
    if (m.Pattern && d.Pattern != s.Pattern) {
        d.Pattern = s.Pattern;
        changed = true;
    }
    if (m.FgColor && !(d.FgColor == s.FgColor)) {
        d.FgColor = s.FgColor;
        changed = true;
    }
    if (m.BgColor && !(d.BgColor == s.BgColor)) {
        d.BgColor = s.BgColor;
        changed = true;
    }
    if (m.Gradient && !GradientsEqual(d.Gradient, s.Gradient)) {
        d.SetGradient(s.Gradient);
        changed = true;
    }
    return changed;
}

// The result still selects nothing, so IsEmpty returns true; it differs from Clear in the
// FirstFlag of the font and border masks. Clear must come first, or it would wipe those flags.
void TZvApplyFormat::InitDefault() {
    Clear();
    Font = TZvApplyFont::InitSet();
    Borders = TZvApplyBorders::InitSet();
    FillPattern = TZvApplyFillPattern::Empty();
}

void TZvApplyFormat::SetAll(bool v) {
    Format = HAlignment = VAlignment = Locked = Hidden = ParentStyle = WrapText = ShrinkToFit = Rotation = Indent =
        ReadingOrder = QuotePrefix = v;
    Font.SetAll(v);
    Borders.SetAll(v);
    FillPattern.SetAll(v);
}

// A mask with just the left border set gives false when withBorders is true and true when it is
// false.
bool TZvApplyFormat::IsEmptyCore(bool withBorders) const {
    if (!Font.IsEmpty() || Format || !FillPattern.IsEmpty())
        return false;
    if (HAlignment || VAlignment || Locked || Hidden || ParentStyle || WrapText || ShrinkToFit || Rotation || Indent ||
        ReadingOrder || QuotePrefix)
        return false;
    return !withBorders || Borders.IsEmpty();
}

bool TZvApplyFormat::Apply(const TZvApplyFormat &m, TZvFormat &d, const TZvFormat &s) {
    bool changed = TZvApplyFont::Apply(m.Font, d.Font, s.Font);
    // The nested Apply comes before || so that it runs even when the font has already changed; the
    // fill call below follows the same rule.
    changed = TZvApplyBorders::Apply(m.Borders, d.Borders, s.Borders) || changed;
    auto take = [&changed](bool masked, auto &to, const auto &from) {
        if (masked && !(to == from)) {
            to = from;
            changed = true;
        }
    };
    take(m.Format, d.Format, s.Format);
    changed = TZvApplyFillPattern::Apply(m.FillPattern, d.FillPattern, s.FillPattern) || changed;
    take(m.HAlignment, d.HAlignment, s.HAlignment);
    take(m.VAlignment, d.VAlignment, s.VAlignment);
    take(m.Locked, d.Locked, s.Locked);
    take(m.Hidden, d.Hidden, s.Hidden);
    // Names are compared after the default is filled in, so an empty parent and "Normal" count as
    // the same and, with equal links, the destination keeps its own spelling. A difference in
    // either name or links writes both. FirstFlag is neither compared nor copied.
    if (m.ParentStyle &&
        (d.ParentStyleName() != s.ParentStyleName() || !TLinkedStyle::EqualLinks(d.LinkedStyle, s.LinkedStyle))) {
        d.ParentStyle = s.ParentStyle;
        d.LinkedStyle.CopyLinks(s.LinkedStyle);
        changed = true;
    }
    take(m.WrapText, d.WrapText, s.WrapText);
    take(m.ShrinkToFit, d.ShrinkToFit, s.ShrinkToFit);
    take(m.Rotation, d.Rotation, s.Rotation);
    take(m.Indent, d.Indent, s.Indent);
    take(m.ReadingOrder, d.ReadingOrder, s.ReadingOrder);
    take(m.QuotePrefix, d.QuotePrefix, s.QuotePrefix);
    return changed;
}

} // namespace sheet
