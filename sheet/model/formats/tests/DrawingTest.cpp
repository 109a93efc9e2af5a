// Shape fill and line resolution against a theme, shape properties of groups, picture records,
// and the guide formulas' equality that the shape records rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/system/CodePage.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/drawingml/Theme.h"
#include "sheet/model/formats/drawing/ShapeProperties.h"
#include "sheet/model/shapes/ShapeGuides.h"

using namespace sheet;

namespace {

struct TThemeBook : IFormatsWorkbook {
    // GetTheme hands out this same object, so a style list that a test edits is what the next
    // resolution reads.
    TThemePtr Theme = CreateTheme();
    TThemePtr GetTheme() const override { return Theme; }
    TDrawingColor ThemeSchemeColor(int index) const override {
        // The index goes into the low bits, so index 4 gives 0xFF000004. A resolved paint thus
        // shows whether it came from this call or from a theme colour.
        return TDrawingColor::FromRgb(0xFF000000u + static_cast<std::uint32_t>(index));
    }
    // A reference to the live list, not a copy: clearing it or adding to it changes the theme.
    TLineStyleList &Lines() { return Theme->Elements()->FormatScheme()->LineStyles(); }
};

const TDrawingColor Red = TDrawingColor::FromRgb(0xFFFF0000);

} // namespace

TEST(ShapeFill, ResolutionAndReferenceIndex) {
    TThemeBook book;
    IShapeFill f = NewShapeFillWithStyle(nullptr, false, 0, false, NullableTDrawingColor());
    EXPECT_EQ(f->StyleRefIndex(), 0);
    f->SetUseBackgroundStyle(true);
    EXPECT_EQ(f->StyleRefIndex(), 1000);
    f->SetHasFill(true);
    f->SetStyleIndex(2);
    // The reference is the style index plus 1, and a background style adds 1000 more: 2 + 1 + 1000
    // = 1003. Without a fill the style index is left out, which gives the 0 and 1000 above.
    EXPECT_EQ(f->StyleRefIndex(), 1003);
    f->SetStyleIndex(std::numeric_limits<int>::max());
    // The addition is checked, so an index too large for the reference throws instead of wrapping
    // round to a negative number.
    EXPECT_THROW(f->StyleRefIndex(), EIntOverflow);
    f->SetUseBackgroundStyle(false);
    f->SetStyleIndex(std::numeric_limits<int>::max() - 1); // the last index whose reference still fits
    EXPECT_EQ(f->StyleRefIndex(), std::numeric_limits<int>::max());

    IShapeFill none = NewShapeFill(true, nullptr);
    // A fill that is switched on but has neither a paint of its own nor a style resolves to "no
    // fill", not to null.
    EXPECT_EQ(none->GetFill(&book)->FillType(), CreateNoFill()->FillType());

    // A style index beyond the theme's list takes the built-in style of that index.
    IShapeFill styled = NewShapeFillWithStyle(nullptr, true, 0, false, Red);
    // Takes the list directly, without a workbook. The list is empty, so index 0 is already past
    // its end.
    IFillStyle solid = styled->FillFromStyleList(TFillStyleList());
    EXPECT_TRUE(solid->Equals(DefaultFillStyle(0)->ResolvePlaceholder(Red).get()));
    // Mended: a negative style index names no style instead of failing.
    styled->SetStyleIndex(-1);
    EXPECT_EQ(styled->GetFill(&book)->FillType(), CreateNoFill()->FillType());

    IShapeFill own = NewShapeFill(true, CreateSolidFill(Red));
    // An own fill is returned as the same object, without going through the theme.
    EXPECT_EQ(own->GetFill(&book), own->OwnFill());
    IShapeFill twin = NewShapeFill(true, CreateSolidFill(Red));
    EXPECT_TRUE(own->Equals(twin.get()));
    EXPECT_EQ(own->GetHashCode(), twin->GetHashCode());
    IShapeFill copy = own->Copy();
    // The copy shares the fill object with the original. Copying a line behaves differently and
    // clones its style.
    EXPECT_EQ(copy->OwnFill(), own->OwnFill());

    // The background flag picks the theme's background list, whose entry is resolved to the colour.
    TFillStyleList &backgrounds = book.Theme->Elements()->FormatScheme()->BackgroundFillStyles();
    // This entry leaves its colour open: the checks expect Red, the fill's style colour, to take
    // the place of theme index -1.
    backgrounds.Add(CreateSolidFill(TDrawingColor::FromTheme(-1)));
    IShapeFill background = NewShapeFillWithStyle(nullptr, true, 0, true, Red);
    EXPECT_TRUE(background->GetFill(&book)->Equals(CreateSolidFill(Red).get()));
    background->SetStyleIndex(1); // past the list: the built-in background style 1, a gradient
    EXPECT_TRUE(background->GetFill(&book)->Equals(DefaultBackgroundFillStyle(1)->ResolvePlaceholder(Red).get()));
}

