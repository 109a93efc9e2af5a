// Fill styles: equality, ordering, hashes, placeholder resolution and the built-in templates.
#include "sheet/model/drawingml/FillStyles.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/Lists.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Set sorts after unset; both set compare as rectangles.
int CompareRects(const NullableTDrawingRelativeRect &a, const NullableTDrawingRelativeRect &b) {
    // Checking presence first keeps the next line from reading Value() on an unset rectangle, and
    // it makes two unset rectangles equal.
    if (a.HasValue() != b.HasValue())
        return a.HasValue() ? 1 : -1;
    return a.HasValue() ? a.Value().CompareTo(b.Value()) : 0;
}

// Takes the stops by value, so they can be moved out of the local copy without touching the
// caller's vector. The sort uses the same comparison that TGradientFill::CompareTo later applies
// stop by stop, so two fills given the same distinct stops in a different order end up with the
// same list.
std::vector<TDrawingGradientStop> SortedStops(std::vector<TDrawingGradientStop> stops) {
    TuList<TDrawingGradientStop> list;
    for (auto &s : stops)
        list.Add(std::move(s));
    list.Sort(TDrawingGradientStop::CompareTo);
    auto sorted = list.ToArray();
    return std::vector<TDrawingGradientStop>(sorted.begin(), sorted.end());
}

// Builds a template stop on theme index -1, the placeholder colour, with the transforms attached
// to it. The actual colour appears only once ResolvePlaceholder supplies a base.
TDrawingGradientStop Stop(double position, std::vector<TColorTransform> transforms) {
    return TDrawingGradientStop::Create(TDrawingColor::WithTransforms(TDrawingColor::FromTheme(-1), transforms),
                                        position);
}

} // namespace

// Orders by Left, then Top, Right and Bottom; the first difference decides. For (0.5, -0.8, 0.5,
// 1.8) against (0.5, 0.5, 0.5, 0.5) the left edges tie and the tops, -0.8 and 0.5, put the first
// one earlier. operator< rests on this order.
int TDrawingRelativeRect::CompareTo(const TDrawingRelativeRect &o) const {
    if (int c = CompareDouble(Left, o.Left))
        return c;
    if (int c = CompareDouble(Top, o.Top))
        return c;
    if (int c = CompareDouble(Right, o.Right))
        return c;
    return CompareDouble(Bottom, o.Bottom);
}

// Covers the same four edges as operator==. The argument order differs from CompareTo, which does
// no harm because a hash only has to agree with equality.
int TDrawingRelativeRect::GetHashCode() const {
    return HashArguments({Top, Left, Bottom, Right});
}

std::unique_ptr<TDrawingGradientDef> TDrawingLinearGradient::Clone() const {
    return std::make_unique<TDrawingLinearGradient>(Angle, Scaled);
}

int TDrawingLinearGradient::CompareTo(const TDrawingGradientDef *other) const {
    // A null argument also fails this cast and the one below, so a linear gradient sorts before
    // null.
    auto *o = dynamic_cast<const TDrawingLinearGradient *>(other);
    if (!o) // path gradients sort first, so that both orders agree
        return dynamic_cast<const TDrawingPathGradient *>(other) ? 1 : -1;
    if (int c = CompareDouble(Angle, o->Angle))
        return c;
    return CompareInt(Scaled, o->Scaled);
}

// Angles are compared exactly, without a tolerance or wrapping, so 0 and 360 degrees count as
// different.
bool TDrawingLinearGradient::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TDrawingLinearGradient *>(other);
    return o && Angle == o->Angle && Scaled == o->Scaled;
}

int TDrawingLinearGradient::GetHashCode() const {
    return HashArguments({Angle, Scaled});
}

std::unique_ptr<TDrawingGradientDef> TDrawingPathGradient::Clone() const {
    return std::make_unique<TDrawingPathGradient>(FillToRect, Path);
}

int TDrawingPathGradient::CompareTo(const TDrawingGradientDef *other) const {
    auto *o = dynamic_cast<const TDrawingPathGradient *>(other);
    // Covers both null and a linear gradient. It mirrors the linear side, which returns 1 for a
    // path gradient, so the two calls give opposite signs.
    if (!o)
        return -1;
    if (int c = CompareRects(FillToRect, o->FillToRect))
        return c;
    return CompareInt(Path, o->Path);
}

