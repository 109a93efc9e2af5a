// Line styles: optional properties, equality against hashing, cloning and the built-in lines.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/drawingml/LineStyles.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"

using namespace sheet;

// Ordering is checked in both directions for each pair, since a sort relies on the two results
// having opposite signs.
TEST(LineStyles, OptionalPropertiesOrderAndHash) {
    TFillStylePtr red = CreateSolidFill(TDrawingColor::FromRgb(0xFFFF0000));
    TFillStylePtr blue = CreateSolidFill(TDrawingColor::FromRgb(0xFF0000FF));
    TLineStylePtr plain = CreateLineStyle(red), unsetWidth = CreateLineStyle(red, NullableInt32());
    // Leaving the width out and passing a null width are the same state.
    EXPECT_TRUE(plain->Equals(unsetWidth.get()));
    // An explicit width equal to the default is still different from an unset one, and the line
    // that sets it orders first.
    TLineStylePtr thin = CreateLineStyle(red, NullableInt32(DefaultLineWidth()));
    EXPECT_EQ(thin->CompareTo(plain.get()), -1);
    EXPECT_EQ(plain->CompareTo(thin.get()), 1);
    TLineStylePtr preserved =
        CreateLineStyle(red, NullableInt32(), NullableTPenAlignment(), NullableTLineCap(), NullableTCompoundLineType(),
                        NullableTLineDashing(), NullableTLineJoin(), NullableRealNumber(), NullableTLineArrow(),
                        NullableTLineArrow(), std::vector<std::u16string>{u"<a:extLst/>"});
    // Equality does look at the preserved elements while the hash leaves them out. That is
    // allowed: equal lines must share a hash, but unequal ones may collide.
    EXPECT_FALSE(plain->Equals(preserved.get()));
    EXPECT_EQ(plain->GetHashCode(), preserved->GetHashCode());
    // Preserved elements order last: the shorter list first, then element by element.
    EXPECT_EQ(plain->CompareTo(preserved.get()), -1);
    EXPECT_EQ(preserved->CompareTo(plain.get()), 1);
    TLineStylePtr otherXml =
        CreateLineStyle(red, NullableInt32(), NullableTPenAlignment(), NullableTLineCap(), NullableTCompoundLineType(),
                        NullableTLineDashing(), NullableTLineJoin(), NullableRealNumber(), NullableTLineArrow(),
                        NullableTLineArrow(), std::vector<std::u16string>{u"<a:extLst/>x"});
    // Both lists hold one element, so the texts decide. The first is a prefix of the second and
    // orders before it.
    EXPECT_EQ(preserved->CompareTo(otherXml.get()), -1);
    EXPECT_EQ(otherXml->CompareTo(preserved.get()), 1);
    TLineStylePtr blueLine = CreateLineStyle(blue);
    EXPECT_FALSE(plain->Equals(blueLine.get()));
    // The fill colour does not reach the hash either, so lines that differ only in colour collide
    // and Equals has to separate them.
    EXPECT_EQ(plain->GetHashCode(), blueLine->GetHashCode());
    TLineStylePtr clone = plain->Clone();
    // Clone is deep: the fill is a new object with equal contents, not a second reference to the
    // same one.
    EXPECT_NE(clone->Fill.get(), plain->Fill.get());
    EXPECT_TRUE(clone->Fill->Equals(plain->Fill.get()));
    EXPECT_TRUE(clone->Equals(plain.get()));
    // An unset value orders after any set one, the same rule that puts thin before plain above;
    // two unset values are equal.
    EXPECT_EQ(NullableTLineJoin::Compare(NullableTLineJoin(), NullableTLineJoin(ljBevel)), 1);
    EXPECT_EQ(NullableTLineJoin::Compare(NullableTLineJoin(ljMiter), NullableTLineJoin(ljBevel)), 1);
    EXPECT_EQ(NullableTLineJoin::Compare(NullableTLineJoin(), NullableTLineJoin()), 0);
    EXPECT_EQ(NullableTLineArrow().ValueOrDefault(), TLineArrow::Default());
    // Reading an unset value must throw. FAIL is reached only if it does not, and it leaves the
    // whole test at once.
    try {
        NullableTLineCap().Value();
        FAIL();
    } catch (const Exception &e) {
        // The message names the nullable type itself, so each such type has its own text.
        EXPECT_EQ(e.Message(), u"Invalid operation, NullableTLineCap has no value");
    }
    // Only the head arrow is set here; a set arrow orders before an unset one, as with the width.
    TLineStylePtr headed = CreateLineStyle(red, NullableInt32(), NullableTPenAlignment(), NullableTLineCap(),
                                           NullableTCompoundLineType(), NullableTLineDashing(), NullableTLineJoin(),
                                           NullableRealNumber(), NullableTLineArrow(TLineArrow::Create(1, 1, 1)));
    EXPECT_EQ(headed->CompareTo(plain.get()), -1);
    // A line without a fill orders after a line that has one, and comparing against a missing fill
    // must work from either side.
    EXPECT_EQ(CreateLineStyle(nullptr)->CompareTo(plain.get()), 1);
    EXPECT_EQ(plain->CompareTo(CreateLineStyle(nullptr).get()), -1);
}

