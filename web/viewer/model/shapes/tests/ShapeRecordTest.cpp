// The shapes' records in the screen document: every shape written, read back through the
// compressed document stream and written again byte for byte, the version gates of the
// ellipse family, and the layouts and conversions of old documents.
#include "ShapeFixtures.h"

#include "testing/TempFolder.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/expr/LoadParameters.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/EllipseShapes.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

// A square frame around the origin, moved by the local transform to (1600, 800), so that the
// position is not zero in the record either.
void Frame(CData &shape, int size) {
    shape.SetCornersFromPoints({-size, -size}, {size, size});
    shape.FLocal.X = 1600;
    shape.FLocal.Y = 800;
}

// Gives a shape two line entries, a solid fill and an enabled level. Entry 0 has no condition and
// carries the look that the tests expect back: style 3 and a start arrow. Entry 1 has only a
// condition, so its look keeps the defaults.
void Colours(CPicture &p) {
    auto lines = std::make_unique<LineStateTable>();
    lines->FEntries.resize(2);
    lines->FEntries[0].FLook = {0x0000FF, 3, 2, LineStartArrow, 0};
    // The reference is taken after resize; growing the vector later would leave it dangling.
    LineStateEntry &second = lines->FEntries[1];
    second.FCondition = "[Alarm]=1";
    lines->FEnabled = 1;
    p.SetLineStates(TDeepPtr<LineStateTable>(std::move(lines)));
    p.SetFillKind(FillKindSolid);
    p.SetFillColor(0, 0x00FFFF);
    p.FLevel->FEnabled = 1;
    p.FLevel->FValueText = "[Level]";
}

std::unique_ptr<CBox> RoundedBox() {
    auto box = std::make_unique<CBox>();
    Colours(*box);
    box->FCornerA = {-320, -160};
    box->FCornerB = {320, 160};
    box->SetCornersFromPoints(box->FCornerA, box->FCornerB);
    // Built from the corners set above, with rounding 3 by 2. The round trip test expects 41
    // points from it.
    box->BuildRoundedOutline(true, 3, 2);
    return box;
}

// Fills nearly every field with a value unlike its neighbours. A field lost or mixed up on reading
// then changes the second write, which the byte comparison notices.
std::unique_ptr<CChar> FullChar() {
    auto c = std::make_unique<CChar>();
    Colours(*c);
    c->FCornerA = {0, 0};
    c->FCornerB = {1600, 480};
    c->SetCornersFromPoints(c->FCornerA, c->FCornerB);
    c->BuildRoundedOutline(true, 0, 0);
    c->FTextList.FEnabled = 1;
    c->FTextList.FEntries = {{"運転", "", {}}, {"停止", "[Run]=0", {}}};
    c->FTextList.FTagName = "[Flow]";
    // The second number, 2, is the precision: the test of the load parameters expects it to become
    // 4, or to stay 2 when no parameter applies.
    c->FTextList.FAttributes = {5, 2, 1, 0, 1};
    c->FTextList.FAttribute7 = 2;
    c->FTextList.FText2 = "■";
    c->FTextList.FText3 = "□";
    c->FTextList.FAttribute8 = 1;
    c->FValueList.FEnabled = 1;
    c->FValueList.FEntries = {{0x000000, "", {}}, {0x0000FF, "[Run]=0", {}}};
    c->FFontFace = "IPAGothic";
    c->FFontWidth = 7;
    c->FFontHeight = 14;
    c->FBold = 1;
    c->FAlignment = 4;
    c->FTextFlags = 1;
    c->FBaseEdgeX = 100;
    c->FBaseEdgeY = 30;
    c->FBorderStyle = 5;
    c->FEffectBits = 0x95;
    c->FEffectDepth = 2;
    c->FEffectColor = 0x808080;
    return c;
}

// Makes a bow, arc or arch with unequal radii, a shifted centre and all the dynamic fields set.
// BuildOutline comes last so that it works from these values.
template <class T> std::unique_ptr<T> Ring(double start, double end) {
    auto s = std::make_unique<T>();
    Colours(*s);
    Frame(*s, 1000);
    s->PrepareOutline();
    s->FCenterX = 5;
    s->FCenterY = -6;
    s->FRadiusX = 700;
    s->FRadiusY = 800;
    s->FStartAngle = start;
    s->FEndAngle = end;
    s->FDynamicEnabled = 1;
    s->FStartExpr = "[Start]";
    s->FSweepExpr = "{sweep}";
    // Below 1, because an arch stored with a ratio above 1 is rescaled on loading and would not
    // come back unchanged.
    s->FThicknessRatio = 0.4;
    s->FThicknessExpr = "[Thick]";
    s->BuildOutline();
    return s;
}

} // namespace