bool TDrawingPathGradient::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TDrawingPathGradient *>(other);
    return o && FillToRect == o->FillToRect && Path == o->Path;
}

int TDrawingPathGradient::GetHashCode() const {
    // An unset rectangle contributes the hash of the default value. Collisions that follow from
    // this are settled by Equals.
    return HashArguments({FillToRect.ValueOrDefault().GetHashCode(), Path});
}

// Base order by fill type number, used when the classes differ: a solid fill (1) comes before a
// gradient (2) whichever side makes the call. A null argument sorts last.
int TFillStyle::CompareTo(const TFillStyle *other) const {
    if (!other)
        return -1;
    return CompareInt(FFillType, other->FFillType);
}

bool TFillStyle::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TFillStyle *>(other);
    // The typeid test demands the exact same class, not merely a shared base. TNoFill and
    // TGroupFill have no fields of their own and rely on this method alone, while the other fills
    // call it before comparing their fields.
    return o && typeid(*o) == typeid(*this) && o->FFillType == FFillType;
}

int TFillStyle::GetHashCode() const {
    return HashIntegers({FFillType});
}

int TSolidFill::CompareTo(const TFillStyle *other) const {
    auto *o = dynamic_cast<const TSolidFill *>(other);
    // Null and fills of other classes go to the base method, which handles null and orders by type
    // number.
    if (!o)
        return TFillStyle::CompareTo(other);
    if (int c = TDrawingColor::CompareTo(Color, o->Color))
        return c;
    return TFillStyle::CompareTo(other);
}

int TGroupFill::CompareTo(const TFillStyle *other) const {
    if (!dynamic_cast<const TGroupFill *>(other))
        return -1;
    return TFillStyle::CompareTo(other);
}

// Returns a new fill and leaves this one unchanged, because fills are shared through pointers to
// const and a template may be resolved many times with different base colours.
TFillStylePtr TSolidFill::ResolvePlaceholder(const TDrawingColor &base) const {
    return std::make_shared<TSolidFill>(Color.ResolvePlaceholder(base));
}

bool TSolidFill::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TSolidFill *>(other);
    return o && TFillStyle::Equals(other) && o->Color == Color;
}

int TSolidFill::GetHashCode() const {
    return HashIntegers({TFillStyle::GetHashCode(), Color.GetHashCode()});
}

// The public way in: it sorts the stops once, wraps them in a shared const vector and delegates to
// the private constructor.
TGradientFill::TGradientFill(NullableTDrawingRelativeRect tileRect, bool rotateWithShape, int flip,
                             std::vector<TDrawingGradientStop> stops, std::unique_ptr<TDrawingGradientDef> gradientDef)
    : TGradientFill(TShared(), tileRect, rotateWithShape, flip,
                    std::make_shared<const std::vector<TDrawingGradientStop>>(SortedStops(std::move(stops))),
                    std::move(gradientDef)) {}

// Stores the stops as given, without sorting, so callers must pass a list already in order. The
// pointer must not be null, since Stops() dereferences it unchecked. The TShared tag keeps this
// overload private to the class, for Clone and ResolvePlaceholder.
TGradientFill::TGradientFill(TShared, NullableTDrawingRelativeRect tileRect, bool rotateWithShape, int flip,
                             std::shared_ptr<const std::vector<TDrawingGradientStop>> stops,
                             std::unique_ptr<TDrawingGradientDef> gradientDef)
    : TFillStyle(ftGradient), TileRect(tileRect), RotateWithShape(rotateWithShape), Flip(flip),
      FStops(std::move(stops)), FGradientDef(std::move(gradientDef)) {}

TFillStylePtr TGradientFill::Clone() const {
    // Plain new is needed here because std::make_shared cannot reach a private constructor. The
    // copy shares the unchanging stop list, but the definition has a single owner and must be
    // cloned.
    return std::shared_ptr<TGradientFill>(new TGradientFill(TShared(), TileRect, RotateWithShape, Flip, FStops,
                                                            FGradientDef ? FGradientDef->Clone() : nullptr));
}

