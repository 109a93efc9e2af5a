// Object and comment properties: construction defaults, the group transform fallbacks, deep
// copies that share nothing they own, and which fields the comparison sees.
#include <gtest/gtest.h>

#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"

using namespace sheet;

namespace {

// The tests need an anchor only as a constructor argument; none of them reads its coordinates
// back.
TClientAnchor SomeAnchor() {
    return TClientAnchor::Create(atMoveAndResize, 2, 0, 3, 0, 6, 0, 5, 0);
}

} // namespace

TEST(ObjectProperties, ConstructionDefaults) {
    // The plain factory allocates the text properties and an empty child list, so callers may
    // dereference both at once.
    IObjectProperties p = NewObjectProperties();
    EXPECT_EQ(p->ShapeId, -1);
    EXPECT_EQ(p->PictureFlag(), 0);
    EXPECT_FALSE(p->LockAspectRatio);
    ASSERT_NE(p->TextProperties, nullptr);
    EXPECT_TRUE(p->TextProperties->LockText);
    EXPECT_EQ(p->TextProperties->HAlign, 1);
    EXPECT_EQ(p->TextProperties->VAlign, 0);
    EXPECT_EQ(p->TextProperties->Rotation, 0);
    ASSERT_NE(p->Children, nullptr);
    EXPECT_TRUE(p->Children->empty());
    EXPECT_FALSE(p->IsWebExtension());
    EXPECT_FALSE(p->AutoSize);
    EXPECT_EQ(p->Fill, nullptr);

    // The anchored factory leaves both pointers null, so code that starts from it has to assign
    // them before use.
    IObjectProperties anchored = NewAnchoredObjectProperties(SomeAnchor(), u"Button 1");
    EXPECT_EQ(anchored->TextProperties, nullptr);
    EXPECT_EQ(anchored->Children, nullptr);
    EXPECT_EQ(anchored->ShapeName, u"Button 1");
    // A deep copy must pass null members through as null instead of filling in defaults. The cast
    // is unchecked and relies on DeepCopy returning the receiver's own type.
    auto copy = std::static_pointer_cast<TObjectProperties>(anchored->DeepCopy());
    EXPECT_EQ(copy->TextProperties, nullptr);
    EXPECT_EQ(copy->Children, nullptr);

    TImageSettings settings;
    settings.LockAspectRatio = true;
    // Null pointers go in here, yet TextProperties comes out non-null: this constructor supplies a
    // text object, unlike the anchored factory. LockAspectRatio is taken from the settings.
    TObjectProperties full(SomeAnchor(), true, true, true, nullptr, nullptr, true, nullptr, settings, u"alt", u"t",
                           u"Shape 2");
    EXPECT_FALSE(full.PreferRelativeSize);
    EXPECT_TRUE(full.LockAspectRatio);
    EXPECT_TRUE(full.Shaded3D && full.Hidden && full.AutoSize);
    EXPECT_NE(full.TextProperties, nullptr);
    EXPECT_EQ(full.PictureFlag(), 0);
    // The answer depends on the extension attached: without one it is false, as checked above, and
    // with the etWebExtension kind it turns true.
    full.Extension = std::make_shared<TXlsxObjectExtension>(u"<we/>", etWebExtension);
    EXPECT_TRUE(full.IsWebExtension());
}

TEST(ObjectProperties, TransformFallbacks) {
    TObjectProperties p;
    p.Offset = TDrawingPoint::Create(TDrawingCoordinate::Create(10), TDrawingCoordinate::Create(20));
    p.Extent = {30, 40};
    TDrawingPoint point;
    TUISize size;
    // The return value says whether a child offset was set, and the out parameter is filled either
    // way. With none set, point receives the shape's own offset (10, 20) and the call returns
    // false, so false does not mean that the output is unusable.
    EXPECT_FALSE(p.GetChildOffset(point));
    EXPECT_EQ(point, p.Offset);
    EXPECT_FALSE(p.GetChildExtent(size));
    EXPECT_EQ(size, p.Extent);
    TDrawingPoint child = TDrawingPoint::Create(TDrawingCoordinate::Create(1), TDrawingCoordinate::Create(2));
    // Once set, the child values win over the shape's own: (1, 2) replaces (10, 20), 5 by 6
    // replaces 30 by 40, and both calls return true.
    p.ChildOffset = child;
    p.ChildExtent = TUISize{5, 6};
    EXPECT_TRUE(p.GetChildOffset(point));
    EXPECT_EQ(point, child);
    EXPECT_TRUE(p.GetChildExtent(size));
    EXPECT_EQ(size, (TUISize{5, 6}));
    p.EnsureComboBox();
    TComboBoxProperties *box = p.ComboBox.get();
    EXPECT_EQ(box->DropLines, 8);
    // The second call must keep the existing object. Replacing it would drop settings already made
    // and leave raw pointers such as box dangling.
    p.EnsureComboBox();
    EXPECT_EQ(p.ComboBox.get(), box);
}

