/*
 * Implements picture and pattern fills as value objects that can be copied, ordered, compared for
 * equality and hashed by content. A picture fill owns its fill mode and holds its picture by
 * shared pointer; the picture in turn owns a list of transforms. Comparison, equality and hashing
 * start at the fill and descend through picture, transform list and single transform, with the
 * base class version called at the levels that have one. For each type, a field that counts in the
 * hash must also count in equality, or equal objects would hash differently. The functions at the
 * end convert contrast and brightness between the integer picture scale and fractions from -1 to
 * 1.
 */
#include "sheet/model/drawingml/PictureFills.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Orders by UTF-16 code unit, independent of locale, and reduces the result to -1, 0 or 1.
int CompareOrdinal(const std::u16string &a, const std::u16string &b) {
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Length decides before content, so {9, 9} sorts before {1, 1, 1}. That avoids a byte scan for
// arrays of different size and keeps b[i] in range in the loop.
int CompareByteArrays(const TByteArray &a, const TByteArray &b) {
    if (int c = CompareInt(static_cast<std::int64_t>(a.size()), static_cast<std::int64_t>(b.size())))
        return c;
    for (size_t i = 0; i < a.size(); ++i)
        if (int c = CompareByte(a[i], b[i]))
            return c;
    return 0;
}

} // namespace

// Compares only the kind. The overrides call this first, so a null argument has already been
// answered with 1 before they look at their own fields.
int TBlipTransform::CompareWith(const TBlipTransform *other) const {
    return other ? CompareInt(Kind, other->Kind) : 1;
}

bool TBlipTransform::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TBlipTransform *>(other);
    return o && o->Kind == Kind;
}

int TBlipTransform::GetHashCode() const {
    return HashInt64(Kind);
}

// Empty texts sort last, the reverse of plain ordinal order: "" against "a" gives 1, "a" against
// "" gives -1, and two empty texts give 0.
int TBlipTransform::CompareTexts(const std::u16string &a, const std::u16string &b) {
    if (a.empty() || b.empty())
        return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
    return CompareOrdinal(a, b);
}

int TUnknownBlipTransform::CompareWith(const TBlipTransform *other) const {
    if (int c = TBlipTransform::CompareWith(other))
        return c;
    auto *o = dynamic_cast<const TUnknownBlipTransform *>(other);
    if (!o)
        return 1;
    if (int c = CompareTexts(ElementName, o->ElementName))
        return c;
    return CompareTexts(ElementXml, o->ElementXml);
}

// The XML is compared as raw text, so the same element written with different spacing or attribute
// order is unequal.
bool TUnknownBlipTransform::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TUnknownBlipTransform *>(other);
    return o && o->ElementName == ElementName && o->ElementXml == ElementXml;
}

int TUnknownBlipTransform::GetHashCode() const {
    return HashArguments({TBlipTransform::GetHashCode(), ElementName, ElementXml});
}

// After the kind, the source colour decides, then the target colour, then the alpha flag, with
// false before true.
int TColorChangeBlipTransform::CompareWith(const TBlipTransform *other) const {
    if (int c = TBlipTransform::CompareWith(other))
        return c;
    auto *o = dynamic_cast<const TColorChangeBlipTransform *>(other);
    if (!o)
        return 1;
    if (int c = TDrawingColor::CompareTo(FromColor, o->FromColor))
        return c;
    if (int c = TDrawingColor::CompareTo(ToColor, o->ToColor))
        return c;
    return CompareInt(UseAlpha, o->UseAlpha);
}

bool TColorChangeBlipTransform::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TColorChangeBlipTransform *>(other);
    return o && o->FromColor == FromColor && o->ToColor == ToColor && o->UseAlpha == UseAlpha;
}

int TColorChangeBlipTransform::GetHashCode() const {
    return HashIntegers(
        {TBlipTransform::GetHashCode(), FromColor.GetHashCode(), ToColor.GetHashCode(), HashBoolean(UseAlpha)});
}

int TAlphaModFixBlipTransform::CompareWith(const TBlipTransform *other) const {
    if (int c = TBlipTransform::CompareWith(other))
        return c;
    auto *o = dynamic_cast<const TAlphaModFixBlipTransform *>(other);
    return o ? CompareDouble(Amount, o->Amount) : 1;
}