int TGradientFill::CompareTo(const TFillStyle *other) const {
    auto *o = dynamic_cast<const TGradientFill *>(other);
    if (!o)
        return TFillStyle::CompareTo(other);
    if (int c = CompareRects(TileRect, o->TileRect))
        return c;
    if (int c = CompareInt(RotateWithShape, o->RotateWithShape))
        return c;
    if (int c = CompareInt(Flip, o->Flip))
        return c;
    // Comparing the counts first means the loop below can index both lists with the same i. A fill
    // with fewer stops sorts first, whatever the stops hold.
    if (int c = CompareInt(static_cast<std::int64_t>(Stops().size()), static_cast<std::int64_t>(o->Stops().size())))
        return c;
    for (std::size_t i = 0; i < Stops().size(); ++i)
        if (int c = TDrawingGradientStop::CompareTo(Stops()[i], o->Stops()[i]))
            return c;
    // A missing definition sorts before a present one. When both are missing, the base comparison
    // sees two gradient types and gives 0.
    if (!FGradientDef || !o->FGradientDef) {
        if (FGradientDef || o->FGradientDef)
            return FGradientDef ? 1 : -1;
        return TFillStyle::CompareTo(other);
    }
    if (int c = FGradientDef->CompareTo(o->FGradientDef.get()))
        return c;
    return TFillStyle::CompareTo(other);
}

TFillStylePtr TGradientFill::ResolvePlaceholder(const TDrawingColor &base) const {
    std::vector<TDrawingGradientStop> stops;
    for (const TDrawingGradientStop &s : Stops()) {
        // Works on a copy of the stop, since the shared list must not change. Only the colour is
        // replaced; the position stays, and the stops keep their sequence.
        TDrawingGradientStop resolved = s;
        resolved.Color = s.Color.ResolvePlaceholder(base);
        stops.push_back(resolved);
    }
    // Goes through the private constructor, so the recoloured stops are not sorted again.
    return std::shared_ptr<TGradientFill>(
        new TGradientFill(TShared(), TileRect, RotateWithShape, Flip,
                          std::make_shared<const std::vector<TDrawingGradientStop>>(std::move(stops)),
                          FGradientDef ? FGradientDef->Clone() : nullptr));
}

bool TGradientFill::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TGradientFill *>(other);
    // Stops are compared by value and in order, so two fills that do not share a list can still be
    // equal.
    if (!o || !TFillStyle::Equals(other) || !(TileRect == o->TileRect) || RotateWithShape != o->RotateWithShape ||
        Flip != o->Flip || Stops() != o->Stops())
        return false;
    // Two missing definitions are equal, one missing is not; past this point both pointers can be
    // dereferenced.
    if (!FGradientDef || !o->FGradientDef)
        return !FGradientDef && !o->FGradientDef;
    return FGradientDef->Equals(o->FGradientDef.get());
}

int TGradientFill::GetHashCode() const {
    // XOR ignores the order of the stops, and two identical stops cancel out. Equal fills still
    // hash alike; other fills that collide are told apart by Equals.
    int stops = 0;
    for (const TDrawingGradientStop &s : Stops())
        stops ^= s.GetHashCode();
    return HashArguments({TFillStyle::GetHashCode(), TileRect.ValueOrDefault().GetHashCode(), RotateWithShape, Flip,
                          stops, FGradientDef ? FGradientDef->GetHashCode() : 0});
}

TFillStylePtr CreateNoFill() {
    return std::make_shared<TNoFill>();
}
TFillStylePtr CreateSolidFill(const TDrawingColor &color) {
    return std::make_shared<TSolidFill>(color);
}

TFillStylePtr CreateGroupFill() {
    return std::make_shared<TGroupFill>();
}

TFillStylePtr CreateGradientFill(NullableTDrawingRelativeRect tileRect, bool rotateWithShape, int flip,
                                 std::vector<TDrawingGradientStop> stops,
                                 std::unique_ptr<TDrawingGradientDef> gradientDef) {
    return std::make_shared<TGradientFill>(tileRect, rotateWithShape, flip, std::move(stops), std::move(gradientDef));
}

