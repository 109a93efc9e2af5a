// Image properties: defaults, the crop rule, which fields take part in the comparison, deep
// copies that own their fill and anchor, and anchor shifting.
#include <gtest/gtest.h>

#include <limits>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/drawing/ImageProperties.h"

using namespace sheet;

namespace {

// The four coordinates differ, Row1 2, Col1 3, Row2 6 and Col2 5, so the shifting test can tell
// which one moved. Its expected numbers are these plus or minus one.
TClientAnchor SomeAnchor() {
    return TClientAnchor::Create(atMoveAndResize, 2, 0, 3, 0, 6, 0, 5, 0);
}

// Each call builds a new fill, so two results have equal content but are different objects. The
// deep copy test depends on telling those two things apart.
IBlipFill PictureFill() {
    return CreateBlipFill(0, true, CreateBlip(bcNone, {1, 2, 3}, u"media/image1.png", u"image/png"), {},
                          std::make_unique<TBlipFillStretch>());
}

} // namespace

TEST(ImageProperties, Defaults) {
    TImageProperties p;
    EXPECT_EQ(p.Contrast, 65536);
    EXPECT_EQ(p.TransparentColor, -1);
    EXPECT_TRUE(p.Locked && p.Print && p.AutoPict && p.PreferRelativeSize && p.LockAspectRatio);
    EXPECT_FALSE(p.Published || p.Disabled || p.DefaultSize || p.AutoFill || p.AutoLine || p.Grayscale || p.BiLevel);
    EXPECT_EQ(p.Brightness + p.Gamma, 0);
    EXPECT_EQ(p.PictureFlag(), 0);
    EXPECT_EQ(p.CropArea(), TCropArea{});
    EXPECT_TRUE(p.Anchor.IsNull());
    EXPECT_EQ(p.Fill, nullptr);
    // A default-constructed object has PictureFlag 0, while the objects from both factory
    // functions carry 1.
    EXPECT_EQ(CreateImageProperties(SomeAnchor(), u"logo.png")->PictureFlag(), 1);
    EXPECT_EQ(CreateImageProperties(SomeAnchor(), u"logo.png")->FileName, u"logo.png");
    EXPECT_EQ(CreateHeaderOrFooterImageProperties()->PictureFlag(), 1);
    // The header or footer image starts with an empty anchor, whereas the plain image above starts
    // with a null one.
    EXPECT_TRUE(CreateHeaderOrFooterImageProperties()->Anchor.IsEmpty());
}

TEST(ImageProperties, CropRule) {
    struct Case {
        TCropArea given, stored;
    };
    // Negative numbers are replaced by zeros when all four sides are negative, as in {-5, -6, -7,
    // -8}. One side at 0 is enough to keep the rest: {-1, 0, -1, -1} is stored unchanged.
    for (const Case &c : {Case{{-1, -1, -1, -1}, {0, 0, 0, 0}}, Case{{-1, 0, -1, -1}, {-1, 0, -1, -1}},
                          Case{{10, 20, 30, 40}, {10, 20, 30, 40}}, Case{{-5, -6, -7, -8}, {0, 0, 0, 0}}}) {
        TImageProperties p;
        p.SetCropArea(c.given);
        EXPECT_EQ(p.CropArea(), c.stored);
    }
    // The factory that takes settings must apply the same rule as SetCropArea, so four times -1
    // ends as the default crop area.
    TImageSettings s;
    s.CropArea = {-1, -1, -1, -1};
    EXPECT_EQ(CreateImageProperties(SomeAnchor(), s, u"", u"", u"")->CropArea(), TCropArea{});
}