TEST(ShapeLine, PropertiesFromOwnThenThemeThenDefault) {
    TThemeBook book;
    IShapeLine bare = NewShapeLineWithStyleRef(true, nullptr, NullableTDrawingColor(), 7);
    // Without an own style, and with an index that leads to no usable paint, the answer is null,
    // so callers have to be ready for it.
    EXPECT_EQ(bare->GetLineFill(&book), nullptr);
    // Leaves the theme with exactly one line style. From here on index 0 is the theme's, and
    // higher indexes fall through to the built-in styles.
    book.Lines().Clear();
    book.Lines().Add(std::make_shared<TLineStyle>(CreateSolidFill(Red), NullableInt32(100), NullableTPenAlignment(),
                                                  NullableTLineCap(lcRound)));
    IShapeLine unset =
        NewShapeLineWithStyleRef(true, std::make_shared<TLineStyle>(nullptr), NullableTDrawingColor(), 5);
    EXPECT_EQ(unset->GetCap(&book), lcFlat);
    EXPECT_EQ(unset->GetJoin(&book), ljMiter);
    // The width of the built-in style counts even when it is 0. The caller's 77 is a last resort
    // for when no style gives a width.
    EXPECT_EQ(unset->GetWidth(&book, 77), 0); // the built-in style 5 has width 0
    // Each property is looked up separately: the width 300 comes from the own style and beats the
    // theme's 100, the round cap comes from the theme, and dashing and arrow, set in neither, take
    // fixed defaults.
    IShapeLine widthOnly =
        NewShapeLineWithStyleRef(true, std::make_shared<TLineStyle>(nullptr, NullableInt32(300)), Red, 0);
    EXPECT_EQ(widthOnly->GetWidth(&book, 77), 300);
    EXPECT_EQ(widthOnly->GetCap(&book), lcRound);
    EXPECT_EQ(widthOnly->GetDashing(&book), ldSolid);
    EXPECT_EQ(widthOnly->GetHeadArrow(&book), TLineArrow::Default());
    // An own fill wins; otherwise the theme entry named by the index, resolved to the style colour.
    IShapeLine ownFill = NewShapeLineWithStyleRef(true, std::make_shared<TLineStyle>(CreateSolidFill(Red)),
                                                  TDrawingColor::FromRgb(0xFF00FF00), 0);
    EXPECT_TRUE(ownFill->GetLineFill(&book)->Equals(CreateSolidFill(Red).get()));
    IShapeLine themed = NewShapeLineWithStyleRef(true, nullptr, TDrawingColor::FromRgb(0xFF00FF00), 0);
    EXPECT_TRUE(themed->GetLineFill(&book)->Equals(CreateSolidFill(Red).get())); // the theme's line 0 is red
    themed->SetStyleIndex(1); // past the theme's list: the built-in line 1, the placeholder solid
    EXPECT_TRUE(themed->GetLineFill(&book)->Equals(CreateSolidFill(TDrawingColor::FromRgb(0xFF00FF00)).get()));
    IShapeLine negative = NewShapeLineWithStyleRef(true, nullptr, Red, -1);
    // A negative index names no style, so here the caller's 77 does come back.
    EXPECT_EQ(negative->GetWidth(&book, 77), 77);
    EXPECT_EQ(negative->GetLineFill(&book), nullptr);

    IShapeLine line = NewShapeLine();
    IShapeLine copy = line->Copy();
    // A line copy gets a style object of its own with the same content, so equality and hash still
    // agree.
    EXPECT_NE(copy->OwnLineStyle(), line->OwnLineStyle());
    EXPECT_TRUE(copy->Equals(line.get()));
    EXPECT_EQ(copy->GetHashCode(), line->GetHashCode());
    // A new line has style index 0, and references count from 1.
    EXPECT_EQ(line->StyleRefIndex(), 1);
}