TEST(ObjectProperties, DeepCopySharesNothingOwned) {
    // Starting from the anchored factory means the owned parts are assigned explicitly below, so
    // the copy has a real object to duplicate in each place.
    IObjectProperties p = NewAnchoredObjectProperties(SomeAnchor(), u"Group 1");
    p->TextProperties = std::make_shared<TObjectTextProperties>(false, 2, 1, 0);
    p->Fill = NewShapeFill(true, CreateSolidFill(TDrawingColor::FromRgb(0xFF00FF00)));
    p->Line = NewShapeLine();
    p->EffectRef = NewShapeEffects(1, TDrawingColor::FromTheme(3));
    p->EffectStyle = std::make_shared<TEffectStyle>();
    p->ComboBox = std::make_shared<TComboBoxProperties>(4, u"A1:A4", 1, TBooleanArray{true}, lstMulti);
    p->Extension = std::make_shared<TXlsxObjectExtension>(u"<x/>", etSlicer);
    p->Spin = TSpinProperties::Create(0, 10, 1, 2, 16);
    // Children is null after the anchored factory, so the vector has to exist before push_back.
    p->Children = std::make_shared<std::vector<IObjectProperties>>();
    p->Children->push_back(NewObjectProperties());
    p->ClickHyperlink = TDrawingHyperlink::Create(u"https://example.org/", u"", u"", u"", false, false, false);
    p->LinkedCell = u"Sheet1!$A$1";

    auto copy = std::static_pointer_cast<TObjectProperties>(p->DeepCopy());
    // Comparing shared pointers compares addresses, so these lines prove that separate objects
    // exist; the SameProperties calls further down cover their contents.
    EXPECT_NE(copy->TextProperties, p->TextProperties);
    EXPECT_NE(copy->Fill, p->Fill);
    EXPECT_NE(copy->Line, p->Line);
    EXPECT_NE(copy->EffectRef, p->EffectRef);
    EXPECT_NE(copy->EffectStyle, p->EffectStyle);
    EXPECT_NE(copy->ComboBox, p->ComboBox);
    EXPECT_NE(copy->Extension, p->Extension);
    // The size is asserted because the next line indexes the list. Copying only the vector would
    // not be enough: the child objects inside it must be new as well.
    ASSERT_EQ(copy->Children->size(), 1u);
    EXPECT_NE((*copy->Children)[0], (*p->Children)[0]);
    EXPECT_EQ(copy->Spin, p->Spin);
    EXPECT_EQ(copy->LinkedCell, u"Sheet1!$A$1");
    EXPECT_EQ(copy->ClickHyperlink, p->ClickHyperlink);
    // The comparison has to look through the pointers, since the addresses differ by now, and it
    // must give the same answer from either side.
    EXPECT_TRUE(copy->SameProperties(p.get()));
    EXPECT_TRUE(p->SameProperties(copy.get()));

    // A shallow copy keeps the same TextProperties object, so a change made through one holder
    // shows in the other.
    auto shallow = std::static_pointer_cast<TObjectProperties>(p->ShallowCopy());
    EXPECT_EQ(shallow->TextProperties, p->TextProperties);
}