TEST(ImageProperties, WhatTheComparisonSees) {
    auto base = CreateImageProperties(SomeAnchor(), u"a.png");
    struct Case {
        const char *field;
        // The lambdas in the table capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*change)(TImageProperties &);
        // True marks a field whose change the comparison must ignore, false one it must notice.
        bool same;
    };
    const Case cases[] = {
        {"disabled", [](TImageProperties &p) { p.Disabled = true; }, true},
        {"auto fill", [](TImageProperties &p) { p.AutoFill = true; }, true},
        {"auto pict", [](TImageProperties &p) { p.AutoPict = false; }, true},
        {"fill", [](TImageProperties &p) { p.Fill = PictureFill(); }, true},
        {"shape options", [](TImageProperties &p) { p.ShapeOptions = std::make_shared<TShapeProperties>(); }, true},
        {"title", [](TImageProperties &p) { p.Title = u"Logo"; }, false},
        {"alt text", [](TImageProperties &p) { p.AltText = u"Logo"; }, false},
        {"shape name", [](TImageProperties &p) { p.ShapeName = u"Picture 1"; }, false},
        {"file name", [](TImageProperties &p) { p.FileName = u"b.png"; }, false},
        {"crop", [](TImageProperties &p) { p.SetCropArea({1, 0, 0, 0}); }, false},
        {"contrast", [](TImageProperties &p) { p.Contrast = 1; }, false},
        {"macro", [](TImageProperties &p) { p.Macro = u"Run"; }, false},
        {"grayscale", [](TImageProperties &p) { p.Grayscale = true; }, false},
        {"anchor", [](TImageProperties &p) { p.Anchor.Row1 = 9; }, false},
    };
    for (const Case &c : cases) {
        // Every case starts from a fresh deep copy, so exactly one field differs from base and the
        // changes do not add up across cases.
        auto other = std::static_pointer_cast<TImageProperties>(base->DeepCopy());
        c.change(*other);
        // Asked in both directions, because a comparison that looks at one side's fields alone
        // could answer differently when the operands are swapped.
        EXPECT_EQ(base->SameProperties(other.get()), c.same) << c.field;
        EXPECT_EQ(other->SameProperties(base.get()), c.same) << c.field;
    }
    EXPECT_FALSE(base->SameProperties(nullptr));
    TImageSettings settings;
    settings.FileName = u"a.png";
    // The header image and the plain one share the file name, so the name cannot be what makes
    // them unequal.
    auto header = CreateHeaderOrFooterImageProperties({100, 200}, settings);
    TImageProperties plain(TClientAnchor::Null(), u"a.png");
    EXPECT_FALSE(header->SameProperties(&plain));
    EXPECT_FALSE(plain.SameProperties(header.get()));
    EXPECT_TRUE(header->SameProperties(header->DeepCopy().get()));
    // The copy equals the header until its anchor is reset, so the inequality below comes from the
    // anchor given as {100, 200}.
    auto moved = std::static_pointer_cast<THeaderOrFooterImageProperties>(header->DeepCopy());
    moved->Anchor = {};
    EXPECT_FALSE(header->SameProperties(moved.get()));
}

TEST(ImageProperties, DeepCopyOwnsFillAndShapeOptions) {
    auto p = CreateImageProperties(SomeAnchor(), u"a.png");
    p->Fill = PictureFill();
    p->ShapeOptions = std::make_shared<TShapeProperties>();
    auto shallow = std::static_pointer_cast<TImageProperties>(p->ShallowCopy());
    // A shallow copy shares the fill and shape options, hence equal pointers. The deep copy below
    // must have different pointers, yet a fill with equal content.
    EXPECT_EQ(shallow->Fill, p->Fill);
    EXPECT_EQ(shallow->ShapeOptions, p->ShapeOptions);
    auto deep = std::static_pointer_cast<TImageProperties>(p->DeepCopy());
    EXPECT_NE(deep->Fill, p->Fill);
    // The fill needs its own Equals check, since SameProperties ignores Fill and would accept a
    // deep copy with a wrong one.
    EXPECT_TRUE(deep->Fill->Equals(p->Fill.get()));
    EXPECT_NE(deep->ShapeOptions, p->ShapeOptions);
    EXPECT_TRUE(deep->SameProperties(p.get()));
}

TEST(ImageProperties, AnchorShifting) {
    auto p = CreateImageProperties(SomeAnchor(), u"a.png");
    IImageProperties up = p->IncrementedCopy();
    // IncrementedCopy shifts a copy and leaves the original at Row1 2. All four coordinates of the
    // copy go up by one.
    EXPECT_EQ(p->Anchor.Row1, 2);
    EXPECT_EQ(up->Anchor.Row1, 3);
    EXPECT_EQ(up->Anchor.Col1, 4);
    EXPECT_EQ(up->Anchor.Row2, 7);
    EXPECT_EQ(up->Anchor.Col2, 6);
    EXPECT_EQ(up->DecrementedCopy()->Anchor.Row2, 6);
    // The in-place variants return the object itself, so a call can be followed directly by a
    // member access, as two lines below.
    TImageProperties &same = p->DecrementInPlace();
    EXPECT_EQ(&same, p.get());
    EXPECT_EQ(p->Anchor.Row1, 1);
    EXPECT_EQ(p->IncrementInPlace().Anchor.Row1, 2);

    // Only Col2 is at the limit, so Row1 could be raised before the overflow shows. Row1 must
    // still be 2 after the throw: a shift changes all coordinates or none.
    TClientAnchor edge = SomeAnchor();
    edge.Col2 = std::numeric_limits<int>::max();
    TImageProperties big(edge, u"a.png");
    EXPECT_THROW(big.IncrementInPlace(), EIntOverflow);
    EXPECT_EQ(big.Anchor.Row1, 2); // unchanged after the failure
    // Each of the four coordinates is checked, at both ends of the range.
    for (int which = 0; which < 4; ++which) {
        for (bool up : {true, false}) {
            TClientAnchor a = SomeAnchor();
            // A reference into the local anchor, so the next assignment puts the limit into the
            // chosen coordinate and the other three keep ordinary values.
            int &coordinate = which == 0 ? a.Row1 : which == 1 ? a.Col1 : which == 2 ? a.Row2 : a.Col2;
            coordinate = up ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
            TImageProperties p(a, u"a.png");
            if (up)
                EXPECT_THROW(p.IncrementInPlace(), EIntOverflow) << which;
            else
                EXPECT_THROW(p.DecrementInPlace(), EIntOverflow) << which;
            EXPECT_TRUE(p.Anchor.Equals(a)) << which;
        }
    }
}