TEST(ShapeLine, StyleReferenceResolution) {
    TThemeBook book;
    ILineStyle line;
    bool usedTheme = false;
    // The results come back through line and usedTheme, which the calls below reuse, so every call
    // has to overwrite what the one before left. The second number of the reference selects the
    // colour.
    ResolveStyleRefLine(&book, TShapeStyleRef::Create(0, 4, 0, 1), nullptr, line, usedTheme, false);
    ASSERT_TRUE(line);
    EXPECT_TRUE(usedTheme);
    EXPECT_EQ(line->Width.Value(), 9525);
    EXPECT_EQ(line->Join.Value(), ljBevel);
    EXPECT_TRUE(line->Fill->Equals(CreateSolidFill(book.ThemeSchemeColor(4)).get()));
    // A last argument below 1 adds a tint to the colour, while 1 adds no transform at all.
    ResolveStyleRefLine(&book, TShapeStyleRef::Create(0, 4, 0, 0.5), nullptr, line, usedTheme, false);
    TDrawingColor tintedLine = TDrawingColor::WithTransforms(book.ThemeSchemeColor(4), {{ctTint, 0.5}});
    EXPECT_TRUE(line->Fill->Equals(CreateSolidFill(tintedLine).get())); // the workbook colour, tinted
    // A colour index of -1 gives a line without paint; the line object itself is still there.
    ResolveStyleRefLine(&book, TShapeStyleRef::Create(0, -1, 0, 1), nullptr, line, usedTheme, false);
    EXPECT_EQ(line->Fill, nullptr);

    book.Lines().Clear();
    book.Lines().Add(std::make_shared<TLineStyle>(CreateSolidFill(Red), NullableInt32(100), NullableTPenAlignment(),
                                                  NullableTLineCap(lcRound)));
    // The third number multiplies the width of the theme's style: 3 * 100 = 300. The cap is taken
    // over unchanged.
    ResolveStyleRefLine(&book, TShapeStyleRef::Create(0, 1, 3, 1), nullptr, line, usedTheme, false);
    EXPECT_EQ(line->Width.Value(), 300);
    EXPECT_EQ(line->LineCap.Value(), lcRound);
    EXPECT_TRUE(line->Fill->Equals(CreateSolidFill(Red).get())); // the theme style's own fill
    ILineStyle own = std::make_shared<TLineStyle>(nullptr, NullableInt32(), NullableTPenAlignment(), NullableTLineCap(),
                                                  NullableTCompoundLineType(), NullableTLineDashing(ldDot));
    // With the last argument true, the own style is laid over the theme's: the dash is its own,
    // while the width 2 * 100 = 200 and the round cap come from the theme.
    ResolveStyleRefLine(&book, TShapeStyleRef::Create(0, 1, 2, 1), own, line, usedTheme, true);
    EXPECT_EQ(line->Width.Value(), 200);
    EXPECT_EQ(line->Dashing.Value(), ldDot);
    EXPECT_EQ(line->LineCap.Value(), lcRound);
    // Merged, the paint still comes from the workbook's colour of the index, not from the theme style.
    EXPECT_TRUE(line->Fill->Equals(CreateSolidFill(book.ThemeSchemeColor(1)).get()));
    EXPECT_TRUE(usedTheme);
    // The same input with false ignores the theme's style. The width is the default 9525 instead
    // of 200, and the cap stays unset.
    ResolveStyleRefLine(&book, TShapeStyleRef::Create(0, 1, 2, 1), own, line, usedTheme, false);
    EXPECT_EQ(line->Width.Value(), 9525);
    EXPECT_FALSE(line->LineCap.HasValue());
    ILineStyle ownRed = std::make_shared<TLineStyle>(CreateSolidFill(Red));
    ResolveStyleRefLine(&book, TShapeStyleRef::Create(0, 1, 2, 1), ownRed, line, usedTheme, false);
    EXPECT_FALSE(usedTheme); // an own paint asks nothing of the theme
    EXPECT_TRUE(line->Fill->Equals(CreateSolidFill(Red).get()));
    // The alignment is filled in even though the own style gives only a paint.
    EXPECT_EQ(line->PenAlignment.Value(), paCenter);

    IFillStyle fill;
    // A first number of -1 means no fill reference, so the result is null and the theme counts as
    // unused.
    ResolveStyleRefFill(&book, TShapeStyleRef::Create(-1, 1, 0, 1), nullptr, fill, usedTheme);
    EXPECT_EQ(fill, nullptr);
    EXPECT_FALSE(usedTheme);
    ResolveStyleRefFill(&book, TShapeStyleRef::Create(0, 1, 0, 0.5), nullptr, fill, usedTheme);
    EXPECT_TRUE(usedTheme);
    ASSERT_TRUE(fill);
    // A tint below 1 is added to the theme colour; an own fill is resolved against it without the theme.
    TDrawingColor tinted = TDrawingColor::WithTransforms(TDrawingColor::FromTheme(1), {{ctTint, 0.5}});
    EXPECT_TRUE(fill->Equals(DefaultFillStyle(0)->ResolvePlaceholder(tinted).get()));
    // The own fill is a style with an open colour. Resolving it puts in the tinted colour, which
    // makes it a plain solid.
    ResolveStyleRefFill(&book, TShapeStyleRef::Create(0, 1, 0, 0.5), DefaultFillStyle(0), fill, usedTheme);
    EXPECT_FALSE(usedTheme);
    EXPECT_TRUE(fill->Equals(CreateSolidFill(tinted).get()));
    ResolveStyleRefFill(&book, TShapeStyleRef::Create(0, 1, 0, 1), nullptr, fill, usedTheme);
    EXPECT_TRUE(fill->Equals(CreateSolidFill(TDrawingColor::FromTheme(1)).get())); // a tint of 1 leaves it
}