TEST(ObjectProperties, WhatTheComparisonSees) {
    IObjectProperties base = NewObjectProperties();
    struct Case {
        const char *field;
        // A plain function pointer is enough because the lambdas in the table capture nothing; a
        // capturing lambda would not convert to it.
        void (*change)(TObjectProperties &);
        // The result expected from SameProperties after the change: true marks a field that the
        // comparison ignores.
        bool same;
    };
    // Some rows write through TextProperties and Children, which works only because base comes
    // from the factory that allocates them.
    const Case cases[] = {
        {"linked cell", [](TObjectProperties &p) { p.LinkedCell = u"A1"; }, true},
        {"shape id", [](TObjectProperties &p) { p.ShapeId = 7; }, true},
        {"ole link", [](TObjectProperties &p) { p.OleLink = u"file.doc"; }, true},
        {"checkbox", [](TObjectProperties &p) { p.CheckboxState = csChecked; }, true},
        {"spin", [](TObjectProperties &p) { p.Spin = TSpinProperties::Default(); }, true},
        {"children", [](TObjectProperties &p) { p.Children->push_back(NewObjectProperties()); }, true},
        {"hidden", [](TObjectProperties &p) { p.Hidden = true; }, false},
        {"shaded", [](TObjectProperties &p) { p.Shaded3D = true; }, false},
        {"auto size", [](TObjectProperties &p) { p.AutoSize = true; }, false},
        {"text properties", [](TObjectProperties &p) { p.TextProperties->HAlign = 3; }, false},
        {"no text properties", [](TObjectProperties &p) { p.TextProperties.reset(); }, false},
        {"line", [](TObjectProperties &p) { p.Line = NewShapeLine(); }, false},
        {"effect ref", [](TObjectProperties &p) { p.EffectRef = NewShapeEffects(0, {}); }, false},
        {"hover link", [](TObjectProperties &p) { p.HoverHyperlink.Target = u"#Sheet2!A1"; }, false},
        {"text", [](TObjectProperties &p) { p.TextBody.ListStyleXml = u"<a:lstStyle/>"; }, false},
        {"fill",
         [](TObjectProperties &p) { p.Fill = NewShapeFill(true, CreateSolidFill(TDrawingColor::FromRgb(0xFF00FF00))); },
         false},
        {"second fill",
         [](TObjectProperties &p) {
             // The colour is the same as in the fill row, but it goes into the other member, so
             // the comparison must check each fill on its own.
             p.SecondFill = NewShapeFill(true, CreateSolidFill(TDrawingColor::FromRgb(0xFF00FF00)));
         },
         false},
        {"effect style", [](TObjectProperties &p) { p.EffectStyle = std::make_shared<TEffectStyle>(); }, false},
        {"click link", [](TObjectProperties &p) { p.ClickHyperlink.Target = u"https://example.org/"; }, false},
        {"extension",
         [](TObjectProperties &p) { p.Extension = std::make_shared<TXlsxObjectExtension>(u"<x/>", etSlicer); }, true},
        {"combo box", [](TObjectProperties &p) { p.EnsureComboBox(); }, true},
        {"camera", [](TObjectProperties &p) { p.IsCamera = true; }, true},
        {"dde link", [](TObjectProperties &p) { p.DdeLink = true; }, true},
    };
    for (const Case &c : cases) {
        // A fresh deep copy for each row keeps changes from adding up. With a shallow copy,
        // setting HAlign from 1 to 3 would alter base too, and the text properties row would
        // wrongly compare as equal.
        auto other = std::static_pointer_cast<TObjectProperties>(base->DeepCopy());
        c.change(*other);
        EXPECT_EQ(base->SameProperties(other.get()), c.same) << c.field;
    }
    TCommentProperties comment;
    // Objects of the two different classes compare unequal in both directions instead of being
    // cast to each other.
    EXPECT_FALSE(base->SameProperties(&comment));
    EXPECT_FALSE(comment.SameProperties(base.get()));
}

TEST(CommentProperties, TextPropertiesAndCopies) {
    auto comment = std::make_shared<TCommentProperties>();
    // Passing null does not clear the text properties: the comment ends up with an object whose
    // LockText is true.
    comment->SetTextProperties(nullptr);
    ASSERT_NE(comment->GetTextProperties(), nullptr);
    EXPECT_TRUE(comment->GetTextProperties()->LockText);
    // The setter takes a unique_ptr, so ownership passes to the comment and the caller keeps no
    // handle to the object.
    comment->SetTextProperties(std::make_unique<TObjectTextProperties>(false, 2, 2, 1));
    EXPECT_EQ(comment->GetTextProperties()->VAlign, 2);
    comment->Hidden = true;
    // The dynamic cast checks that the copy has the runtime type TCommentProperties; it yields
    // null otherwise, and the assertion stops the test before the pointer is used.
    auto copy = std::dynamic_pointer_cast<TCommentProperties>(comment->DeepCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetTextProperties(), comment->GetTextProperties());
    EXPECT_TRUE(copy->SameProperties(comment.get()));
}

TEST(ObjectProperties, TextOfTheTextBody) {
    TObjectProperties p;
    // A default text body reads as empty text, and null is accepted as the argument in both calls.
    EXPECT_TRUE(p.GetText(nullptr).ToString().empty());
    p.TextBody.Text = TDrawingRichString::FromText(u"Check the totals");
    EXPECT_EQ(p.GetText(nullptr).ToString(), u"Check the totals");
}