// Each call builds a new fill in the placeholder colour. Index 0 is the plain colour, 1 a tinted
// gradient and 2 a shaded one; TFillStyle::ResolvePlaceholder, or ResolvedItem on a list, turns
// them into real colours.
TFillStylePtr DefaultFillStyle(int index) {
    switch (index) {
    case 0:
        return CreateSolidFill(TDrawingColor::FromTheme(-1));
    case 1:
        // The empty braces leave the tile rectangle unset, which Equals distinguishes from a
        // rectangle of zeros.
        return CreateGradientFill({}, true, fmNone,
                                  {Stop(0.0, {{ctTint, 0.5}, {ctSatMod, 3.0}}),
                                   Stop(0.35, {{ctTint, 0.37}, {ctSatMod, 3.0}}),
                                   Stop(1.0, {{ctTint, 0.15}, {ctSatMod, 3.5}})},
                                  std::make_unique<TDrawingLinearGradient>(270, true));
    case 2:
        return CreateGradientFill({}, true, fmNone,
                                  {Stop(0.0, {{ctShade, 0.51}, {ctSatMod, 1.3}}),
                                   Stop(0.8, {{ctShade, 0.93}, {ctSatMod, 1.3}}),
                                   Stop(1.0, {{ctShade, 0.94}, {ctSatMod, 1.35}})},
                                  std::make_unique<TDrawingLinearGradient>(270, false));
    default:
        return CreateNoFill();
    }
}

// Same contract as DefaultFillStyle, but indexes 1 and 2 use circular path gradients instead of
// linear ones. IsDefaultList compares against these values exactly, so changing a number here
// changes which lists count as default.
TFillStylePtr DefaultBackgroundFillStyle(int index) {
    switch (index) {
    case 0:
        return CreateSolidFill(TDrawingColor::FromTheme(-1));
    case 1:
        return CreateGradientFill(
            {}, true, fmNone,
            {Stop(0.0, {{ctTint, 0.4}, {ctSatMod, 3.5}}), Stop(0.4, {{ctTint, 0.45}, {ctShade, 0.99}, {ctSatMod, 3.5}}),
             Stop(1.0, {{ctShade, 0.2}, {ctSatMod, 2.55}})},
            std::make_unique<TDrawingPathGradient>(TDrawingRelativeRect::Create(0.5, -0.8, 0.5, 1.8), psCircle));
    case 2:
        // All four edges are 0.5, so the focus rectangle has no width or height and sits at the
        // centre of the shape.
        return CreateGradientFill(
            {}, true, fmNone,
            {Stop(0.0, {{ctTint, 0.8}, {ctSatMod, 3.0}}), Stop(1.0, {{ctShade, 0.3}, {ctSatMod, 2.0}})},
            std::make_unique<TDrawingPathGradient>(TDrawingRelativeRect::Create(0.5, 0.5, 0.5, 0.5), psCircle));
    default:
        return CreateNoFill();
    }
}

// Clones entry by entry and keeps null entries, so indexes match the source. Cloned gradients
// still share their stop lists.
TFillStyleList TFillStyleList::Clone() const {
    TFillStyleList copy;
    for (const TFillStylePtr &f : FItems)
        copy.Add(f ? f->Clone() : nullptr);
    return copy;
}

// The check must come first because operator[] on a vector does none. The returned reference
// points into the list and can become invalid after Add or Clear.
const TFillStylePtr &TFillStyleList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FItems[index];
}

TFillStylePtr TFillStyleList::ResolvedItem(int index, const TDrawingColor &base) const {
    const TFillStylePtr &f = GetItem(index);
    return f ? f->ResolvePlaceholder(base) : nullptr;
}

// True when each entry equals the built-in template at the same index. Lists shorter than three
// pass on the entries they have, so an empty list counts as default.
bool TFillStyleList::IsDefaultList(bool background) const {
    // There are templates only for indexes 0 to 2, so a fourth entry cannot match one.
    if (Count() >= 4)
        return false;
    for (int i = 0; i < Count() && i < 3; ++i) {
        // A null entry is skipped rather than counted as a difference.
        if (!FItems[i])
            continue;
        TFillStylePtr d = background ? DefaultBackgroundFillStyle(i) : DefaultFillStyle(i);
        if (!FItems[i]->Equals(d.get()))
            return false;
    }
    return true;
}

} // namespace sheet
