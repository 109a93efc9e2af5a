// Drawing object value types: text box and form-control defaults, copies that own their arrays,
// the body record's comparison by its XML, anchor codes and the effect reference's value semantics.
#include <gtest/gtest.h>

#include <limits>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/shapes/ObjectValues.h"

using namespace sheet;

// SameValues compares contents through pointers and accepts null on either side: two nulls are the
// same, a null and an object are not.
TEST(ObjectValues, TextPropertiesDefaultsAndComparison) {
    TObjectTextProperties t;
    EXPECT_TRUE(t.LockText);
    EXPECT_EQ(t.HAlign, 1);
    EXPECT_EQ(t.VAlign, 0);
    EXPECT_EQ(t.Rotation, trHorizontal);
    TObjectTextProperties other(false, 3, 2, trVertical2);
    auto copy = other.Copy();
    EXPECT_TRUE(TObjectTextProperties::SameValues(copy.get(), &other));
    EXPECT_FALSE(TObjectTextProperties::SameValues(&t, &other));
    EXPECT_TRUE(TObjectTextProperties::SameValues(nullptr, nullptr));
    EXPECT_FALSE(TObjectTextProperties::SameValues(&t, nullptr));
    EXPECT_FALSE(TObjectTextProperties::SameValues(nullptr, &t));
}

// The selection is an array, so the copy needs its own elements; sharing them would let a change
// in one object appear in the other.
TEST(ObjectValues, ComboBoxCopyOwnsItsSelection) {
    TComboBoxProperties d;
    EXPECT_EQ(d.DropLines, 8);
    EXPECT_TRUE(d.ListRange.empty() && d.MultiSelection.empty());
    EXPECT_EQ(d.Selected + d.SelectionType, 0);
    EXPECT_TRUE(d.Copy()->MultiSelection.empty());

    TComboBoxProperties c(5, u"Sheet1!$A$1:$A$3", 2, {true, false, true}, lstMulti);
    auto copy = c.Copy();
    EXPECT_EQ(copy->MultiSelection, (TBooleanArray{true, false, true}));
    EXPECT_EQ(copy->ListRange, u"Sheet1!$A$1:$A$3");
    EXPECT_EQ(copy->DropLines, 5);
    EXPECT_EQ(copy->SelectionType, lstMulti);
    // Changing the source after the copy is what tells a real copy from a shared array.
    c.MultiSelection[0] = false;
    EXPECT_TRUE(copy->MultiSelection[0]);
}

TEST(ObjectValues, CopyBooleanRangeChecksItsIndexes) {
    TBooleanArray src = {true, true, false, true}, dst = NewBooleanArray(5);
    // Three elements from index 1, {true, false, true}, land at index 2 and fill the target
    // exactly to its end; the first two places stay false.
    CopyBooleanRange(src, 1, 3, dst, 2);
    EXPECT_EQ(dst, (TBooleanArray{false, false, true, false, true}));
    // The end index is computed in an int, so the maximum plus 2 is reported as an overflow
    // instead of wrapping to a negative number that could pass a range check.
    EXPECT_THROW(CopyBooleanRange(src, std::numeric_limits<int>::max(), 2, dst, 0), EIntOverflow);
    // 2 + 3 = 5 runs past the four source elements.
    EXPECT_THROW(CopyBooleanRange(src, 2, 3, dst, 0), ERangeError);
    EXPECT_TRUE(NewBooleanArray(0).empty());
}

