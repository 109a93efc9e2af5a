// Effects: typed ordering, list ordering with absent effects, hashes, containers and effect styles.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/drawingml/Effects.h"

using namespace sheet;

namespace {

// Each call makes a new object because the list it is set into takes ownership. Two lists filled
// from here hold separate shadows with the same values, so they can only be equal by content.
std::unique_ptr<TOuterShadowEffect> Shadow() {
    return std::make_unique<TOuterShadowEffect>(TDrawingColor::FromRgb(0xFF000000), 40000, 23000, 90, 1, 1, 0, 0,
                                                raBottom, false);
}

std::unique_ptr<TEffectList> ListWithShadow() {
    auto list = std::make_unique<TEffectList>();
    list->Set(TEffectList::OuterShadow, Shadow());
    return list;
}

} // namespace

TEST(Effects, TypedOrderingAndHashes) {
    TBlurEffect small(10, false), large(20, false);
    EXPECT_EQ(small.CompareTo(&large), -1);
    EXPECT_EQ(large.CompareTo(&small), 1);
    // Effects of different classes still have an order among themselves, but are not equal.
    TGlowEffect glow(TDrawingColor::FromRgb(0xFFFF0000), 5);
    EXPECT_EQ(small.CompareTo(&glow), -1);
    EXPECT_FALSE(small.Equals(&glow));
    // A soft edge has a single value, and its hash is exactly the hash of that 64-bit number with
    // nothing mixed in.
    EXPECT_EQ(TSoftEdgesEffect(12345).GetHashCode(), HashInt64(12345));
    // Overlays without fills still differ by blend, as their hashes do.
    TFillOverlayEffect a(nullptr, obOver), b(nullptr, obScreen);
    EXPECT_NE(a.CompareTo(&b), 0);
    EXPECT_NE(a.GetHashCode(), b.GetHashCode());
    // The blend is the same as that of the overlay without a fill, so only the fill can decide; a
    // missing fill sorts last, and both directions must agree on it.
    TFillOverlayEffect filled(CreateSolidFill(TDrawingColor::FromRgb(0xFF00FF00)), obOver);
    EXPECT_EQ(a.CompareTo(&filled), 1);
    EXPECT_EQ(filled.CompareTo(&a), -1);
    // The copy has to match by value and by hash, the fill it owns included.
    auto copy = filled.Copy();
    EXPECT_TRUE(copy->Equals(&filled));
    EXPECT_EQ(copy->GetHashCode(), filled.GetHashCode());
    // The second reflection starts as a copy and differs only in EndPosition, so the result shows
    // that this late field takes part in the order.
    TReflectionEffect r1(1, 0.5, 0, 0.3, 0.35, 0, 90, 90, 1, -1, 0, 0, raBottomLeft, false), r2 = r1;
    r2.EndPosition = 0.4;
    EXPECT_EQ(r1.CompareTo(&r2), -1);
    TPresetShadowEffect p1(TDrawingColor::FromRgb(0xFF000000), 3, 10, 45), p2 = p1;
    EXPECT_EQ(p1.CompareTo(&p2), 0);
}

TEST(Effects, ListsCompareWithAbsentEffectsLast) {
    auto first = ListWithShadow(), second = ListWithShadow();
    EXPECT_TRUE(first->Equals(second.get()));
    EXPECT_EQ(first->CompareTo(second.get()), 0);
    EXPECT_EQ(first->GetHashCode(), second->GetHashCode());
    // Now only the second list has a glow. The missing glow of the first counts as larger, which
    // gives 1, and -1 when asked the other way round.
    second->Set(TEffectList::Glow, std::make_unique<TGlowEffect>(TDrawingColor::FromRgb(0xFFFF0000), 5));
    EXPECT_EQ(first->CompareTo(second.get()), 1);
    EXPECT_EQ(second->CompareTo(first.get()), -1);
    auto clone = second->Clone();
    EXPECT_TRUE(clone->Equals(second.get()));
    // The clone has its own effect objects; a shared pointer here would let a change in one list
    // show in the other.
    EXPECT_NE(clone->Get(TEffectList::Glow), second->Get(TEffectList::Glow));
    // The free function accepts null on either side, which a method call could not do for the left
    // one. A missing list sorts last and two missing lists are equal.
    EXPECT_EQ(CompareEffectLists(nullptr, first.get()), 1);
    EXPECT_EQ(CompareEffectLists(nullptr, nullptr), 0);
}

TEST(Effects, PropertiesAndStyles) {
    // The order of the two setters matters: the list goes in first, and setting the container then
    // drops it, so the properties hold one or the other. HasEffects must still be true with only
    // the container left.
    TEffectPropertiesPtr withContainer = CreateEffectProperties(), empty = CreateEffectProperties();
    withContainer->SetEffectList(ListWithShadow());
    withContainer->SetEffectContainer(std::make_unique<TEffectContainer>(u"<a:effectDag/>"));
    EXPECT_EQ(withContainer->EffectList(), nullptr);
    EXPECT_TRUE(withContainer->UsesContainer());
    EXPECT_TRUE(withContainer->HasEffects());
    EXPECT_FALSE(empty->HasEffects());
    // A container sorts after none, and the reverse comparison agrees.
    EXPECT_EQ(withContainer->CompareTo(empty.get()), 1);
    EXPECT_EQ(empty->CompareTo(withContainer.get()), -1);
    TEffectPropertiesPtr copy = withContainer->Clone();
    EXPECT_TRUE(copy->EqualsTo(withContainer.get()));
    EXPECT_EQ(copy->GetHashCode(), withContainer->GetHashCode());
    EXPECT_FALSE(copy->EqualsTo(nullptr));
    TEffectStyle style;
    style.Scene3DXml = u"<a:scene3d/>";
    style.Shape3DXml = u"<a:sp3d/>";
    auto styleCopy = style.Clone();
    EXPECT_TRUE(style.Equals(styleCopy.get()));
    EXPECT_EQ(style.GetHashCode(), styleCopy->GetHashCode());
    // Asking for effects creates them on demand. From then on the style differs from the copy
    // taken before, even though no effect was added, so this is not a call for mere reading.
    style.EnsureEffects();
    EXPECT_FALSE(style.Equals(styleCopy.get()));
    TEffectStyleList list;
    // Last answers null on an empty list, while GetItem raises for an index outside it.
    EXPECT_EQ(list.Last(), nullptr);
    // The list takes the style over and leaves the pointer null, so every comparison with the copy
    // has to come before this.
    list.Add(std::move(styleCopy));
    EXPECT_EQ(list.Clone().Count(), 1);
    EXPECT_NE(list.Last(), nullptr);
    EXPECT_THROW(list.GetItem(1), EArgumentOutOfRangeException);
}