TEST(ShapeProperties, GroupsTextAndCopies) {
    IShapeProperties group = NewShapeProperties();
    EXPECT_EQ(group->ObjectType, -1);
    EXPECT_TRUE(group->Printable);
    IShapeProperties record = NewShapeProperties();
    record->ShapeType = 0;
    record->ClientAnchor = TClientAnchor::Create(0, 1, 0, 1, 0, 3, 0, 3, 0);
    record->Options->SetString(897, u"described");
    // The group keeps the record itself rather than a copy, so the changes to record->ShapeType
    // below are seen through the group.
    group->AddChild(record);
    EXPECT_TRUE(group->GetEffectiveAnchor().IsNull()); // one child: the group keeps its empty anchor
    group->AddChild(NewShapeProperties());
    // With a second member the group borrows the anchor of its first one. It is worked out on each
    // call and not stored, as the next checks show by changing the type back and forth.
    EXPECT_TRUE(group->GetEffectiveAnchor().Equals(record->ClientAnchor));
    record->ShapeType = 1; // a first member that is a shape of its own lends no anchor
    EXPECT_TRUE(group->GetEffectiveAnchor().IsNull());
    record->ShapeType = 0;
    EXPECT_EQ(group->GetEffectiveOptions(), record->Options);
    // The text is read from the effective options, so a group without a description of its own
    // answers with its first member's.
    EXPECT_EQ(group->GetAltText(), u"described");

    // The sources are added from the weakest to the strongest, and each new one must win: the
    // name, then option 193, then 192, and finally 897.
    IShapeProperties named = NewShapeProperties();
    named->Name = u"Picture 3";
    EXPECT_EQ(named->GetAltText(), u"Picture 3");
    named->Options->SetString(193, u"wordart");
    EXPECT_EQ(named->GetAltText(), u"wordart");
    named->Options->SetString(192, u"art text");
    EXPECT_EQ(named->GetAltText(), u"art text"); // the WordArt text before its name
    named->Options->SetString(897, u"desc");
    EXPECT_EQ(named->GetAltText(), u"desc");

    // Copying a group copies its members too. A member added to the copy does not appear in the
    // original, and the members are separate objects with separate options.
    IShapeProperties copy = group->Copy();
    copy->AddChild(NewShapeProperties());
    EXPECT_EQ(group->ChildCount(), 2);
    EXPECT_EQ(copy->ChildCount(), 3);
    EXPECT_NE(copy->GetChild(1), group->GetChild(1));
    EXPECT_NE(copy->GetChild(1)->Options, record->Options);
    // Fill and line of a copy are its own; plain fields come along.
    IShapeProperties painted = NewShapeProperties();
    painted->Fill = NewShapeFillWithStyle(nullptr, true, 2, false, Red);
    painted->Line = NewShapeLine();
    painted->Printable = false;
    painted->FlipVertical = true;
    painted->ConnectionEnd = TConnectorEnd::Create(7, 1);
    IShapeProperties paintedCopy = painted->Copy();
    ASSERT_NE(paintedCopy->Fill, painted->Fill);
    ASSERT_NE(paintedCopy->Line, painted->Line);
    EXPECT_TRUE(paintedCopy->Fill->Equals(painted->Fill.get()));
    EXPECT_TRUE(paintedCopy->Line->Equals(painted->Line.get()));
    // Changes the copy in order to show that the original keeps its style indexes 2 and 0.
    paintedCopy->Fill->SetStyleIndex(5);
    paintedCopy->Line->SetStyleIndex(5);
    EXPECT_EQ(painted->Fill->StyleIndex(), 2);
    EXPECT_EQ(painted->Line->StyleIndex(), 0);
    EXPECT_FALSE(paintedCopy->Printable);
    EXPECT_TRUE(paintedCopy->FlipVertical);
    EXPECT_EQ(paintedCopy->ConnectionEnd.ShapeId(), 7);

    named->ShapeId = 1025;
    EXPECT_EQ(named->GetIdText(), u"|1025");
    named->ObjectPath = u"\\3\\image1.png";
    // The name is what follows the second backslash; the segment in front of it is dropped.
    EXPECT_EQ(named->GetPictureNameFromPath(), u"image1.png");
    named->ObjectPath = u"3\\x";
    EXPECT_EQ(named->GetPictureNameFromPath(), u"");
    EXPECT_THROW(group->GetChild(5), EArgumentOutOfRangeException);

    // Types 33 to 36 give 1 and 37 to 40 give 2, 32 alone gives 0, and the rest give 3. The checks
    // sit on both edges of each range.
    EXPECT_EQ(ConnectorStyleOfShapeType(32), 0);
    EXPECT_EQ(ConnectorStyleOfShapeType(33), 1);
    EXPECT_EQ(ConnectorStyleOfShapeType(36), 1);
    EXPECT_EQ(ConnectorStyleOfShapeType(37), 2);
    EXPECT_EQ(ConnectorStyleOfShapeType(40), 2);
    EXPECT_EQ(ConnectorStyleOfShapeType(31), 3);
    EXPECT_EQ(ConnectorStyleOfShapeType(41), 3);
    TConnectorEnd end = TConnectorEnd::Create(4, 0);
    EXPECT_EQ(end.ShapeId(), 4);
    EXPECT_EQ(end.SiteIndex(), 0);
    // Braces set the stored numbers directly. Stored values are one higher than what the getters
    // return, so a stored 0 reads as -1. Taking 1 from the lowest integer does not fit, and the
    // getter throws.
    TConnectorEnd lowest{std::numeric_limits<std::int32_t>::min(), 0};
    EXPECT_THROW(lowest.ShapeId(), EIntOverflow);
    EXPECT_EQ(lowest.SiteIndex(), -1);
    TConnectorEnd lowestSite{1, std::numeric_limits<std::int32_t>::min()};
    EXPECT_EQ(lowestSite.ShapeId(), 0);
    EXPECT_THROW(lowestSite.SiteIndex(), EIntOverflow);
    // One above the lowest is the smallest stored number that can still be read, and it gives the
    // lowest integer itself.
    EXPECT_EQ((TConnectorEnd{std::numeric_limits<std::int32_t>::min() + 1, 0}.ShapeId()),
              std::numeric_limits<std::int32_t>::min());
}

