// Picture and pattern fills: effect and list ordering, picture equality that ignores the store
// index and photo layer, fill ordering by picture and source rectangle, value equality of fill
// modes, and placeholder resolution that leaves the source fill alone.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/drawingml/PictureFills.h"

using namespace sheet;

namespace {

// Picture() hands these same bytes to each picture it makes, so two of its results differ just in
// what the arguments change. The order check on a longer picture repeats this sequence and adds
// one byte.
const TByteArray PngBytes = {0x89, 'P', 'N', 'G', 1, 2, 3};

// Bytes, name and content type are fixed. The transform list and the layer are borrowed: the
// picture clones the list, so the caller still owns its own and may pass it again.
IBlip Picture(const TBlipTransformList *transforms = nullptr, int storeIndex = -1,
              const TBlipPhotoLayer *layer = nullptr) {
    return CreateBlip(bcNone, PngBytes, u"media/image1.png", u"image/png", transforms, storeIndex, layer);
}

// A negative amount stands for an empty slot: {-1, 0.5} gives two slots, null first and then an
// alpha of 0.5.
std::unique_ptr<TBlipTransformList> Alphas(std::initializer_list<double> amounts) {
    TBlipTransformList::Slots slots;
    for (double a : amounts)
        slots.push_back(a < 0 ? nullptr : std::make_unique<TAlphaModFixBlipTransform>(a));
    // The slots hold unique_ptrs, so the vector can't be copied and has to be moved into the list.
    return std::make_unique<TBlipTransformList>(std::move(slots));
}

} // namespace

TEST(PictureFills, TransformsCompareAndHash) {
    TAlphaModFixBlipTransform half(0.5), half2(0.5), most(0.75);
    EXPECT_TRUE(half.Equals(&half2));
    EXPECT_EQ(half.GetHashCode(), half2.GetHashCode());
    // Within one kind the amount decides: 0.5 sorts before 0.75. The reversed call must give the
    // opposite sign, or sorting would be inconsistent.
    EXPECT_EQ(half.CompareWith(&most), -1);
    EXPECT_FALSE(half.Equals(&most));
    EXPECT_EQ(most.CompareWith(&half), 1);
    // Null sorts before a transform. Pictures do the reverse, see CompareWith(nullptr) in the
    // picture test.
    EXPECT_EQ(half.CompareWith(nullptr), 1);
    TColorChangeBlipTransform change(TDrawingColor::FromRgb(0xFFFFFFFF), TDrawingColor::FromRgb(0x00FFFFFF), true);
    EXPECT_FALSE(change.Equals(&half));
    EXPECT_EQ(half.CompareWith(&change), 1); // kind 2 after kind 1
    EXPECT_TRUE(change.Copy()->Equals(&change));
    TUnknownBlipTransform unknown(u"a:grayscl", u"<a:grayscl/>");
    EXPECT_TRUE(unknown.Copy()->Equals(&unknown));
    EXPECT_EQ(unknown.Copy()->GetHashCode(), unknown.GetHashCode());
    // Unknown transforms order before colour changes by kind, and by their XML when the names agree.
    EXPECT_EQ(unknown.CompareWith(&change), -1);
    // The two XML texts agree up to the closing slash, where this one has a space (0x20 against
    // 0x2F), so spaced comes first although the names are equal.
    TUnknownBlipTransform spaced(u"a:grayscl", u"<a:grayscl />"); // ' ' sorts before '/'
    EXPECT_EQ(unknown.CompareWith(&spaced), 1);
    EXPECT_EQ(spaced.CompareWith(&unknown), -1);
    EXPECT_FALSE(spaced.Equals(&unknown));
    // Empty text sorts after non-empty text, the reverse of a plain string comparison: ("", "x")
    // gives 1, while ("a", "b") gives the usual -1.
    for (auto [a, b, result] : {std::tuple{u"", u"", 0}, {u"", u"x", 1}, {u"x", u"", -1}, {u"a", u"b", -1}})
        EXPECT_EQ(TBlipTransform::CompareTexts(a, b), result);
}

