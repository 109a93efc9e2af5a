// Line styles: equality, ordering, hashes and the built-in lines.
#include "sheet/model/drawingml/LineStyles.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

TLineStyle::TLineStyle(TFillStylePtr fill, NullableInt32 width, NullableTPenAlignment penAlignment,
                       NullableTLineCap lineCap, NullableTCompoundLineType compoundType, NullableTLineDashing dashing,
                       NullableTLineJoin join, NullableRealNumber miterLimit, NullableTLineArrow headArrow,
                       NullableTLineArrow tailArrow, std::vector<std::u16string> preservedElements)
    : Fill(std::move(fill)), Width(width), PenAlignment(penAlignment), LineCap(lineCap), CompoundType(compoundType),
      Dashing(dashing), Join(join), MiterLimit(miterLimit), HeadArrow(headArrow), TailArrow(tailArrow),
      PreservedElements(std::move(preservedElements)) {}

// Deep copy: the fill is cloned too, and a missing fill stays null. The members are const, so the
// copy goes back through the constructor; a new member has to be passed here as well, or clones
// lose it.
TLineStylePtr TLineStyle::Clone() const {
    return std::make_shared<TLineStyle>(Fill ? Fill->Clone() : nullptr, Width, PenAlignment, LineCap, CompoundType,
                                        Dashing, Join, MiterLimit, HeadArrow, TailArrow, PreservedElements);
}

TFillStylePtr TLineStyle::ResolvedFill(const TDrawingColor &base) const {
    return Fill ? Fill->ResolvePlaceholder(base) : nullptr;
}

// Compares by content, fill and preserved XML included. A null or foreign object fails the cast
// and is unequal.
bool TLineStyle::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TLineStyle *>(other);
    if (!o || !(Width == o->Width) || !(PenAlignment == o->PenAlignment) || !(LineCap == o->LineCap) ||
        !(CompoundType == o->CompoundType) || !(Dashing == o->Dashing) || !(Join == o->Join) ||
        !(MiterLimit == o->MiterLimit) || !(HeadArrow == o->HeadArrow) || !(TailArrow == o->TailArrow))
        return false;
    if (!Fill || !o->Fill) {
        if (Fill || o->Fill)
            return false;
    } else if (!Fill->Equals(o->Fill.get())) {
        return false;
    }
    return PreservedElements == o->PreservedElements;
}

// The simple properties decide first, then the fill, then the preserved elements. A null or
// non-line argument gives -1.
int TLineStyle::CompareTo(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TLineStyle *>(other);
    if (!o)
        return -1;
    if (int c = NullableInt32::Compare(Width, o->Width))
        return c;
    if (int c = NullableTPenAlignment::Compare(PenAlignment, o->PenAlignment))
        return c;
    if (int c = NullableTLineCap::Compare(LineCap, o->LineCap))
        return c;
    if (int c = NullableTCompoundLineType::Compare(CompoundType, o->CompoundType))
        return c;
    if (int c = NullableTLineDashing::Compare(Dashing, o->Dashing))
        return c;
    if (int c = NullableTLineJoin::Compare(Join, o->Join))
        return c;
    if (int c = NullableRealNumber::Compare(MiterLimit, o->MiterLimit))
        return c;
    if (int c = NullableTLineArrow::Compare(HeadArrow, o->HeadArrow))
        return c;
    if (int c = NullableTLineArrow::Compare(TailArrow, o->TailArrow))
        return c;
    if (Fill) {
        if (int c = Fill->CompareTo(o->Fill.get()))
            return c;
    } else if (o->Fill) {
        // A line without a fill sorts after one that has a fill.
        return 1;
    }
    // Comparing the counts first lets the loop below index both vectors with the same i. One
    // element "b" therefore sorts before two elements "a", "a".
    if (int c = CompareInt(static_cast<std::int64_t>(PreservedElements.size()),
                           static_cast<std::int64_t>(o->PreservedElements.size())))
        return c;
    for (std::size_t i = 0; i < PreservedElements.size(); ++i)
        if (int c = StrCompareByMode(PreservedElements[i], o->PreservedElements[i], 0))
            return c;
    return 0;
}

// Unset properties hash as their default value, and the preserved elements do not enter. Lines
// that differ only in fill or raw XML share a hash, and Equals tells them apart.
int TLineStyle::GetHashCode() const {
    // The fill enters as an interface reference, which folds as 0.
    return HashArguments({Width.ValueOrDefault(), PenAlignment.ValueOrDefault(), LineCap.ValueOrDefault(),
                          CompoundType.ValueOrDefault(), Dashing.ValueOrDefault(), Join.ValueOrDefault(),
                          MiterLimit.ValueOrDefault(), HeadArrow.ValueOrDefault().GetHashCode(),
                          TailArrow.ValueOrDefault().GetHashCode(), TZvArg::Ignored()});
}

// Indexes 0, 1 and 2 give 9525, 25400 and 38100 EMU, or 0.75, 2 and 3 pt at 12700 EMU per point.
// Join, miter limit and arrows stay unset.
TLineStylePtr DefaultLineStyle(int index) {
    static constexpr int widths[] = {9525, 25400, 38100};
    // Also keeps the table lookup below in range. The width is explicitly 0 here, not unset.
    if (index < 0 || index > 2)
        return CreateLineStyle(CreateNoFill(), NullableInt32(0));
    TDrawingColor color = TDrawingColor::FromTheme(-1);
    if (index == 0)
        color.TransformList = {{ctShade, 0.95}, {ctSatMod, 1.05}};
    return CreateLineStyle(CreateSolidFill(color), NullableInt32(widths[index]), NullableTPenAlignment(paCenter),
                           NullableTLineCap(lcFlat), NullableTCompoundLineType(clSingle),
                           NullableTLineDashing(ldSolid));
}

// Null entries are kept as null, so an index means the same line in the copy.
TLineStyleList TLineStyleList::Clone() const {
    TLineStyleList copy;
    for (const TLineStylePtr &l : FItems)
        copy.Add(l ? l->Clone() : nullptr);
    return copy;
}

// The reference points into the vector, so a later Add or Clear can invalidate it. Copy the shared
// pointer to keep the line.
const TLineStylePtr &TLineStyleList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FItems[index];
}

// Null means either a null entry or a line without a fill; a bad index is reported by GetItem.
TFillStylePtr TLineStyleList::ResolvedFill(int index, const TDrawingColor &base) const {
    const TLineStylePtr &l = GetItem(index);
    return l ? l->ResolvedFill(base) : nullptr;
}

} // namespace sheet