namespace {

// The members are mutable because the overridden calls are const, yet the test needs to see what
// was passed in.
struct TPictureBook : IFormatsWorkbook {
    mutable std::vector<std::uint8_t> LastRecord;
    mutable int LastKind = -1;
    void BlipToStream(std::span<const std::uint8_t> record, int kind, std::vector<std::uint8_t> &data) const override {
        LastRecord.assign(record.begin(), record.end());
        LastKind = kind;
        // 25 is 8 bytes of header, 16 of one id and 1 tag byte. The record must be at least that
        // long, and one still holding two ids would leave id bytes in the data.
        data.assign(record.begin() + 25, record.end()); // one id and the tag byte of a bitmap record
    }
    bool GetStoredPicture(int index, std::u16string_view, std::vector<std::uint8_t> &data) const override {
        // Index 2 is the one picture in store. For others the call returns false and leaves data
        // untouched.
        if (index == 2)
            data = {9, 9};
        return index == 2;
    }
};

std::vector<std::uint8_t> PngRecord(bool twoIds) {
    // The instance fills the upper 12 bits of the first two bytes, low byte first. 0x6E0 shifted
    // left by 4 is 0x6E00, stored as 00 6E; 0x6E1 gives 10 6E.
    int instance = twoIds ? 0x6E1 : 0x6E0;
    std::vector<std::uint8_t> r = {static_cast<std::uint8_t>(instance << 4), static_cast<std::uint8_t>(instance >> 4),
                                   0x1E, 0xF0};
    // The length leaves out the 8-byte header: 16 + 1 + 3 = 20 bytes with one id, 36 with two. It
    // is written with the lowest byte first.
    std::uint32_t length = (twoIds ? 32 : 16) + 1 + 3;
    for (int k = 0; k < 4; ++k)
        r.push_back(static_cast<std::uint8_t>(length >> (8 * k)));
    r.insert(r.end(), 16, 0xAA);
    if (twoIds)
        r.insert(r.end(), 16, 0xBB);
    r.push_back(0xFF); // tag
    r.insert(r.end(), {1, 2, 3});
    return r;
}

} // namespace