TEST(PictureFills, TransformListsOrderSlotsAndAppend) {
    auto withEmpty = Alphas({-1}), withOne = Alphas({0.5});
    // Both lists have one slot, so the length can't decide; the empty slot sorts before the filled
    // one.
    EXPECT_EQ(TBlipTransformList::CompareLists(withEmpty.get(), withOne.get()), -1);
    EXPECT_EQ(TBlipTransformList::CompareLists(withOne.get(), withEmpty.get()), 1);
    // A missing list is a valid operand: two of them compare equal, and one sorts before a real
    // list.
    EXPECT_EQ(TBlipTransformList::CompareLists(nullptr, nullptr), 0);
    EXPECT_EQ(TBlipTransformList::CompareLists(nullptr, withOne.get()), -1);
    EXPECT_FALSE(TBlipTransformList::ListsEqual(withEmpty.get(), withOne.get()));
    // The temporary lists live until the whole expression has been evaluated, so the raw pointers
    // stay valid during the call.
    EXPECT_TRUE(TBlipTransformList::ListsEqual(Alphas({-1, 0.5}).get(), Alphas({-1, 0.5}).get()));
    EXPECT_FALSE(TBlipTransformList::ListsEqual(nullptr, withOne.get()));
    // Index 1 is one past the end of a one-slot list and throws. An empty slot inside the range is
    // no error and reads as null, as GetItem(2) on three slots shows.
    EXPECT_THROW(withOne->GetItem(1), ERangeError);
    EXPECT_EQ(TBlipTransformList(3).Count(), 3);
    EXPECT_EQ(TBlipTransformList(3).GetItem(2), nullptr);

    // The pointer is taken before the list is moved away. Append keeps the same transform object
    // instead of cloning it, so the pointer remains valid; withOne itself must not be used
    // afterwards.
    const TBlipTransform *kept = withOne->GetItem(0);
    auto appended = TBlipTransformList::Append(std::move(withOne), std::make_unique<TAlphaModFixBlipTransform>(0.25));
    ASSERT_EQ(appended->Count(), 2);
    EXPECT_EQ(appended->GetItem(0), kept); // taken over, still usable
    EXPECT_EQ(static_cast<const TAlphaModFixBlipTransform *>(appended->GetItem(1))->Amount, 0.25);

    TAlphaModFixBlipTransform extra(0.1);
    // This overload takes a borrowed pointer and must clone: extra lives on the stack, and a list
    // that owned it would delete it. Copy() leaves the two-slot list as it was.
    auto cloned = TBlipTransformList::Append(appended->Copy(), &extra);
    EXPECT_EQ(cloned->Count(), 3);
    EXPECT_NE(cloned->GetItem(2), &extra);
    EXPECT_TRUE(cloned->GetItem(2)->Equals(&extra));
    // The cast selects the borrowed-pointer overload. Even with no list and no transform the
    // result has one slot, because the null is appended as an empty slot and not skipped.
    EXPECT_EQ(TBlipTransformList::Append(nullptr, static_cast<const TBlipTransform *>(nullptr))->Count(), 1);

    auto copy = TBlipTransformList::CreateFrom({&extra, nullptr});
    EXPECT_NE(copy->GetItem(0), &extra);
    EXPECT_EQ(copy->GetItem(1), nullptr);
}

