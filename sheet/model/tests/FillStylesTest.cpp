// Fill styles: stop order, equality, ordering and hashes, placeholder resolution against an accent,
// and the built-in templates.
#include <gtest/gtest.h>

#include <cmath>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"

using namespace sheet;

namespace {

// Takes the position first, unlike Create, so that the stop lists in the tests read in the order
// of their positions.
TDrawingGradientStop StopAt(double position, std::uint32_t rgb) {
    return TDrawingGradientStop::Create(TDrawingColor::FromRgb(rgb), position);
}

// Everything except the stops and the tile is fixed, so two fills built here can differ only in
// those. The angle of 90 and the scaling flag belong to the linear definition, which the fill
// takes over.
TFillStylePtr Gradient(std::vector<TDrawingGradientStop> stops, NullableTDrawingRelativeRect tile = {}) {
    return CreateGradientFill(tile, true, fmNone, std::move(stops), std::make_unique<TDrawingLinearGradient>(90, true));
}

} // namespace

TEST(FillStyles, StopsAreSortedStably) {
    // The stops are given in the order 1.0, 0.0, 0.5 and must come out ascending. The cast gives
    // null for any other kind of fill.
    auto g = std::dynamic_pointer_cast<const TGradientFill>(
        Gradient({StopAt(1.0, 0xFF000001), StopAt(0.0, 0xFF000002), StopAt(0.5, 0xFF000003)}));
    ASSERT_EQ(g->Stops().size(), 3u);
    EXPECT_EQ(g->Stops()[0].Position, 0.0);
    EXPECT_EQ(g->Stops()[1].Position, 0.5);
    EXPECT_EQ(g->Stops()[2].Position, 1.0);
    TDrawingColor same = TDrawingColor::FromRgb(0xFF00FF00);
    // Both stops share position and colour value, and Preset serves only as a mark to tell them
    // apart. A sort that is not stable could swap them, and the order of stops at one position
    // matters for a hard colour edge.
    TDrawingGradientStop a = TDrawingGradientStop::Create(same, 0.5), b = a;
    a.Color.Preset = 1; // not part of an RGB colour's value: the two compare equal
    b.Color.Preset = 2;
    auto kept = std::dynamic_pointer_cast<const TGradientFill>(Gradient({a, b}));
    EXPECT_EQ(kept->Stops()[0].Color.Preset, 1);
    EXPECT_EQ(kept->Stops()[1].Color.Preset, 2);
}

TEST(FillStyles, EqualityOrderAndHash) {
    TFillStylePtr g1 = Gradient({StopAt(0, 0xFF112233), StopAt(1, 0xFF445566)});
    TFillStylePtr g2 = Gradient({StopAt(0, 0xFF112233), StopAt(1, 0xFF445566)});
    // The second stop of this fill has a lower position and a lower colour than that of the first
    // fill, yet the fill sorts after it: three stops against two decide before the stops
    // themselves.
    TFillStylePtr g3 = Gradient({StopAt(0, 0xFF112233), StopAt(0.5, 0xFF000000), StopAt(1, 0xFF445566)});
    EXPECT_TRUE(g1->Equals(g2.get()));
    EXPECT_EQ(g1->CompareTo(g2.get()), 0);
    EXPECT_EQ(g1->GetHashCode(), g2->GetHashCode());
    EXPECT_EQ(g3->CompareTo(g1.get()), 1);
    EXPECT_EQ(Gradient({})->CompareTo(Gradient({}).get()), 0);
    // A fill with a tile sorts after one without, so here the absent value comes first, unlike
    // absent coordinates, which sort last.
    TFillStylePtr tiled = Gradient({}, TDrawingRelativeRect::Create(0, 0, 1, 1));
    EXPECT_EQ(tiled->CompareTo(Gradient({}).get()), 1);
    EXPECT_FALSE(tiled->Equals(Gradient({}).get()));
    // A solid and a gradient fill order by kind, consistently both ways.
    TFillStylePtr solid = CreateSolidFill(TDrawingColor::FromRgb(0xFF000000));
    EXPECT_EQ(solid->CompareTo(g1.get()), -1);
    EXPECT_EQ(g1->CompareTo(solid.get()), 1);
    EXPECT_FALSE(solid->Equals(g1.get()));
    EXPECT_TRUE(CreateNoFill()->Equals(CreateNoFill().get()));
    // A group fill sorts before a fill of any other class and equals only another group fill.
    TFillStylePtr group = CreateGroupFill();
    EXPECT_EQ(group->CompareTo(solid.get()), -1);
    EXPECT_FALSE(group->Equals(solid.get()));
    EXPECT_EQ(group->CompareTo(CreateGroupFill().get()), 0);
    EXPECT_TRUE(group->Equals(CreateGroupFill().get()));
    EXPECT_EQ(group->GetHashCode(), CreateGroupFill()->GetHashCode());
    // Clones must keep the hash, or a cloned style would not be found in a hashed table.
    EXPECT_EQ(solid->Clone()->GetHashCode(), solid->GetHashCode());
    // Path and linear definitions order by kind, whatever their values. The temporary clone lives
    // until the end of the full expression, so the raw pointer taken from it is valid during the
    // call.
    auto def = std::make_unique<TDrawingPathGradient>(NullableTDrawingRelativeRect(), psRect);
    EXPECT_EQ(def->CompareTo(TDrawingLinearGradient(0, false).Clone().get()), -1);
    EXPECT_EQ(TDrawingLinearGradient(0, false).CompareTo(def.get()), 1);
    // A gradient without a definition sorts before one with, whichever side asks.
    TFillStylePtr bare = CreateGradientFill({}, true, fmNone, {}, nullptr);
    EXPECT_EQ(bare->CompareTo(Gradient({}).get()), -1);
    EXPECT_EQ(Gradient({})->CompareTo(bare.get()), 1);
    EXPECT_THROW(NullableTDrawingRelativeRect().Value(), Exception);
    // NaN is not equal to itself, and the rectangle keeps that rule: two rectangles with NaN edges
    // differ even when built alike.
    EXPECT_FALSE(TDrawingRelativeRect::Create(std::nan(""), 0, 0, 0) ==
                 TDrawingRelativeRect::Create(std::nan(""), 0, 0, 0));
    // Width is right minus left, 0.5 - 0.1, and is compared exactly, without a tolerance.
    EXPECT_EQ(TDrawingRelativeRect::Create(0.1, 0.2, 0.5, 1).Width(), 0.4);
}

