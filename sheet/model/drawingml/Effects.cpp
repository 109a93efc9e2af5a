// Effects: ordering, hashes, copies and the effect containers of shapes and themes.
#include "sheet/model/drawingml/Effects.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Field-by-field comparison: the first difference decides.
class TOrder {
public:
    // Once FResult is nonzero, later calls leave it alone, so the order of the calls is the order
    // of importance. Returning the object by reference lets the calls be chained on a temporary,
    // which lives until the end of the full expression.
    TOrder &Num(double a, double b) {
        if (FResult == 0)
            FResult = CompareDouble(a, b);
        return *this;
    }
    TOrder &Int(std::int64_t a, std::int64_t b) {
        if (FResult == 0)
            FResult = CompareInt(a, b);
        return *this;
    }
    TOrder &Color(const TDrawingColor &a, const TDrawingColor &b) {
        if (FResult == 0)
            FResult = TDrawingColor::CompareTo(a, b);
        return *this;
    }
    // Ends a chain: a CompareSame method returns int, so this conversion runs while the temporary
    // still exists. If no field differed, the result is the initial 0.
    operator int() const { return FResult; }

private:
    int FResult = 0;
};

int E(std::int64_t emu) {
    return HashInt64(emu);
}
int D(double x) {
    return HashDouble(x);
}

} // namespace

// Radius decides first and Grow only breaks ties. The conversion of the radius to double is exact
// up to 2 to the power 53.
int TBlurEffect::CompareSame(const TBlurEffect &o) const {
    return TOrder().Num(double(Radius), double(o.Radius)).Int(Grow, o.Grow);
}
int TBlurEffect::GetHashCode() const {
    return HashIntegers({E(Radius), Grow ? 1 : 0});
}

// A missing fill sorts after a present one. With two missing fills the blend decides, so overlays
// of blend 0 and blend 1 still differ. When this side has a fill, the other may be null and is
// passed on as such.
int TFillOverlayEffect::CompareSame(const TFillOverlayEffect &o) const {
    if (!Fill) {
        if (o.Fill)
            return 1;
        return CompareInt(Blend, o.Blend); // without fills the blend still tells them apart (it is hashed)
    }
    if (int c = Fill->CompareTo(o.Fill.get()))
        return c;
    return CompareInt(Blend, o.Blend);
}
// A missing fill contributes 0, and the blend is combined with it in either case.
int TFillOverlayEffect::GetHashCode() const {
    return HashIntegers({Fill ? Fill->GetHashCode() : 0, Blend});
}

int TGlowEffect::CompareSame(const TGlowEffect &o) const {
    return TOrder().Color(Color, o.Color).Num(double(Radius), double(o.Radius));
}
int TGlowEffect::GetHashCode() const {
    return HashIntegers({Color.GetHashCode(), E(Radius)});
}

int TInnerShadowEffect::CompareSame(const TInnerShadowEffect &o) const {
    return TOrder()
        .Color(Color, o.Color)
        .Num(double(BlurRadius), double(o.BlurRadius))
        .Num(double(Distance), double(o.Distance))
        .Num(Direction, o.Direction);
}
int TInnerShadowEffect::GetHashCode() const {
    return HashIntegers({Color.GetHashCode(), E(BlurRadius), E(Distance), D(Direction)});
}

// Compares the same ten fields that GetHashCode combines. A new field must go into both, or equal
// shadows could get different hash codes.
int TOuterShadowEffect::CompareSame(const TOuterShadowEffect &o) const {
    return TOrder()
        .Color(Color, o.Color)
        .Num(double(BlurRadius), double(o.BlurRadius))
        .Num(double(Distance), double(o.Distance))
        .Num(Direction, o.Direction)
        .Num(ScaleX, o.ScaleX)
        .Num(ScaleY, o.ScaleY)
        .Num(SkewX, o.SkewX)
        .Num(SkewY, o.SkewY)
        .Int(Alignment, o.Alignment)
        .Int(RotateWithShape, o.RotateWithShape);
}
int TOuterShadowEffect::GetHashCode() const {
    return HashIntegers({Color.GetHashCode(), E(BlurRadius), E(Distance), D(Direction), D(ScaleX), D(ScaleY), D(SkewX),
                         D(SkewY), Alignment, RotateWithShape ? 1 : 0});
}

int TPresetShadowEffect::CompareSame(const TPresetShadowEffect &o) const {
    return TOrder()
        .Color(Color, o.Color)
        .Int(Preset, o.Preset)
        .Num(double(Distance), double(o.Distance))
        .Num(Direction, o.Direction);
}
int TPresetShadowEffect::GetHashCode() const {
    return HashIntegers({Color.GetHashCode(), Preset, E(Distance), D(Direction)});
}