// Exact comparison without tolerance: amounts that differ by a rounding error are unequal.
bool TAlphaModFixBlipTransform::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TAlphaModFixBlipTransform *>(other);
    return o && o->Amount == Amount;
}

int TAlphaModFixBlipTransform::GetHashCode() const {
    return HashIntegers({TBlipTransform::GetHashCode(), HashDouble(Amount)});
}

// The pointers are only borrowed: each transform is copied and the caller keeps its own. A null
// entry becomes an empty slot, so positions are preserved.
std::unique_ptr<TBlipTransformList>
TBlipTransformList::CreateFrom(const std::vector<const TBlipTransform *> &transforms) {
    Slots items;
    for (const TBlipTransform *t : transforms)
        items.push_back(t ? t->Copy() : nullptr);
    return std::make_unique<TBlipTransformList>(std::move(items));
}

std::unique_ptr<TBlipTransformList> TBlipTransformList::Copy() const {
    Slots items;
    for (const auto &t : FSlots)
        items.push_back(t ? t->Copy() : nullptr);
    return std::make_unique<TBlipTransformList>(std::move(items));
}

// The pointer belongs to the list and must not outlive it. It is null for an empty slot, so a
// valid index does not guarantee a transform.
const TBlipTransform *TBlipTransformList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        throw ERangeError();
    return FSlots[index].get();
}

// Consumes both arguments: the existing slots are moved, not copied, into the returned list, which
// replaces the one passed in. A null list starts a new one; a null transform adds an empty slot.
std::unique_ptr<TBlipTransformList> TBlipTransformList::Append(std::unique_ptr<TBlipTransformList> list,
                                                               std::unique_ptr<TBlipTransform> transform) {
    Slots slots = list ? std::move(list->FSlots) : Slots();
    slots.push_back(std::move(transform));
    return std::make_unique<TBlipTransformList>(std::move(slots));
}

// Copies the transform, so the caller keeps it, and also deep-copies the list. The list passed in
// is destroyed with the parameter, so pointers taken from it through GetItem dangle afterwards; in
// the moving overload the transforms survive in the result.
std::unique_ptr<TBlipTransformList> TBlipTransformList::Append(std::unique_ptr<TBlipTransformList> list,
                                                               const TBlipTransform *transform) {
    std::unique_ptr<TBlipTransformList> copy = list ? list->Copy() : std::make_unique<TBlipTransformList>();
    copy->FSlots.push_back(transform ? transform->Copy() : nullptr);
    return copy;
}

// A null list equals only another null list, not an empty one. The same transforms in a different
// order are unequal too.
bool TBlipTransformList::ListsEqual(const TBlipTransformList *a, const TBlipTransformList *b) {
    if (!a || !b)
        return !a && !b;
    if (a->Count() != b->Count())
        return false;
    for (int i = 0; i < a->Count(); ++i) {
        const TBlipTransform *x = a->FSlots[i].get(), *y = b->FSlots[i].get();
        // When either slot is empty the pointers are compared, which makes them equal only if both
        // are null; otherwise the contents decide.
        if (!x || !y ? x != y : !x->Equals(y))
            return false;
    }
    return true;
}

// A null list comes before any list, a shorter one before a longer one, and then the first
// differing slot decides. An empty slot comes before a filled one.
int TBlipTransformList::CompareLists(const TBlipTransformList *a, const TBlipTransformList *b) {
    if (!a)
        return b ? -1 : 0;
    if (!b)
        return 1;
    if (int c = CompareInt(a->Count(), b->Count()))
        return c;
    for (int i = 0; i < a->Count(); ++i) {
        const TBlipTransform *x = a->FSlots[i].get(), *y = b->FSlots[i].get();
        int c = x ? x->CompareWith(y) : (y ? -1 : 0);
        if (c)
            return c;
    }
    return 0;
}

// Built from the transforms' own hashes, so equal lists hash alike.
int TBlipTransformList::GetHashCode() const {
    // An empty slot contributes 0 and so still counts as a position.
    std::vector<int> hashes;
    for (const auto &t : FSlots)
        hashes.push_back(t ? t->GetHashCode() : 0);
    return HashIntegers(hashes);
}