TEST(ObjectValues, SpinSettings) {
    EXPECT_EQ(TSpinProperties::Default().Dx, 16);
    EXPECT_TRUE(TSpinProperties::Zero().IsEmpty());
    // The current value and the orientation do not count as settings, so an object with only those
    // two filled in is still empty.
    TSpinProperties onlyValue;
    onlyValue.Value = 7;
    onlyValue.Horizontal = true;
    EXPECT_TRUE(onlyValue.IsEmpty());
    EXPECT_FALSE(onlyValue.HasSettings());
    struct Case {
        TSpinProperties spin;
        bool empty;
    };
    // A single non-zero setting is enough: the second case has only its last argument set to 1 and
    // is not empty.
    for (const Case &c : {Case{TSpinProperties::Create(0, 100, 1, 10, 16), false},
                          Case{TSpinProperties::Create(0, 0, 0, 0, 1), false}, Case{TSpinProperties::Default(), false},
                          Case{TSpinProperties::Create(0, 0, 0, 0, 0), true}})
        EXPECT_EQ(c.spin.IsEmpty(), c.empty);
    TSpinProperties s = TSpinProperties::CreateWithOrientation(1, 9, 2, 3, 16, true);
    s.Value = 5;
    // CopySettings takes the limits, steps and orientation but not the current value, so 5 becomes
    // 0 while the rest compares equal.
    TSpinProperties settings = s.CopySettings();
    EXPECT_EQ(settings.Value, 0);
    EXPECT_EQ(settings, TSpinProperties::CreateWithOrientation(1, 9, 2, 3, 16, true));
    // Clear goes further than CopySettings and also resets the orientation and the settings.
    s.Clear();
    EXPECT_EQ(s, TSpinProperties{});
}

TEST(ObjectValues, NullablePointsAndSizes) {
    NullableTDrawingPoint none;
    EXPECT_FALSE(none.HasValue());
    // ADD_FAILURE records the failure and carries on, so the checks below still run even if no
    // exception comes.
    try {
        (void)none.Value();
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_STREQ(e.what(), "Invalid operation, NullableTDrawingPoint has no value");
    }
    try {
        (void)NullableTUISize().Value();
        ADD_FAILURE();
    } catch (const Exception &e) {
        EXPECT_STREQ(e.what(), "Invalid operation, NullableTUISize has no value");
    }
    // A point at 0, 0 still counts as a value, so having a value is kept apart from the
    // coordinates. That is also why it is unequal to the unset one below.
    TDrawingPoint p = TDrawingPoint::Create(TDrawingCoordinate::Create(0), TDrawingCoordinate::Create(0));
    EXPECT_TRUE(NullableTDrawingPoint::Create(p).HasValue());
    EXPECT_TRUE(NullableTDrawingPoint(p) == NullableTDrawingPoint::Create(p));
    EXPECT_FALSE(NullableTDrawingPoint(p) == none);
    EXPECT_EQ(NullableTUISize::Create({2, 3}).Value(), (TUISize{2, 3}));
}

TEST(ObjectValues, BodyRecordsCompareByTheirXml) {
    // All four insets come from one number, so two bodies can differ in their fields and still
    // carry the same XML, or the reverse.
    auto body = [](std::int64_t inset, std::u16string xml) {
        auto c = TDrawingCoordinate::Create(inset);
        return TBodyPr::Create(c, c, c, c, baTop, false, false, tvtHorizontal, {}, std::move(xml), false, true);
    };
    // Insets 1 and 99 compare as the same because only the XML is looked at. Code that changes a
    // field and leaves the XML alone will not make the records differ.
    EXPECT_TRUE(TBodyPr::SameAs(body(1, u"<a:bodyPr/>"), body(99, u"<a:bodyPr/>")));
    EXPECT_FALSE(TBodyPr::SameAs(body(1, u"<a:bodyPr/>"), body(1, u"<a:bodyPr wrap=\"none\"/>")));
    EXPECT_TRUE(TBodyPr::SameAs(TBodyPr(), TBodyPr()));
    // A record made with empty XML is still a record, so it differs from a default one. Whether a
    // value is present is compared before the XML can decide.
    EXPECT_FALSE(TBodyPr::SameAs(body(1, u""), TBodyPr()));
    EXPECT_FALSE(TBodyPr::SameAs(TBodyPr(), body(1, u"")));
    TBodyPr b = body(1, u"x");
    EXPECT_TRUE(b.HasValue());
    // Clear removes both the presence of a value and the XML.
    b.Clear();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_TRUE(b.Xml.empty());
}