// Opacity and position of the start come before those of the end, and the geometry follows; with
// two reflections alike up to StartOpacity, a different StartPosition settles the order and the
// remaining fields are ignored.
int TReflectionEffect::CompareSame(const TReflectionEffect &o) const {
    return TOrder()
        .Num(double(BlurRadius), double(o.BlurRadius))
        .Num(StartOpacity, o.StartOpacity)
        .Num(StartPosition, o.StartPosition)
        .Num(EndOpacity, o.EndOpacity)
        .Num(EndPosition, o.EndPosition)
        .Num(double(Distance), double(o.Distance))
        .Num(Direction, o.Direction)
        .Num(FadeDirection, o.FadeDirection)
        .Num(ScaleX, o.ScaleX)
        .Num(ScaleY, o.ScaleY)
        .Num(SkewX, o.SkewX)
        .Num(SkewY, o.SkewY)
        .Int(Alignment, o.Alignment)
        .Int(RotateWithShape, o.RotateWithShape);
}
int TReflectionEffect::GetHashCode() const {
    return HashIntegers({E(BlurRadius), D(StartOpacity), D(StartPosition), D(EndOpacity), D(EndPosition), E(Distance),
                         D(Direction), D(FadeDirection), D(ScaleX), D(ScaleY), D(SkewX), D(SkewY), Alignment,
                         RotateWithShape ? 1 : 0});
}

int TSoftEdgesEffect::CompareSame(const TSoftEdgesEffect &o) const {
    return CompareDouble(double(Radius), double(o.Radius));
}
// A single value needs no combining, so the radius is hashed directly.
int TSoftEdgesEffect::GetHashCode() const {
    return HashInt64(Radius);
}

int TEffectContainer::CompareTo(const TEffectContainer *other) const {
    if (!other)
        return 1;
    // An empty text sorts before any other text and equals another empty one; this is settled
    // here, so the string comparison below runs only when this text has content.
    if (Xml.empty())
        return other->Xml.empty() ? 0 : -1;
    return StrCompareByMode(Xml, other->Xml, 0);
}

// The cast gives null for a null argument as well as for an object of another class, and both then
// count as unequal.
bool TEffectContainer::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TEffectContainer *>(other);
    return o && CompareTo(o) == 0;
}

int TEffectContainer::GetHashCode() const {
    return StrHash(Xml);
}

// Copies each effect into the same slot and leaves empty slots empty. The effects are new objects,
// but a copied fill overlay still shares its Fill with the source.
std::unique_ptr<TEffectList> TEffectList::Clone() const {
    auto copy = std::make_unique<TEffectList>();
    for (int k = 0; k < KindCount; ++k)
        if (FEffects[k])
            copy->FEffects[k] = FEffects[k]->Copy();
    return copy;
}

// Goes through the slots in TKind order and stops at the first difference; a present effect sorts
// before a missing one. If this list has only a glow and the other has a blur and a glow, slot 0
// is empty here and filled there, so the result is 1. Asked the other way round, the blur is
// compared with null and gives -1.
int TEffectList::CompareTo(const TEffectList *other) const {
    if (other == this)
        return 0;
    if (!other)
        return -1;
    for (int k = 0; k < KindCount; ++k) {
        const TDrawingEffect *mine = FEffects[k].get(), *theirs = other->FEffects[k].get();
        int c = mine ? mine->CompareTo(theirs) : (theirs ? 1 : 0);
        if (c != 0)
            return c;
    }
    return 0;
}

bool TEffectList::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TEffectList *>(other);
    return o && CompareTo(o) == 0;
}

int TEffectList::GetHashCode() const {
    // The slots are written out one by one, so a new TKind needs another entry here. Empty slots
    // are passed as null, which keeps each effect at the position of its kind.
    std::array<TZvArg, KindCount> args = {FEffects[0].get(), FEffects[1].get(), FEffects[2].get(), FEffects[3].get(),
                                          FEffects[4].get(), FEffects[5].get(), FEffects[6].get(), FEffects[7].get()};
    return HashArguments(TZvArgList(args.data(), args.size()));
}

// Covers a null first list, on which no method may be called. It follows TEffectList::CompareTo in
// placing a list before no list: null against a list gives 1, a list against null gives -1, two
// nulls give 0.
int CompareEffectLists(const TEffectList *a, const TEffectList *b) {
    if (!a)
        return b ? 1 : 0;
    return a->CompareTo(b);
}