// Transforms and photo layer are borrowed and deep-copied, so the caller may free its own
// afterwards; null stays null.
TBlip::TBlip(int compression, const TByteArray &data, std::u16string targetName, std::u16string contentType,
             const TBlipTransformList *transforms, int storeIndex, const TBlipPhotoLayer *photoLayer,
             std::vector<std::u16string> extensionXml)
    : Compression(compression), Data(data), TargetName(std::move(targetName)), ContentType(std::move(contentType)),
      Transforms(transforms ? transforms->Copy() : nullptr), StoreIndex(storeIndex),
      PhotoLayer(photoLayer ? photoLayer->Copy() : nullptr), ExtensionXml(std::move(extensionXml)) {}

// Carries over the full state, including the fields that comparison ignores. The constructor makes
// the deep copies, so the new picture shares nothing with this one.
IBlip TBlip::Copy() const {
    return CreateBlip(Compression, Data, TargetName, ContentType, Transforms.get(), StoreIndex, PhotoLayer.get(),
                      ExtensionXml);
}

// StoreIndex, PhotoLayer and ExtensionXml take no part here, in Equals or in GetHashCode. Pictures
// that differ only in those count as the same, so this cannot be used to detect a change in them.
int TBlip::CompareWith(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TBlip *>(other);
    if (!o)
        return -1;
    if (int c = CompareInt(Compression, o->Compression))
        return c;
    if (int c = CompareByteArrays(Data, o->Data))
        return c;
    if (int c = CompareOrdinal(TargetName, o->TargetName))
        return c;
    if (int c = CompareOrdinal(ContentType, o->ContentType))
        return c;
    return TBlipTransformList::CompareLists(Transforms.get(), o->Transforms.get());
}

bool TBlip::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TBlip *>(other);
    return o && o->Compression == Compression && o->Data == Data && o->TargetName == TargetName &&
           o->ContentType == ContentType && TBlipTransformList::ListsEqual(Transforms.get(), o->Transforms.get());
}

// Uses the same five fields as Equals. The bytes are reduced to one hash first, which still reads
// the whole picture on each call, as nothing is cached.
int TBlip::GetHashCode() const {
    return HashArguments(
        {Compression, HashBytes(Data), TargetName, ContentType, Transforms ? Transforms->GetHashCode() : 0});
}

// Returns null for bcNone and for unknown values, so test the result before building a string from
// it.
const char16_t *BlipCompressionName(int compression) {
    switch (compression) {
    case bcEmail:
        return u"email";
    case bcScreen:
        return u"screen";
    case bcPrint:
        return u"print";
    case bcHqPrint:
        return u"hqprint";
    default:
        return nullptr;
    }
}

// Matching is case-sensitive: "print" gives bcPrint, while "Print" and an empty name give bcNone.
// The loop may list only values that BlipCompressionName can name, because comparing with a null
// pointer is undefined.
int BlipCompressionOfName(std::u16string_view name) {
    for (const int compression : {bcEmail, bcScreen, bcPrint, bcHqPrint})
        if (name == BlipCompressionName(compression))
            return compression;
    return bcNone;
}

IBlip CreateBlip(int compression, const TByteArray &data, std::u16string targetName, std::u16string contentType,
                 const TBlipTransformList *transforms, int storeIndex, const TBlipPhotoLayer *photoLayer,
                 std::vector<std::u16string> extensionXml) {
    return std::make_shared<TBlip>(compression, data, std::move(targetName), std::move(contentType), transforms,
                                   storeIndex, photoLayer, std::move(extensionXml));
}

int TBlipFillStretch::CompareWith(const TBlipFillMode *other) const {
    auto *o = dynamic_cast<const TBlipFillStretch *>(other);
    return o ? FillRect.CompareTo(o->FillRect) : -1;
}

bool TBlipFillStretch::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TBlipFillStretch *>(other);
    return o && o->FillRect == FillRect;
}

int TBlipFillStretch::GetHashCode() const {
    return FillRect.GetHashCode();
}

// Placement comes before scale: alignment, flip, the offsets in EMU, then the scales. A null
// argument gives -1, so a tile sorts before a missing mode, which matches the null handling in
// TBlipFill::CompareTo.
int TBlipFillTile::CompareWith(const TBlipFillMode *other) const {
    auto *o = dynamic_cast<const TBlipFillTile *>(other);
    if (!o)
        return -1;
    if (int c = CompareInt(Alignment, o->Alignment))
        return c;
    if (int c = CompareInt(Flip, o->Flip))
        return c;
    if (int c = CompareInt(OffsetX.Emu, o->OffsetX.Emu))
        return c;
    if (int c = CompareInt(OffsetY.Emu, o->OffsetY.Emu))
        return c;
    if (int c = CompareDouble(ScaleX, o->ScaleX))
        return c;
    return CompareDouble(ScaleY, o->ScaleY);
}