// The documents are compared as whole files, so the second write has to repeat the header, the
// object order and every record. The checks after that look at single fields, because equal bytes
// alone would not show a field that is missing from both files.
TEST(ShapeRecords, EveryShapeRoundTripsThroughTheDocumentStream) {
    TTempFolder dir;
    auto circle = std::make_unique<CCircle>();
    Colours(*circle);
    Frame(*circle, 1000);
    circle->PrepareOutline();
    circle->FRadiusX = 1000;
    circle->FRadiusY = 500;
    // Without Colours, so a shape with its default look is covered as well.
    auto plainBox = std::make_unique<CBox>();
    plainBox->FCornerA = {0, 0};
    plainBox->FCornerB = {160, 160};
    plainBox->BuildRoundedOutline(true, 0, 0);
    auto box = RoundedBox();
    auto text = FullChar();
    auto bow = Ring<CBow>(0, Pi / 2);
    auto arc = Ring<CArc>(Pi, 1.5 * Pi);
    auto arch = Ring<CArch>(0, Pi);
    // The order matters, as the checks below pick the objects by index: 0 the circle, 2 the
    // rounded box, 3 the text, 5 the arc and 6 the arch. The list only borrows the objects, which
    // the pointers above keep alive.
    const std::vector<const CData *> shapes = {circle.get(), plainBox.get(), box.get(), text.get(),
                                               bow.get(),    arc.get(),      arch.get()};
    WriteDocument(dir.File("a.kda"), 500, shapes);
    const std::string first = dir.Read("a.kda");

    auto objects = ReadDocument(dir.File("a.kda"));
    // An ASSERT, because the loop and the checks below index both lists.
    ASSERT_EQ(objects.size(), shapes.size());
    std::vector<const CData *> back;
    for (size_t i = 0; i < objects.size(); ++i) {
        back.push_back(objects[i].get());
        EXPECT_EQ(objects[i]->GetRuntimeClass(), shapes[i]->GetRuntimeClass()) << i;
    }
    WriteDocument(dir.File("b.kda"), 500, back);
    EXPECT_EQ(dir.Read("b.kda"), first);

    const auto &rbox = dynamic_cast<const CBox &>(*objects[2]);
    EXPECT_EQ(rbox.FOutlineCount, 41);
    EXPECT_EQ(rbox.FRoundingX, 3);
    EXPECT_EQ(rbox.GetLineStyle(), 3);
    EXPECT_EQ(rbox.FLineLook.FFlags, LineStartArrow);
    EXPECT_EQ(rbox.FLevel->FValueText, "[Level]");
    const auto &rtext = dynamic_cast<const CChar &>(*objects[3]);
    EXPECT_EQ(rtext.FTextList.FEntries[1].FText, "停止");
    EXPECT_EQ(rtext.FTextList.FText2, "■");
    // FullChar leaves the current text unset, so this value comes from loading, out of the first
    // text entry.
    EXPECT_EQ(rtext.FCurrentText, "運転");
    EXPECT_EQ(rtext.FEffectColor, 0x808080);
    EXPECT_EQ(rtext.ClassCode(), 8);
    const auto &rarch = dynamic_cast<const CArch &>(*objects[6]);
    EXPECT_EQ(rarch.FThicknessExpr, "[Thick]");
    EXPECT_EQ(rarch.FThicknessRatio, 0.4);
    // 32 points on the outer edge, 32 on the inner one and one that closes the outline, 65 in all.
    EXPECT_EQ(rarch.FOutlineCount, 2 * 32 + 1);
    EXPECT_EQ(dynamic_cast<const CArc &>(*objects[5]).FSweepExpr, "{sweep}");
    EXPECT_EQ(dynamic_cast<const CCircle &>(*objects[0]).FRadiusY, 500);
}