TEST(PictureFills, PicturesIgnoreStoreIndexAndPhotoLayer) {
    auto transforms = Alphas({0.5});
    TBlipPhotoLayer layer({1, 2}, u"media/hdphoto1.wdp", u"image/vnd.ms-photo", nullptr);
    // The two pictures differ in store index (-1 against 4) and in having a photo layer, and in
    // nothing else. Equality, hash and order must all ignore both, or they would contradict each
    // other.
    IBlip a = Picture(transforms.get()), b = Picture(transforms.get(), 4, &layer);
    EXPECT_TRUE(a->Equals(b.get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_EQ(a->CompareWith(b.get()), 0);
    EXPECT_NE(a->Transforms.get(), transforms.get()); // cloned
    IBlip copy = b->Copy();
    // Equality can't reveal a lost store index or layer, so the copy is checked field by field.
    EXPECT_EQ(copy->StoreIndex, 4);
    ASSERT_NE(copy->PhotoLayer, nullptr);
    EXPECT_EQ(copy->PhotoLayer->TargetName, u"media/hdphoto1.wdp");
    // Transforms do count: the same bytes without the alpha make another picture, and the one
    // without a list sorts first.
    EXPECT_FALSE(a->Equals(Picture().get()));
    EXPECT_EQ(Picture()->CompareWith(a.get()), -1);
    // A picture sorts before null, which matches the fill order, where a fill without a picture
    // comes last.
    EXPECT_EQ(a->CompareWith(nullptr), -1);
    // The first seven bytes agree, so the length decides and the shorter picture comes first.
    IBlip longer = CreateBlip(bcNone, {0x89, 'P', 'N', 'G', 1, 2, 3, 4}, u"media/image1.png", u"image/png");
    EXPECT_EQ(Picture()->CompareWith(longer.get()), -1);
}

TEST(PictureFills, FillsOrderByPictureAndSourceRectangle) {
    // Each call builds its own stretch mode because the fill takes ownership of it. All other
    // settings are equal, so just the picture or the rectangle can decide the order.
    auto fill = [](IBlip blip, NullableTDrawingRelativeRect rect = {}) {
        return CreateBlipFill(0, true, blip, rect, std::make_unique<TBlipFillStretch>());
    };
    IBlipFill withPicture = fill(Picture()), without = fill(nullptr);
    EXPECT_EQ(withPicture->CompareTo(without.get()), -1);
    EXPECT_EQ(without->CompareTo(withPicture.get()), 1);
    // The two pictures are separate objects with equal values, so the comparison goes on to the
    // rectangle, where an unset one sorts before a set one.
    IBlipFill withRect = fill(Picture(), TDrawingRelativeRect::Create(0.1, 0, 0, 0));
    EXPECT_EQ(withRect->CompareTo(withPicture.get()), 1);
    EXPECT_EQ(withPicture->CompareTo(withRect.get()), -1);
    EXPECT_EQ(withPicture->CompareTo(CreatePatternFill({}, {}, 1).get()), -1);
    EXPECT_EQ(withPicture->FillType(), ftBlip);
    EXPECT_NE(withPicture->Blip(), nullptr);
}

TEST(PictureFills, FillModesCompareByValue) {
    IBlipFill tiled = CreateBlipFill(96, false, Picture(), {}, std::make_unique<TBlipFillTile>(1, fmX));
    IBlipFill copy = tiled->ShallowCopy();
    // Comparing the pointers shows sharing. The fill mode is owned through a unique_ptr, so two
    // fills can't hold the same one and the copy needs a clone.
    EXPECT_EQ(copy->Blip(), tiled->Blip());         // the picture is shared
    EXPECT_NE(copy->FillMode(), tiled->FillMode()); // the tile is cloned
    EXPECT_TRUE(copy->Equals(tiled.get()));
    EXPECT_EQ(copy->GetHashCode(), tiled->GetHashCode());
    EXPECT_EQ(copy->CompareTo(tiled.get()), 0);
    TBlipFillTile a(0, 0, TDrawingCoordinate::Create(5)), b(0, 0, TDrawingCoordinate::Create(5));
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(a.CompareWith(&b), 0);
    TBlipFillTile defaults;
    EXPECT_EQ(defaults.ScaleX, 1);
    EXPECT_EQ(defaults.ScaleY, 1);
    EXPECT_EQ(defaults.CompareWith(&a), -1);
    // The cast helper gives null for a mode of another kind, so its result doubles as a type test.
    EXPECT_NE(AsBlipFillTile(tiled->FillMode()), nullptr);
    TBlipFillStretch stretch;
    EXPECT_EQ(AsBlipFillTile(&stretch), nullptr);
    EXPECT_FALSE(stretch.Equals(&defaults));

    // Detaching moves the mode out to the caller and leaves the fill with null. The copy keeps its
    // own clone, so the two are now unequal, and the fill without a mode sorts last.
    std::unique_ptr<TBlipFillMode> mode = tiled->DetachFillMode();
    EXPECT_NE(mode, nullptr);
    EXPECT_EQ(tiled->FillMode(), nullptr);
    EXPECT_FALSE(tiled->Equals(copy.get()));
    EXPECT_EQ(tiled->CompareTo(copy.get()), 1);
}

TEST(PictureFills, PatternFillResolvesItsPlaceholders) {
    // Theme index -1 is what IsPlaceholder recognises further down.
    TDrawingColor placeholder = TDrawingColor::FromTheme(-1), red = TDrawingColor::FromRgb(0xFFFF0000);
    IPatternFill p = CreatePatternFill(placeholder, TDrawingColor::FromRgb(0xFFFFFFFF), 5);
    // Resolving returns a general fill, so a cast is needed to read the pattern's fields; the
    // assertion stops the test before a null result is used.
    auto resolved = std::dynamic_pointer_cast<const TPatternFill>(p->ResolvePlaceholder(red));
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->ForegroundColor, red);
    EXPECT_EQ(resolved->BackgroundColor, TDrawingColor::FromRgb(0xFFFFFFFF));
    EXPECT_TRUE(p->ForegroundColor.IsPlaceholder());
    EXPECT_EQ(resolved->Pattern, 5);
    IPatternFill same = CreatePatternFill(red, TDrawingColor::FromRgb(0xFFFFFFFF), 5);
    EXPECT_TRUE(resolved->Equals(same.get()));
    EXPECT_EQ(resolved->GetHashCode(), same->GetHashCode());
    EXPECT_EQ(resolved->CompareTo(same.get()), 0);
    // Both colours agree, so the pattern number decides: 5 before 6.
    EXPECT_EQ(same->CompareTo(CreatePatternFill(red, TDrawingColor::FromRgb(0xFFFFFFFF), 6).get()), -1);
    EXPECT_TRUE(same->Clone()->Equals(same.get()));
}