TEST(FillStyles, PlaceholderTemplatesTakeTheAccent) {
    TDrawingColor accent1 = TDrawingColor::FromTheme(tcAccent1);
    // The template holds placeholder colours. Resolving builds a new fill in which the accent
    // takes their place, which lets one template serve any accent.
    TFillStylePtr tmpl = DefaultFillStyle(1);
    auto resolved = std::dynamic_pointer_cast<const TGradientFill>(tmpl->ResolvePlaceholder(accent1));
    ASSERT_TRUE(resolved);
    ASSERT_EQ(resolved->Stops().size(), 3u);
    // The reference points into the resolved fill, so that fill has to stay alive for as long as
    // the colour is used.
    const TDrawingColor &c = resolved->Stops()[0].Color;
    EXPECT_EQ(c.Kind, dcTheme);
    EXPECT_EQ(c.Theme, tcAccent1);
    // The template's transforms are carried over to the accent in their order. Tint and saturation
    // are applied one after the other, so swapping them could give another colour.
    ASSERT_EQ(c.TransformList.size(), 2u);
    EXPECT_EQ(c.TransformList[0], (TColorTransform{ctTint, 0.5}));
    EXPECT_EQ(c.TransformList[1], (TColorTransform{ctSatMod, 3.0}));
    auto original = std::dynamic_pointer_cast<const TGradientFill>(tmpl);
    EXPECT_TRUE(original->Stops()[0].Color.IsPlaceholder()); // the template is unchanged
    // The definition may also be a path gradient, for which the cast gives null; the assertion
    // keeps the next line from reading through it.
    ASSERT_TRUE(dynamic_cast<const TDrawingLinearGradient *>(resolved->GradientDef()));
    EXPECT_EQ(dynamic_cast<const TDrawingLinearGradient *>(resolved->GradientDef())->Angle, 270);
    // Resolved through the default scheme, the lightest stop is a light tone of 4F81BD.
    TThemeColorSchemePtr scheme = CreateThemeColorScheme();
    TUIColor light = ResolveDrawingColor(c, &scheme->GetColors());
    EXPECT_GT(light.B(), 0xBD);
    EXPECT_GT(light.R(), 0x4F);
    // A fill without a placeholder comes back equal to itself, whatever the accent.
    TFillStylePtr plain = CreateSolidFill(TDrawingColor::FromRgb(0xFF123456));
    EXPECT_TRUE(plain->ResolvePlaceholder(accent1)->Equals(plain.get()));
}

TEST(FillStyles, ListsAndDefaults) {
    // An index past the templates gives a no-fill style and does not raise, unlike GetItem on a
    // list.
    EXPECT_EQ(DefaultFillStyle(5)->FillType(), ftNoFill);
    TFillStyleList list;
    // An empty list counts as default, and so does one that holds only the first templates. The
    // comparison goes entry by entry, so the black second entry is what turns the answer.
    EXPECT_TRUE(list.IsDefaultList(false));
    list.Add(DefaultFillStyle(0));
    EXPECT_TRUE(list.IsDefaultList(false));
    list.Add(CreateSolidFill(TDrawingColor::FromRgb(0xFF000000)));
    EXPECT_FALSE(list.IsDefaultList(false));
    // The argument of IsDefaultList chooses the set to compare with: true for the background
    // templates, false for the shape fills. The same three entries pass one and fail the other.
    TFillStyleList defaults;
    for (int i = 0; i < 3; ++i)
        defaults.Add(DefaultBackgroundFillStyle(i));
    EXPECT_TRUE(defaults.IsDefaultList(true));
    EXPECT_FALSE(defaults.IsDefaultList(false));
    // The null keeps its place in the list, so the third entry is still compared with template 2.
    TFillStyleList gap;
    gap.Add(DefaultFillStyle(0));
    gap.Add(nullptr); // an empty entry does not count against the defaults
    gap.Add(DefaultFillStyle(2));
    EXPECT_TRUE(gap.IsDefaultList(false));
    defaults.Add(nullptr);
    EXPECT_FALSE(defaults.IsDefaultList(true)); // four entries
    // Cloning and resolving both have to let null entries through; the copy keeps the count of
    // four, and the null stays at index 3.
    TFillStyleList copy = defaults.Clone();
    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.GetItem(3), nullptr);
    EXPECT_EQ(copy.ResolvedItem(3, TDrawingColor::FromTheme(4)), nullptr);
    EXPECT_THROW(copy.GetItem(4), EArgumentOutOfRangeException);
}