// Versions 107 and 108 lie on both sides of the gate, 500 is far above it, and 0 counts as the
// newest layout. At 107 the expressions come back empty and the dynamic mark as 0.
TEST(ShapeRecords, DynamicFieldsOfTheEllipseFamilyFromVersion108) {
    for (int version : {107, 108, 500, 0}) {
        SCOPED_TRACE(version);
        const bool dynamic = version == 0 || version >= 108;
        auto arch = Ring<CArch>(0, Pi);
        const std::string bytes = StoreBody(*arch, version);
        auto back = LoadBody<CArch>(bytes, version);
        EXPECT_EQ(back->FDynamicEnabled, dynamic ? 1 : 0);
        EXPECT_EQ(back->FStartExpr, dynamic ? "[Start]" : "");
        EXPECT_EQ(back->FThicknessExpr, dynamic ? "[Thick]" : "");
        // The ratio itself is stored in every version tried here; only the expression for it
        // depends on the gate.
        EXPECT_EQ(back->FThicknessRatio, 0.4);
        EXPECT_EQ(back->FEndAngle, Pi);
        // Holds at 107 too, although fields were lost: they are not in the first bytes either.
        EXPECT_EQ(StoreBody(*back, version), bytes);
        auto bow = LoadBody<CBow>(StoreBody(*Ring<CBow>(0, Pi), version), version);
        EXPECT_EQ(bow->FSweepExpr, dynamic ? "{sweep}" : "");
        EXPECT_EQ(bow->FEndAngle, Pi);
    }
}

TEST(ShapeRecords, BoxOfVersion103KeepsTheFirstPointOfEachPair) {
    TBytesStream stream;
    {
        CScreenArchive ar(stream, CScreenArchive::store);
        ar.SetObjectSchema(103);
        WriteOldPictureBody(ar, 103, 0x00FF00, 3, 0, "");
        const TPoint points[5] = {{0, 0}, {160, 0}, {160, 80}, {0, 80}, {0, 0}};
        // Old boxes stored two points for each corner. The second of each pair is (-999, -999)
        // here, so taking the wrong one would show at once in the checks.
        for (const TPoint &p : points) {
            ar.WritePoint(p);
            ar.WritePoint({-999, -999});
        }
        ar.Flush();
    }
    auto box = LoadBody<CBox>(stream.Bytes(), 103);
    ASSERT_EQ(box->FOutlineCount, 5);
    EXPECT_EQ(box->FUnitOutline[2], (TPoint{160, 80}));
    EXPECT_EQ(box->FUnitOutline[4], (TPoint{0, 0}));
    // The corners come from the points and not from the picture record, whose frame reaches to
    // (160, 160).
    EXPECT_EQ(box->FCornerA, (TPoint{0, 0}));
    EXPECT_EQ(box->FCornerB, (TPoint{160, 80}));
    EXPECT_EQ(box->FRoundingX, 0);
    EXPECT_EQ(box->GetLineColor(), 0x00FF00);
    EXPECT_EQ(box->GetLineStyle(), 3);
    EXPECT_EQ(box->FDisplayMode, 1);
}

TEST(ShapeRecords, BoxWithoutPointsAndDamagedCounts) {
    CBox empty;
    const std::string bytes = StoreBody(empty, 500);
    auto back = LoadBody<CBox>(bytes, 500);
    EXPECT_EQ(back->FOutlineCount, 0);
    EXPECT_EQ(StoreBody(*back, 500), bytes);
    // A count far beyond the data ends the load at the end of the data.
    std::string damaged = bytes;
    // 4 bytes of count, 2 * 8 of corners and 2 * 4 of roundings make 28. This place is right only
    // for a box without points, since points would change what lies behind the count.
    const size_t countAt = bytes.size() - 28; // count, two corners, two roundings
    const int32_t huge = 0x7FFFFFFF;
    // Replaces four bytes by four, so the length stays the same. Behind the count 24 bytes remain,
    // room for three points and not for 2147483647.
    damaged.replace(countAt, 4, reinterpret_cast<const char *>(&huge), 4);
    EXPECT_THROW(LoadBody<CBox>(damaged, 500), EScreenFormat);
}

TEST(ShapeRecords, OldLineTypesAreRenumbered) {
    // Documents before 102 numbered the line types differently; 5 was the piped solid line.
    TBytesStream stream;
    {
        CScreenArchive ar(stream, CScreenArchive::store);
        ar.SetObjectSchema(100);
        // Version 100 with line type 5, which has to load as style 1 with the pipe shading flag.
        WriteOldPictureBody(ar, 100, 0x123456, 5, 0, "");
        // Ten points are the five pairs of the old box layout, so the body ends where the reader
        // expects it.
        for (int i = 0; i < 10; ++i)
            ar.WritePoint({i, i});
        ar.Flush();
    }
    auto box = LoadBody<CBox>(stream.Bytes(), 100);
    EXPECT_EQ(box->GetLineStyle(), 1);
    EXPECT_EQ(box->FLineLook.FFlags & LinePipeShading, LinePipeShading);
    ASSERT_TRUE(box->FLineStates);
    // Version 100 stores no count, so all sixteen entries are loaded even though they are alike.
    EXPECT_EQ(box->FLineStates->FEntries.size(), 16u);
    EXPECT_FALSE(box->FFillStates) << "a disabled table is dropped";
}