TEST(ShapeProperties, PictureRecords) {
    TPictureBook book;
    TBytes data;
    EXPECT_EQ(BlipTypeOfRecord(&book, std::vector<std::uint8_t>{1, 2}, data), bkUnknown);
    // Four bytes are enough to name the kind; three are not.
    IFormatsWorkbook bare;
    EXPECT_EQ(BlipTypeOfRecord(&bare, std::vector<std::uint8_t>{0x00, 0x6E, 0x1E, 0xF0}, data), bkPng);
    EXPECT_EQ(BlipTypeOfRecord(&bare, std::vector<std::uint8_t>{0x00, 0x6E, 0x1E}, data), bkUnknown);
    EXPECT_EQ(BlipTypeOfRecord(&book, PngRecord(false), data), bkPng);
    EXPECT_EQ(data, (TBytes{1, 2, 3}));
    // Mended: a record with two picture ids is recognised and handed on as a one-id record.
    EXPECT_EQ(BlipTypeOfRecord(&book, PngRecord(true), data), bkPng);
    EXPECT_EQ(data, (TBytes{1, 2, 3}));
    // Comparing the whole record shows that the instance and the length were rewritten along with
    // the removal, and that the first id is the one kept.
    EXPECT_EQ(book.LastRecord, PngRecord(false));
    std::vector<std::uint8_t> unknown = PngRecord(false);
    // Changes only the instance and leaves the type bytes 1E F0 as they are, so the type alone is
    // not enough to recognise a picture.
    unknown[1] = 0x55;
    EXPECT_EQ(BlipTypeOfRecord(&book, unknown, data), bkUnknown);

    IShapeProperties p = NewShapeProperties();
    double w, h;
    EXPECT_EQ(p->GetFillPicture(&book, 0, w, h), nullptr);
    p->Options->SetLong(0x186, 2, 0);
    p->Options->SetLong(0x189, 127000, 0);
    auto stream = p->GetFillPicture(&book, 0, w, h);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Data(), (TBytes{9, 9}));
    // The option holds 127000, and there are 12700 units to a point, so the width is 10.
    EXPECT_EQ(w, 10);
    p->Options->SetLong(0x186, 3, 0);
    // A number that names no stored picture gives null, the same as having no picture option.
    EXPECT_EQ(p->GetFillPicture(&book, 0, w, h), nullptr);
    // A picture record held in the option itself; one of an unknown kind gives none.
    p->Options->SetBytes(0x186, PngRecord(false), true);
    p->Options->SetLong(0x18A, 254000, 0);
    stream = p->GetFillPicture(&book, 0, w, h);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->Data(), (TBytes{1, 2, 3}));
    // The width option set earlier still applies after the picture itself has been replaced; only
    // the height, 254000 / 12700 = 20, is new.
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    p->Options->SetBytes(0x186, unknown, true);
    EXPECT_EQ(p->GetFillPicture(&book, 0, w, h), nullptr);
    // The width is reset when there is no picture, so the 10 from the call before does not linger.
    EXPECT_EQ(w, 0);
}

