// Shape geometries: guide lookup order, cloning with new adjust values, and equality.
#include <gtest/gtest.h>

#include "sheet/model/shapes/ShapeGeometry.h"

using namespace sheet;

namespace {

// An empty name makes an anonymous constant, used for operands that need no lookup.
IShapeGuide Named(const char16_t *name, double v) {
    return CreateShapeGuide(name, std::make_unique<TShapeVal>(v));
}

// A preset-like geometry: "adj" 50000 and a guide x1 = w * adj / 100000, one path to (x1, 0).
TShapeGeomPtr Preset() {
    // The order of the steps matters: the adjust value must be in its list before FindGuide can
    // return it, and x1 needs both operands when it is built.
    TShapeGeomPtr g = NewShapeGeom(u"myShape");
    g->AdjustValues().Add(Named(u"adj", 50000));
    IShapeGuide w, adj;
    // "w" is built in and is found just because the second argument is true; "adj" belongs to the
    // geometry itself, so false is enough.
    g->FindGuide(u"w", true, w);
    g->FindGuide(u"adj", false, adj);
    g->Guides().Add(CreateShapeGuide(u"x1", std::make_unique<TShapeMulDiv>(w, adj, Named(u"", 100000))));
    auto path = std::make_unique<TShapePath>(false, pfNorm, true, 0, 0);
    // The path, text rectangle and connection all refer to this one guide object. A clone has to
    // redirect each of these references to its own x1.
    IShapeGuide x1 = g->Guides().Find(u"x1"), t;
    g->FindGuide(u"t", true, t);
    path->Actions.push_back(std::make_unique<TShapeActionMoveTo>(TShapePoint::Create(t, t)));
    path->Actions.push_back(std::make_unique<TShapeActionLineTo>(TShapePoint::Create(x1, t)));
    path->Actions.push_back(std::make_unique<TShapeActionClose>());
    g->Paths().push_back(std::move(path));
    // The bottom guide is left null, so cloning, comparing and hashing this geometry must all
    // accept a missing edge.
    g->SetTextRect(std::make_unique<TShapeTextRect>(t, t, x1, nullptr));
    g->Connections().push_back(std::make_unique<TShapeConnection>(TShapePoint::Create(x1, t), Named(u"", 0)));
    return g;
}

} // namespace

TEST(ShapeGeometry, FindGuideOrder) {
    TShapeGeomPtr g = NewShapeGeom(u"g");
    // The same name is in both lists with different values, so the result shows which list wins: 2
    // means that guides are searched before adjust values.
    g->AdjustValues().Add(Named(u"a", 1));
    g->Guides().Add(Named(u"a", 2));
    IShapeGuide found;
    ASSERT_TRUE(g->FindGuide(u"a", false, found));
    EXPECT_EQ(found->Evaluate(0, TShapeRect(), NewEvaluationId()), 2);
    // A failed lookup also clears the output, which still held the guide "a" from the call before.
    EXPECT_FALSE(g->FindGuide(u"w", false, found));
    EXPECT_EQ(found, nullptr);
    ASSERT_TRUE(g->FindGuide(u"w", true, found));
    EXPECT_EQ(found->GetName(), u"w");
}

TEST(ShapeGeometry, CloneWithNewAdjustValues) {
    TShapeGeomPtr preset = Preset();
    // One name exists in the preset and one doesn't. Given values replace matching ones and don't
    // add new ones, so the clone still has a single adjust value.
    TShapeGuideList given;
    given.Add(Named(u"adj", 25000));
    given.Add(Named(u"other", 7));
    TShapeGeomPtr shape = preset->CloneWith(given);
    EXPECT_EQ(shape->AdjustValues().Count(), 1);
    TShapeRect rect = TShapeRect::Create(0, 0, 1000, 500);
    EXPECT_EQ(shape->AdjustValues().Find(u"adj")->Evaluate(0, rect, NewEvaluationId()), 25000);
    // 1000 * 25000 / 100000 = 250. The preset still gives 1000 * 50000 / 100000 = 500, so the
    // clone's formula reads its own adjust value and the preset was not changed.
    EXPECT_EQ(shape->Guides().Find(u"x1")->Evaluate(0, rect, NewEvaluationId()), 250); // follows the new value
    EXPECT_EQ(preset->Guides().Find(u"x1")->Evaluate(0, rect, NewEvaluationId()), 500);
    EXPECT_EQ(shape->AdjustValues().Find(u"other"), nullptr);
    // An adjust value without a name is never looked up, even when the list holds one.
    TShapeGeomPtr unnamed = NewShapeGeom(u"u");
    unnamed->AdjustValues().Add(Named(u"", 1));
    TShapeGuideList blank;
    blank.Add(Named(u"", 9));
    // The value stays 1 and is not replaced by 9, although both names are empty.
    EXPECT_EQ(unnamed->CloneWith(blank)->AdjustValues().GetItem(0)->Evaluate(0, rect, NewEvaluationId()), 1);
    // The clone's path and text rectangle point at the clone's own guide.
    auto *line = dynamic_cast<TShapeActionLineTo *>(shape->Paths()[0]->Actions[1].get());
    // The cast gives null if the second action is not a line, and the assertion stops the test
    // before that is dereferenced.
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Point.X, shape->Guides().Find(u"x1"));
    EXPECT_EQ(shape->TextRect()->Right, shape->Guides().Find(u"x1"));
    EXPECT_TRUE(preset->Clone()->Equals(preset.get()));
}