namespace {

// A text shape's own part as a document of version 100 stored it: sixteen entries with ranges,
// no number kind and bit symbols.
void WriteOldCharPart(CScreenArchive &ar) {
    // The text shape begins with the same five pairs of points as an old box.
    for (int i = 0; i < 5; ++i) {
        ar.WritePoint({i * 10, 0});
        ar.WritePoint({0, 0});
    }
    // Entry i gets the range from i to i + 1, which loading turns into a condition on the tag [F].
    // Only entry 0 has a text, and it becomes the current text.
    for (int i = 0; i < 16; ++i) {
        ar.WriteString(i == 0 ? "idle" : "");
        ar.WriteDouble(i);
        ar.WriteDouble(i + 1);
    }
    ar.WriteByte(0);       // selected
    ar.WriteByte(0);       // fixed-text flag
    ar.WriteString("[F]"); // tag name
    ar.WriteString("");
    ar.WriteByte(1);
    // The second byte, 3, is the one expected back as the decimals of the value entry.
    for (uint8_t a : {4, 3, 0, 0, 0})
        ar.WriteByte(a);
    // The same ranges for the colour entries, here tied to the tag [C], so a mix-up of the two
    // tags shows in the conditions.
    for (int i = 0; i < 16; ++i) {
        ar.WriteInt32(i);
        ar.WriteDouble(i);
        ar.WriteDouble(i + 1);
    }
    ar.WriteString("[C]");
    ar.WriteByte(0);
    ar.WriteByte(0);
    ar.WriteByte(3);
    ar.WriteString("IPAGothic");
    for (uint16_t v : {6, 12})
        ar.WriteUInt16(v);
    for (int i = 0; i < 3; ++i)
        ar.WriteByte(0);
    ar.WriteUInt16(0);
    ar.WriteUInt16(0);
    for (int i = 0; i < 3; ++i)
        ar.WriteByte(0);
    ar.WriteInt32(0);
}

} // namespace

TEST(ShapeRecords, TextOfVersion100MovesItsTargetIntoTheAction) {
    // Old kinds as they are converted (8: the value entry, kind 1 now; 7: the text entry, 2;
    // 6: kind 3; 1: kind 6; 12: kind 10): kinds 6 to 10 keep their own target.
    struct TCase {
        uint8_t OldKind, Kind;
        const char *Target;
        const char *Label;
        uint8_t Decimals;
    };
    for (const TCase &t : std::vector<TCase>{{8, 1, "[F]", NumberEntryLabel, 3},
                                             {7, 2, "[F]", TextEntryLabel, 0},
                                             {6, 3, "[F]", "", 0},
                                             {1, 6, "", "", 0},
                                             {12, 10, "", "", 0}}) {
        TBytesStream stream;
        {
            CScreenArchive ar(stream, CScreenArchive::store);
            ar.SetObjectSchema(100);
            // The target would not be written at version 100 anyway, so the [F] expected in the
            // action can only come from the text part.
            WriteOldPictureBody(ar, 100, 0, 0, t.OldKind, "");
            WriteOldCharPart(ar);
            ar.Flush();
        }
        auto c = LoadBody<CChar>(stream.Bytes(), 100);
        // The next line dereferences the action data, so a missing one has to end the test here.
        ASSERT_TRUE(c->FTouchAction.FData);
        const ActionData &d = *c->FTouchAction.FData;
        SCOPED_TRACE(int(t.OldKind));
        EXPECT_EQ(d.FKind, t.Kind);
        EXPECT_EQ(d.FTarget, t.Target);
        EXPECT_EQ(d.FOptions[0], t.Decimals);
        // For the kinds without an expected label it is only checked that they did not get the one
        // for number entry.
        if (*t.Label)
            EXPECT_EQ(d.FLabel, t.Label);
        else
            EXPECT_NE(d.FLabel, NumberEntryLabel);
        ASSERT_EQ(c->FTextList.FEntries.size(), 16u);
        // Entry 2 has the range 2 to 3. The lower limit is included and the upper one is not, so
        // neighbouring ranges do not overlap. The numbers have six decimals, and the blank at the
        // end belongs to the text.
        EXPECT_EQ(c->FTextList.FEntries[2].FCondition, "(([F])>=2.000000) AND (([F]) <3.000000) ");
        EXPECT_EQ(c->FValueList.FEntries[15].FCondition, "(([C])>=15.000000) AND (([C]) <16.000000) ");
        EXPECT_EQ(c->FCurrentText, "idle");
        EXPECT_EQ(c->FFontHeight, 12);
    }
}