// Builds new list and container objects, so a later setter call on the copy leaves the source as
// it was. At most one of the two branches does any work, because the setters never leave both
// members filled.
TEffectPropertiesPtr TEffectProperties::Clone() const {
    auto copy = std::make_shared<TEffectProperties>();
    if (FList)
        copy->FList = FList->Clone();
    if (FContainer)
        copy->FContainer = std::make_unique<TEffectContainer>(FContainer->Xml);
    return copy;
}

int TEffectProperties::CompareTo(const TEffectProperties *other) const {
    if (other == this)
        return 0;
    if (!other)
        return -1;
    // The lists decide first. Properties with a list against properties with a container give -1
    // here, since the second has no list, and the containers are not looked at.
    if (int c = CompareEffectLists(FList.get(), other->FList.get()))
        return c;
    // A container sorts after no container, so the order is the same both ways round.
    if (!FContainer)
        return other->FContainer ? -1 : 0;
    return FContainer->CompareTo(other->FContainer.get());
}

// Dropping the container keeps at most one of the two members filled. Passing null therefore
// leaves neither, and HasEffects becomes false.
void TEffectProperties::SetEffectList(std::unique_ptr<TEffectList> list) {
    FList = std::move(list);
    FContainer.reset();
}

// The counterpart of SetEffectList: the list is destroyed, so pointers obtained earlier from
// EffectList are no longer valid.
void TEffectProperties::SetEffectContainer(std::unique_ptr<TEffectContainer> container) {
    FContainer = std::move(container);
    FList.reset();
}

// Both members must match. Where this side has a member and the other has none, Equals receives
// null and returns false.
bool TEffectProperties::EqualsTo(const TEffectProperties *other) const {
    if (!other)
        return false;
    bool lists = !FList ? !other->FList : FList->Equals(other->FList.get());
    bool containers = !FContainer ? !other->FContainer : FContainer->Equals(other->FContainer.get());
    return lists && containers;
}

bool TEffectProperties::Equals(const TZoduVerObject *other) const {
    if (other == this)
        return true;
    auto *o = dynamic_cast<const TEffectProperties *>(other);
    return o && EqualsTo(o);
}

// Uses the same two members as EqualsTo; the two methods have to stay in step so that equal
// properties don't get different hash codes.
int TEffectProperties::GetHashCode() const {
    return HashArguments({static_cast<const TZoduVerObject *>(FList.get()), FContainer.get()});
}

TEffectPropertiesPtr CreateEffectProperties() {
    return std::make_shared<TEffectProperties>();
}

// Effects is a shared pointer, so it is cloned explicitly; plain assignment would leave both
// styles pointing at one object, and changing one would change the other.
std::unique_ptr<TEffectStyle> TEffectStyle::Clone() const {
    auto copy = std::make_unique<TEffectStyle>();
    if (Effects)
        copy->Effects = Effects->Clone();
    copy->Scene3DXml = Scene3DXml;
    copy->Shape3DXml = Shape3DXml;
    return copy;
}

bool TEffectStyle::EqualsTo(const TEffectStyle *other) const {
    if (!other)
        return false;
    // Missing effects equal only missing effects. A style without an Effects object therefore
    // differs from one whose Effects object exists but is empty.
    bool effects = !Effects ? !other->Effects : (other->Effects && Effects->EqualsTo(other->Effects.get()));
    return effects && Scene3DXml == other->Scene3DXml && Shape3DXml == other->Shape3DXml;
}

// Creates an empty object only when there is none, so existing effects are kept and repeated calls
// change nothing. The first call does affect equality, because EqualsTo tells a missing object
// from an empty one.
void TEffectStyle::EnsureEffects() {
    if (!Effects)
        Effects = CreateEffectProperties();
}

bool TEffectStyle::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TEffectStyle *>(other);
    return o && EqualsTo(o);
}

int TEffectStyle::GetHashCode() const {
    return HashArguments({static_cast<const TZoduVerObject *>(Effects.get()), Scene3DXml, Shape3DXml});
}

TEffectStyleList TEffectStyleList::Clone() const {
    TEffectStyleList copy;
    // Null entries are copied as null and not skipped, so every style keeps its index in the copy.
    for (const auto &s : FItems)
        copy.Add(s ? s->Clone() : nullptr);
    return copy;
}

TEffectStyle *TEffectStyleList::GetItem(int index) const {
    // The index is tested while still signed, so -1 is caught here and not turned into a huge
    // unsigned subscript.
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    return FItems[index].get();
}

} // namespace sheet