// Top, centre and bottom give 0, 1 and 2, and horizontal centring adds 3, so a centred bottom
// anchor is 2 + 3 = 5. Anchors outside those three count as top: justified gives 0 and centred
// distributed gives 3.
TEST(ObjectValues, DrawingAnchorCodes) {
    struct Case {
        int anchor;
        bool centred;
        int code;
    };
    for (Case c : {Case{baTop, false, 0}, Case{baCenter, false, 1}, Case{baBottom, false, 2}, Case{baTop, true, 3},
                   Case{baCenter, true, 4}, Case{baBottom, true, 5}, Case{baJustified, false, 0},
                   Case{baDistributed, true, 3}}) {
        // The record is default-built and only these two fields are set, so the code must not
        // depend on the record having a value.
        TBodyPr b;
        b.Anchor = c.anchor;
        b.AnchorCenter = c.centred;
        EXPECT_EQ(b.DrawingAnchorCode(), c.code) << c.anchor << c.centred;
    }
}

// Each part of the text body, namely body record, list style and text, takes part in the
// comparison. The test changes one part at a time and copies afresh in between, so that each
// inequality has a single cause.
TEST(ObjectValues, TextBodyCopyAndComparison) {
    TTxPr t;
    t.Text = TDrawingRichString::FromText(u"Note");
    t.ListStyleXml = u"<a:lstStyle/>";
    TTxPr copy = t.Copy();
    // An absent body record stays absent in the copy instead of turning into a filled default.
    EXPECT_TRUE(copy.Body.IsEmpty());
    EXPECT_TRUE(TTxPr::SameAs(copy, t));
    t.Body = TBodyPr::Create({}, {}, {}, {}, baCenter, true, false, 0, {}, u"<a:bodyPr anchor=\"ctr\"/>", false, true);
    copy = t.Copy();
    EXPECT_TRUE(copy.Body.HasValue());
    EXPECT_TRUE(TTxPr::SameAs(copy, t));
    copy.ListStyleXml.clear();
    EXPECT_FALSE(TTxPr::SameAs(copy, t));
    // A fresh copy undoes the cleared list style, so the next difference comes from the text
    // alone.
    copy = t.Copy();
    copy.Text = TDrawingRichString::FromText(u"Other");
    EXPECT_FALSE(TTxPr::SameAs(copy, t));
    copy.Clear();
    EXPECT_TRUE(copy.Body.IsEmpty());
}

TEST(ObjectValues, ShapeEffectsAndExtensions) {
    IShapeEffects e = NewShapeEffects(2, TDrawingColor::FromTheme(4));
    IShapeEffects copy = e->Copy();
    // This compares the handles, not the contents: Copy must create a separate object, or the
    // SetIndex call below would change the original too.
    EXPECT_NE(copy, e);
    EXPECT_TRUE(copy->Equals(e.get()));
    EXPECT_EQ(copy->GetHashCode(), e->GetHashCode());
    copy->SetIndex(3);
    EXPECT_FALSE(copy->Equals(e.get()));
    // The original keeps its index after the copy was changed.
    EXPECT_EQ(e->Index(), 2);
    // The hash takes the index's low byte: 258 and 2 collide but are unequal.
    IShapeEffects wide = NewShapeEffects(258, TDrawingColor::FromTheme(4));
    EXPECT_EQ(wide->GetHashCode(), e->GetHashCode());
    // Equals compares the full index, 258 against 2, where the hash sees only 0x102 & 0xFF = 2.
    EXPECT_FALSE(wide->Equals(e.get()));
    copy->SetColor(TDrawingColor::FromRgb(0xFF102030));
    EXPECT_EQ(copy->Color(), TDrawingColor::FromRgb(0xFF102030));

    TXlsxObjectExtension ext(u"<x/>", etWebExtension);
    // The duplicate carries both the XML and the kind; a default-built extension has an unknown
    // kind.
    auto dup = ext.Duplicate();
    EXPECT_EQ(dup->Xml, u"<x/>");
    EXPECT_EQ(dup->Kind, etWebExtension);
    EXPECT_EQ(TXlsxObjectExtension().Kind, etUnknown);
}