bool TBlipFillTile::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TBlipFillTile *>(other);
    return o && o->Alignment == Alignment && o->Flip == Flip && o->OffsetX == OffsetX && o->OffsetY == OffsetY &&
           o->ScaleX == ScaleX && o->ScaleY == ScaleY;
}

// Narrowing the offsets to int can only cause extra collisions; Equals compares the offsets
// themselves.
int TBlipFillTile::GetHashCode() const {
    return HashArguments(
        {Alignment, Flip, static_cast<int>(OffsetX.Emu), static_cast<int>(OffsetY.Emu), ScaleX, ScaleY});
}

// Copies the picture before delegating, so the fill does not depend on the caller's object. The
// fill mode is taken over, not copied.
TBlipFill::TBlipFill(int dpi, bool rotateWithShape, const IBlip &blip, const NullableTDrawingRelativeRect &sourceRect,
                     std::unique_ptr<TBlipFillMode> fillMode)
    : TBlipFill(TShared(), dpi, rotateWithShape, blip ? blip->Copy() : nullptr, sourceRect, std::move(fillMode)) {}

// The TShared tag selects this overload, which keeps the given picture pointer as it is.
TBlipFill::TBlipFill(TShared, int dpi, bool rotateWithShape, IBlip blip, const NullableTDrawingRelativeRect &sourceRect,
                     std::unique_ptr<TBlipFillMode> fillMode)
    : TFillStyle(ftBlip), FDpi(dpi), FRotateWithShape(rotateWithShape), FBlip(std::move(blip)), FSourceRect(sourceRect),
      FFillMode(std::move(fillMode)) {}

// Both fills refer to the same picture afterwards, so the image bytes are not duplicated. The fill
// mode has a single owner and must be copied. Going through CreateBlipFill instead would copy the
// picture.
IBlipFill TBlipFill::ShallowCopy() const {
    return std::shared_ptr<TBlipFill>(
        new TBlipFill(TShared(), FDpi, FRotateWithShape, FBlip, FSourceRect, FFillMode ? FFillMode->Copy() : nullptr));
}

int TBlipFill::CompareTo(const TFillStyle *other) const {
    auto *o = dynamic_cast<const TBlipFill *>(other);
    if (!o)
        return -1;
    if (int c = CompareInt(FDpi, o->FDpi))
        return c;
    if (int c = CompareInt(FRotateWithShape, o->FRotateWithShape))
        return c;
    // A fill without a picture sorts after one with a picture: CompareWith answers -1 to null, and
    // the branch below gives the mirrored 1.
    if (FBlip) {
        if (int c = FBlip->CompareWith(o->FBlip.get()))
            return c;
    } else if (o->FBlip) {
        return 1;
    }
    // Here absence sorts first, unlike for picture and fill mode: set against unset gives 1.
    // Value() is read below only once both sides are known to have one.
    if (FSourceRect.HasValue() != o->FSourceRect.HasValue())
        return FSourceRect.HasValue() ? 1 : -1;
    if (FSourceRect.HasValue())
        if (int c = FSourceRect.Value().CompareTo(o->FSourceRect.Value()))
            return c;
    if (FFillMode) {
        if (int c = FFillMode->CompareWith(o->FFillMode.get()))
            return c;
    } else if (o->FFillMode) {
        return 1;
    }
    return TFillStyle::CompareTo(other);
}

bool TBlipFill::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TBlipFill *>(other);
    if (!o || !TFillStyle::Equals(other) || o->FDpi != FDpi || o->FRotateWithShape != FRotateWithShape)
        return false;
    // Two missing pictures are equal, one missing picture is a difference, and two present ones
    // are compared by content, not by pointer. The fill mode follows the same rule.
    bool blipsEqual = !FBlip || !o->FBlip ? !FBlip && !o->FBlip : FBlip->Equals(o->FBlip.get());
    bool modesEqual = !FFillMode || !o->FFillMode ? !FFillMode && !o->FFillMode : FFillMode->Equals(o->FFillMode.get());
    return blipsEqual && FSourceRect == o->FSourceRect && modesEqual;
}