TEST(ShapeRecords, PrecisionOfNamedTextsFromTheLoadParameters) {
    auto c = FullChar();
    // The name has to match the one in the parameter item below, as that is how the item finds its
    // text.
    c->FIdentity.FNamePart->FEnabled = 1;
    c->FIdentity.FNamePart->FName = "Flow1";
    c->FTouchAction.FData->FEnabled = 1;
    // Kind 1 is the value entry, whose first option holds the decimals; the test expects the
    // precision there as well as in the text list.
    c->FTouchAction.FData->FKind = 1;
    const std::string bytes = StoreBody(*c, 500);

    LoadParameterSet parameters;
    ParseLoadParameters("{##precision#Flow1}=4", parameters.FPairs, parameters.FPrecision);
    LoadParameterSet *previous = SetCurrentLoadParameters(&parameters);
    auto back = LoadBody<CChar>(bytes, 500);
    // Put back right after loading, because the current set is a pointer to a local object and the
    // next load is meant to run without it.
    SetCurrentLoadParameters(previous);
    EXPECT_EQ(back->FTextList.FAttributes[1], 4);
    EXPECT_EQ(back->FTouchAction.FData->FOptions[0], 4);
    // Without parameters the stored precision stays.
    EXPECT_EQ(LoadBody<CChar>(bytes, 500)->FTextList.FAttributes[1], 2);

    // An object without a name takes no precision, even from an item without one.
    c->FIdentity.FNamePart->FName = "";
    const std::string unnamed = StoreBody(*c, 500);
    LoadParameterSet blank;
    ParseLoadParameters("{##precision#}=4", blank.FPairs, blank.FPrecision);
    previous = SetCurrentLoadParameters(&blank);
    EXPECT_EQ(LoadBody<CChar>(unnamed, 500)->FTextList.FAttributes[1], 2);
    SetCurrentLoadParameters(previous);
}

// What is shown first after reading: the selected entries' colour and text, or the fixed text.
TEST(ShapeRecords, TextShowsTheSelectedEntriesAfterReading) {
    // The stored current colour and text are made to differ from the selected entries, so values
    // merely carried over would be noticed.
    auto c = FullChar();
    c->FValueList.FSelected = 1;
    c->FTextList.FSelected = 1;
    c->FCurrentColor = 0x123456;
    c->FCurrentText = "stale";
    auto back = LoadBody<CChar>(StoreBody(*c, 500), 500);
    EXPECT_EQ(back->FCurrentColor, 0x0000FF);
    EXPECT_EQ(back->FCurrentText, "停止");
    // The fixed text wins even though entry 1 is still selected.
    c->FTextList.FFixedText = 1;
    c->FTextList.FFixed = "fixed";
    EXPECT_EQ(LoadBody<CChar>(StoreBody(*c, 500), 500)->FCurrentText, "fixed");
}

TEST(ShapeRecords, ArchReadWithOuterOverInnerIsRescaled) {
    auto arch = Ring<CArch>(0, Pi);
    // A ratio of 2 is outer over inner. Loading inverts it to 0.5 and doubles the radii, 700 to
    // 1400 and 800 to 1600, and the scales, 0.5 to 1 and 0.75 to 1.5.
    arch->FThicknessRatio = 2;
    arch->FLocal.A = 0.5;
    arch->FLocal.D = 0.75;
    const std::string bytes = StoreBody(*arch, 500);
    auto back = LoadBody<CArch>(bytes, 500);
    EXPECT_EQ(back->FThicknessRatio, 0.5);
    EXPECT_EQ(back->FRadiusX, 1400);
    EXPECT_EQ(back->FRadiusY, 1600);
    EXPECT_EQ(back->FLocal.A, 1);
    EXPECT_EQ(back->FLocal.D, 1.5);
    // Index 63 is the last point of the inner edge, which runs back from the end angle to the
    // start. At angle 0 with ratio 0.5 it lies at 1000 * 0.5 = 500.
    EXPECT_EQ(back->FUnitOutline[2 * 32 - 1], (TPoint{500, 0})) << "the inner edge at half the radius";
}