TEST(ShapeProperties, ListsInsertSearchAndPaths) {
    TShapePropertiesList list;
    std::vector<IShapeProperties> items;
    for (int id : {10, 20, 30}) {
        items.push_back(NewShapeProperties());
        items.back()->ShapeId = id;
    }
    // A three-way comparison, negative, zero or positive. Search expects the list to be in the
    // order it defines, which the inserts below take care of.
    auto byId = [](const IShapeProperties &a, const IShapeProperties &b) {
        return a->ShapeId < b->ShapeId ? -1 : (a->ShapeId > b->ShapeId ? 1 : 0);
    };
    list.Add(items[0]);
    list.Insert(1, items[2]); // at the end: index count is allowed
    // Pushes 30 up one place, which gives 10, 20, 30.
    list.Insert(1, items[1]);
    // With three items, 3 would be the last position allowed, so 4 is refused, as is -1.
    EXPECT_THROW(list.Insert(4, items[0]), EArgumentOutOfRangeException);
    EXPECT_THROW(list.Insert(-1, items[0]), EArgumentOutOfRangeException);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(1)->ShapeId, 20);
    EXPECT_EQ(list.Search(items[2], byId), 2);
    IShapeProperties between = NewShapeProperties(), after = NewShapeProperties();
    between->ShapeId = 15;
    after->ShapeId = 99;
    // An item that is not found gives the complement of the place where it belongs: 15 would go to
    // position 1, so the result is ~1 = -2. The complement is negative even for position 0, so it
    // cannot be mistaken for a hit.
    EXPECT_EQ(list.Search(between, byId), ~1);
    EXPECT_EQ(list.Search(after, byId), ~3);
    auto copies = list.CopyAll();
    // The copied list keeps the order but holds new objects.
    ASSERT_EQ(copies->Count(), 3);
    EXPECT_NE(copies->GetItem(0), items[0]);
    EXPECT_EQ(copies->GetItem(2)->ShapeId, 30);

    IShapeProperties p = NewShapeProperties();
    for (const auto &[path, name] : {std::pair<std::u16string, std::u16string>{u"\\\\x", u""},
                                     {u"\\3", u""},
                                     {u"\\", u""},
                                     {u"\\12\\a\\b", u"a\\b"}}) {
        // Only the first segment is taken off: in the last path "12" goes, and the name keeps its
        // inner backslash.
        p->ObjectPath = path;
        EXPECT_EQ(p->GetPictureNameFromPath(), name);
    }
    // A group with an anchor of its own answers with its own options, not its first member's.
    IShapeProperties group = NewShapeProperties(), member = NewShapeProperties();
    group->AddChild(member);
    EXPECT_EQ(group->GetEffectiveOptions(), member->Options);
    group->ClientAnchor = TClientAnchor::Create(0, 1, 0, 1, 0, 2, 0, 2, 0);
    EXPECT_EQ(group->GetEffectiveOptions(), group->Options);
}

TEST(ShapeGuides, OperatorsOfOneGuideDiffer) {
    IShapeGuide g = CreateShapeGuide(u"g", std::make_unique<TShapeVal>(4));
    TShapeSqrt sqrtOf(g);
    TShapeAbs absOf(g);
    // Both formulas hold the same guide, so nothing but their class tells them apart.
    EXPECT_FALSE(sqrtOf.Equals(&absOf));
    EXPECT_TRUE(sqrtOf.Equals(std::make_unique<TShapeSqrt>(g).get()));
}