// A missing picture or mode hashes as 0 and an unset source rectangle as the default rectangle.
int TBlipFill::GetHashCode() const {
    return HashIntegers({TFillStyle::GetHashCode(), FDpi, HashBoolean(FRotateWithShape),
                         FBlip ? FBlip->GetHashCode() : 0, FSourceRect.ValueOrDefault().GetHashCode(),
                         FFillMode ? FFillMode->GetHashCode() : 0});
}

IBlipFill CreateBlipFill(int dpi, bool rotateWithShape, const IBlip &blip,
                         const NullableTDrawingRelativeRect &sourceRect, std::unique_ptr<TBlipFillMode> fillMode) {
    return std::make_shared<TBlipFill>(dpi, rotateWithShape, blip, sourceRect, std::move(fillMode));
}

// The colours outrank the pattern, so sorted fills group by foreground, then background.
int TPatternFill::CompareTo(const TFillStyle *other) const {
    auto *o = dynamic_cast<const TPatternFill *>(other);
    if (!o)
        return -1;
    if (int c = TDrawingColor::CompareTo(ForegroundColor, o->ForegroundColor))
        return c;
    if (int c = TDrawingColor::CompareTo(BackgroundColor, o->BackgroundColor))
        return c;
    if (int c = CompareInt(Pattern, o->Pattern))
        return c;
    return TFillStyle::CompareTo(other);
}

// Returns a new fill with both colours resolved against the same base; this fill keeps its
// placeholders and can be resolved again with another base.
TFillStylePtr TPatternFill::ResolvePlaceholder(const TDrawingColor &base) const {
    return CreatePatternFill(ForegroundColor.ResolvePlaceholder(base), BackgroundColor.ResolvePlaceholder(base),
                             Pattern);
}

bool TPatternFill::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TPatternFill *>(other);
    return o && TFillStyle::Equals(other) && o->ForegroundColor == ForegroundColor &&
           o->BackgroundColor == BackgroundColor && o->Pattern == Pattern;
}

int TPatternFill::GetHashCode() const {
    return HashIntegers(
        {TFillStyle::GetHashCode(), ForegroundColor.GetHashCode(), BackgroundColor.GetHashCode(), Pattern});
}

IPatternFill CreatePatternFill(const TDrawingColor &foreground, const TDrawingColor &background, int pattern) {
    return std::make_shared<TPatternFill>(foreground, background, pattern);
}

double LumContrastOfPicture(std::int32_t contrast) {
    // Below 1.0 the contrast falls linearly to 0; above it grows as 1 / (1 - c) toward 100 %.
    if (contrast <= 0)
        return -1;
    // 0x8000 gives -0.5, 0x10000 gives 0 and 0x20000 gives 0.5. The two branches meet at 0, and
    // dividing by a floating-point constant avoids integer division.
    return contrast <= 0x10000 ? contrast / 65536.0 - 1 : 1 - 65536.0 / contrast;
}

// 16384 gives 0.5 and 32768 gives 1; larger magnitudes are clamped.
double LumBrightnessOfPicture(std::int32_t brightness) {
    return std::clamp(brightness / 32768.0, -1.0, 1.0);
}

// Inverse of LumContrastOfPicture: -0.5 gives 32768, 0 gives 65536 and 0.5 gives 131072. Input
// outside -1 to 1 is clamped first.
std::int32_t PictureContrastOfLum(double contrast) {
    contrast = std::clamp(contrast, -1.0, 1.0);
    if (contrast <= 0)
        return static_cast<std::int32_t>(std::lround((1 + contrast) * 65536));
    // Full contrast has no finite factor: the largest one stands for it.
    const double factor = 65536 / (1 - contrast);
    // The limit is tested before rounding, so a factor too large for 32 bits is never cast. For
    // example, 0.99998 gives a factor of about 3.28 billion and returns the maximum.
    return contrast >= 1 || factor >= 2147483647.0 ? std::numeric_limits<std::int32_t>::max()
                                                   : static_cast<std::int32_t>(std::lround(factor));
}

// Inverse of LumBrightnessOfPicture: 0.5 gives 16384, and -2 is clamped to -1 and gives -32768.
// Integers from -32768 to 32768 survive the round trip unchanged.
std::int32_t PictureBrightnessOfLum(double brightness) {
    return static_cast<std::int32_t>(std::lround(std::clamp(brightness, -1.0, 1.0) * 32768));
}

} // namespace sheet