TEST(ShapeGeometry, Equality) {
    TShapeGeomPtr a = Preset(), b = Preset();
    EXPECT_TRUE(a->Equals(b.get()));
    TShapeGeomPtr renamed = NewShapeGeom(u"other name");
    // Passing a geometry its own adjust values must give an equal geometry with the same hash.
    TShapeGeomPtr same = a->CloneWith(a->AdjustValues());
    EXPECT_TRUE(same->Equals(a.get()));
    EXPECT_EQ(same->GetHashCode(), a->GetHashCode());
    // The name takes no part in equality, so it must stay out of the hash as well.
    EXPECT_TRUE(NewShapeGeom(u"x")->Equals(NewShapeGeom(u"y").get()));
    EXPECT_EQ(NewShapeGeom(u"x")->GetHashCode(), NewShapeGeom(u"y")->GetHashCode());
    // A text rectangle on one side only makes them differ.
    TShapeGeomPtr framed = NewShapeGeom(u"x");
    // A rectangle with four null guides still differs from having no rectangle. Both directions
    // are checked because the missing side may be either operand.
    framed->SetTextRect(std::make_unique<TShapeTextRect>(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(framed->Equals(NewShapeGeom(u"x").get()));
    EXPECT_FALSE(NewShapeGeom(u"x")->Equals(framed.get()));
    EXPECT_TRUE(framed->Equals(framed->Clone().get()));
    TShapePath p1(false, pfNorm, true, 10, 10), p2(true, pfNorm, true, 10, 10), p3(false, pfNorm, true, 10, 10);
    EXPECT_FALSE(p1.Equals(&p2));
    EXPECT_TRUE(p1.Equals(&p3));
    EXPECT_EQ(p1.GetHashCode(), p3.GetHashCode());
    // Each field alone, and one action more, makes another path.
    const TShapePath others[] = {TShapePath(false, pfNone, true, 10, 10), TShapePath(false, pfNorm, false, 10, 10),
                                 TShapePath(false, pfNorm, true, 11, 10), TShapePath(false, pfNorm, true, 10, 11)};
    // The streamed fields show which of the four paths failed, as the loop has just one line to
    // report.
    for (const TShapePath &other : others)
        EXPECT_FALSE(p1.Equals(&other)) << other.Fill << other.Stroke << other.W << other.H;
    // Both directions are needed: a comparison that walks one path's actions alone would miss the
    // extra action on the other.
    p3.Actions.push_back(std::make_unique<TShapeActionClose>());
    EXPECT_FALSE(p1.Equals(&p3));
    EXPECT_FALSE(p3.Equals(&p1));
    std::vector<TShapePoint> points = {TShapePoint::Create(Named(u"", 1), Named(u"", 2))};
    // Both actions get the same points, so just their type can make them unequal.
    TShapeActionCubicBezierTo cubic(points);
    TShapeActionQuadBezierTo quad(points);
    EXPECT_FALSE(cubic.Equals(&quad));
    EXPECT_TRUE(cubic.Equals(cubic.Clone(nullptr).get()));
    EXPECT_TRUE(
        TShapeActionCubicBezierTo(std::nullopt).Equals(TShapeActionCubicBezierTo(std::nullopt).Clone(nullptr).get()));
    // No point list at all is a state of its own: it equals its clone but not an action that has
    // points, from either side.
    EXPECT_FALSE(TShapeActionCubicBezierTo(std::nullopt).Equals(&cubic));
    EXPECT_FALSE(cubic.Equals(TShapeActionCubicBezierTo(std::nullopt).Clone(nullptr).get()));
    std::vector<TShapePoint> two = points;
    // The longer list repeats the first point, so the shared part matches and the length alone
    // must tell them apart.
    two.push_back(points[0]);
    EXPECT_FALSE(cubic.Equals(TShapeActionCubicBezierTo(two).Clone(nullptr).get()));
    EXPECT_FALSE(TShapeActionCubicBezierTo(two).Equals(&cubic));
    // The last guide is null, so Clone, Equals and the hash must each cope with a missing operand.
    TShapeActionArcTo arc(Named(u"", 1), Named(u"", 2), Named(u"", 3), nullptr);
    EXPECT_TRUE(arc.Equals(arc.Clone(nullptr).get()));
    // Cloning copies anonymous guides; the copies are equal, so they hash alike.
    EXPECT_EQ(arc.GetHashCode(), arc.Clone(nullptr)->GetHashCode());
    // One anonymous and one named guide in the same point: both must come through the clone equal
    // and with the same hash.
    TShapeActionLineTo line(TShapePoint::Create(Named(u"", 1), Named(u"x", 2)));
    EXPECT_TRUE(line.Equals(line.Clone(nullptr).get()));
    EXPECT_EQ(line.GetHashCode(), line.Clone(nullptr)->GetHashCode());
    // Guides enter these hashes as references, which count nothing: rectangles whose guides differ
    // only by name are unequal yet hash alike.
    TShapeTextRect r1(Named(u"a", 1), nullptr, nullptr, nullptr), r2(Named(u"b", 1), nullptr, nullptr, nullptr);
    EXPECT_FALSE(r1.Equals(&r2));
    EXPECT_EQ(r1.GetHashCode(), r2.GetHashCode());
    TShapeConnection c1(TShapePoint::Create(Named(u"", 1), nullptr), Named(u"", 2));
    EXPECT_EQ(c1.GetHashCode(), c1.Clone(nullptr)->GetHashCode());
    // The handles have equal positions and empty second arguments, so again the type alone
    // separates them.
    TShapeAdjustHandleXY h1(TShapePoint::Create(Named(u"", 1), nullptr), {});
    TShapeAdjustHandlePolar h2(TShapePoint::Create(Named(u"", 1), nullptr), {});
    EXPECT_FALSE(h1.Equals(&h2));
    EXPECT_TRUE(h1.Equals(h1.Clone(nullptr).get()));
}