TEST(ShapeGuides, PresetGuidesAndFormulas) {
    // The corner is deliberately not at 0, so that positions relative to the rectangle differ from
    // absolute ones.
    const TShapeRect rect = TShapeRect::Create(10, 20, 310, 220); // 300 x 200
    auto preset = [&](const char16_t *name) {
        IShapeGuide g;
        EXPECT_TRUE(FindBuiltInGuide(name, g)) << Utf16ToUtf8(name);
        // Returns -1 for an unknown name, so the remaining checks can still run after the failed
        // expectation.
        return g ? g->Evaluate(0, rect, NewEvaluationId()) : -1;
    };
    // Angles are in 60000ths of a degree: 90 * 60000 = 5400000 and 270 * 60000 = 16200000.
    EXPECT_EQ(preset(u"cd4"), 5400000);
    EXPECT_EQ(preset(u"3cd4"), 16200000);
    EXPECT_EQ(preset(u"ls"), 300);
    EXPECT_EQ(preset(u"ss"), 200);
    EXPECT_EQ(preset(u"ssd2"), 100);
    EXPECT_EQ(preset(u"hd2"), 100);
    // Positions count from the rectangle's own corner, so left and top are 0 although it starts at
    // 10, 20. Right and bottom then equal its width and height.
    EXPECT_EQ(preset(u"l"), 0);
    EXPECT_EQ(preset(u"t"), 0);
    EXPECT_EQ(preset(u"r"), 300);
    EXPECT_EQ(preset(u"b"), 200);
    IShapeGuide w, cd1, cd2a, cd2b;
    EXPECT_FALSE(FindBuiltInGuide(u"W", w));
    EXPECT_FALSE(FindBuiltInGuide(u"adj1", w));
    ASSERT_TRUE(FindBuiltInGuide(u"cd", cd1));
    ASSERT_TRUE(FindBuiltInGuide(u"cd", w));
    // "cd" comes back as one shared object, while "cd2" is a new one on each lookup, so guides
    // should not be compared by pointer.
    EXPECT_EQ(cd1, w);
    ASSERT_TRUE(FindBuiltInGuide(u"cd2", cd2a));
    ASSERT_TRUE(FindBuiltInGuide(u"cd2", cd2b));
    EXPECT_NE(cd2a, cd2b);
    EXPECT_EQ(cd2a->GetName(), u"cd2");

    auto val = [](double v) { return CreateShapeGuide(u"", std::make_unique<TShapeVal>(v)); };
    auto eval = [&](std::unique_ptr<TShapeFormula> f) {
        return CreateShapeGuide(u"", std::move(f))->Evaluate(0, rect, NewEvaluationId());
    };
    // The middle argument is held between the outer two: 5 stays, -5 rises to 0 and 15 drops to
    // 10.
    EXPECT_EQ(eval(std::make_unique<TShapePin>(val(0), val(5), val(10))), 5);
    EXPECT_EQ(eval(std::make_unique<TShapePin>(val(0), val(-5), val(10))), 0);
    EXPECT_EQ(eval(std::make_unique<TShapePin>(val(0), val(15), val(10))), 10);
    // The angle is 90 degrees, so the result is 100 * 1; the tangent below uses 45 degrees for the
    // same reason. The tolerance covers rounding in the conversion to radians.
    EXPECT_NEAR(eval(std::make_unique<TShapeSin>(val(100), val(5400000))), 100, 1e-9);
    EXPECT_NEAR(eval(std::make_unique<TShapeTan>(val(100), val(2700000))), 100, 1e-9);
    // The arctangent of 1 / 1 is 45 degrees, so the result is 100 * sin(45°), about 70.71.
    EXPECT_NEAR(eval(std::make_unique<TShapeSinArcTan>(val(100), val(1), val(1))), 100 * std::sin(M_PI / 4), 1e-9);
    EXPECT_EQ(TShapeVal(12.5).XlsxArgs(), u"12.5");
    // Small numbers are written with an exponent, and its letter is a capital E.
    EXPECT_NE(TShapeVal(0.0005).XlsxArgs().find(u'E'), std::u16string::npos);
}