TEST(LineStyles, DefaultLinesResolveAgainstAnAccent) {
    TDrawingColor accent1 = TDrawingColor::FromTheme(tcAccent1);
    TLineStylePtr line = DefaultLineStyle(0);
    EXPECT_EQ(line->Width.Value(), 9525);
    EXPECT_EQ(line->LineCap.Value(), lcFlat);
    EXPECT_EQ(line->CompoundType.Value(), clSingle);
    EXPECT_EQ(line->Dashing.Value(), ldSolid);
    EXPECT_EQ(line->PenAlignment.Value(), paCenter);
    // The join is the one property checked here that the default line leaves unset.
    EXPECT_TRUE(line->Join.IsNull());
    // The cast gives null if the resolved fill is not a solid one, and the ASSERT stops the test
    // before it is dereferenced.
    auto fill = std::dynamic_pointer_cast<const TSolidFill>(line->ResolvedFill(accent1));
    ASSERT_TRUE(fill);
    // The given accent becomes the base colour and the line's own transforms stay on top of it, in
    // this order. The colour remains a theme reference until a scheme resolves it.
    EXPECT_EQ(fill->Color, TDrawingColor::WithTransforms(accent1, {{ctShade, 0.95}, {ctSatMod, 1.05}}));
    TThemeColorSchemePtr scheme = CreateThemeColorScheme();
    TUIColor shown = ResolveDrawingColor(fill->Color, &scheme->GetColors());
    // The channel sum must stay below 79 + 129 + 189 + 6 = 403.
    EXPECT_LT(shown.R() + shown.G() + shown.B(), 0x4F + 0x81 + 0xBD + 6); // a shade never lightens
    EXPECT_EQ(DefaultLineStyle(1)->Width.Value(), 25400);
    EXPECT_EQ(DefaultLineStyle(2)->Width.Value(), 38100);
    // This line has a fill object of the no-fill kind and a width of 0 that is really set, which
    // is not the same as a null fill or an unset width.
    TLineStylePtr none = DefaultLineStyle(3);
    EXPECT_EQ(none->Fill->FillType(), ftNoFill);
    EXPECT_EQ(none->Width.Value(), 0);
    // With no fill there is nothing to put the accent into, so the result is null.
    EXPECT_EQ(CreateLineStyle(nullptr)->ResolvedFill(accent1), nullptr);
    TLineStyleList list;
    list.Add(DefaultLineStyle(1));
    // Null entries are allowed, and Clone keeps them in place so that the indexes of the other
    // entries do not shift.
    list.Add(nullptr);
    TLineStyleList copy = list.Clone();
    EXPECT_EQ(copy.GetItem(1), nullptr);
    EXPECT_TRUE(copy.GetItem(0)->Equals(list.GetItem(0).get()));
    EXPECT_EQ(copy.ResolvedFill(1, accent1), nullptr);
    // The list holds two entries, so 2 is the first index past the end.
    EXPECT_THROW(copy.GetItem(2), EArgumentOutOfRangeException);
}
