// Shape guides: formulas over built-in guides, the per-pass cache, the depth limit, formula texts,
// equality, lists and cloning into another geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/shapes/ShapeGuides.h"

using namespace sheet;

namespace {

// Evaluates small formula trees against a shape rectangle and compares the results with numbers
// worked out by hand. Constants from Val and presets from BuiltIn serve as the arguments of the
// formula classes. Eval takes a fresh pass id for its call, so it cannot pick up a value cached by
// an earlier pass; the cache checks call Evaluate themselves with an id they keep. TFakeGeom plays
// the geometry in which cloned guides look up their names.
IShapeGuide Val(double v) {
    return CreateShapeGuide(u"", std::make_unique<TShapeVal>(v));
}

// An unknown name is reported as a failed expectation but does not stop the test; the caller then
// gets the guide as the lookup left it.
IShapeGuide BuiltIn(const char16_t *name) {
    IShapeGuide g;
    EXPECT_TRUE(FindBuiltInGuide(name, g)) << "built-in guide";
    return g;
}

class TFakeGeom : public IShapeGeom {
public:
    // The geometry's own list is asked first, so a guide there hides a preset of the same name. On
    // a miss with allowPreset false the result is false and guide keeps its old value.
    bool FindGuide(const std::u16string &name, bool allowPreset, IShapeGuide &guide) const override {
        IShapeGuide g = Guides.Find(name);
        if (g) {
            guide = g;
            return true;
        }
        return allowPreset && FindBuiltInGuide(name, guide);
    }
    TShapeGuideList Guides;
};

// Depth 0 marks the outermost guide; the depth test shows how it is handed down through nested
// ones.
double Eval(const IShapeGuide &g, const TShapeRect &rect) {
    return g->Evaluate(0, rect, NewEvaluationId());
}

} // namespace

TEST(ShapeGuides, FormulasCacheAndDepth) {
    // The width is twice the height, so half the width, the height and the shorter side all come
    // to 457200.
    TShapeRect rect = TShapeRect::Create(0, 0, 914400, 457200);
    // First times second over third: 914400 * 1 / 2 = 457200.
    IShapeGuide g1 = CreateShapeGuide(u"g1", std::make_unique<TShapeMulDiv>(BuiltIn(u"w"), Val(1), Val(2)));
    TGuid pass = NewEvaluationId();
    EXPECT_EQ(g1->Evaluate(0, rect, pass), 457200);
    EXPECT_EQ(g1->Evaluate(0, TShapeRect::Create(0, 0, 10, 10), pass), 457200); // cached for the pass
    // A new id makes the guide compute again: 10 * 1 / 2 = 5.
    EXPECT_EQ(g1->Evaluate(0, TShapeRect::Create(0, 0, 10, 10), NewEvaluationId()), 5);
    EXPECT_EQ(Eval(BuiltIn(u"hd2"), rect), 228600);
    // Three quarters of the full turn cd, which the table below gives as 21600000: 21600000 * 3 /
    // 4 = 16200000.
    EXPECT_EQ(Eval(BuiltIn(u"3cd4"), rect), 16200000);
    EXPECT_EQ(Eval(BuiltIn(u"ss"), rect), 457200);
    EXPECT_EQ(Eval(BuiltIn(u"vc"), rect), 228600);
    // A 300 x 200 shape away from the origin: the edges are sizes, never coordinates.
    const TShapeRect away = TShapeRect::Create(50, 20, 350, 220);
    // The width is 350 - 50 = 300 and the height 220 - 20 = 200, so r is 300 and not 350, and hc
    // is 150 and not 200. The angle guides ignore the rectangle. A sign may stand before the name,
    // and +1wd3 is 300 / 3.
    const std::pair<const char16_t *, double> presets[] = {
        {u"l", 0},     {u"t", 0},         {u"r", 300},       {u"w", 300},           {u"b", 200},     {u"h", 200},
        {u"ls", 300},  {u"ss", 200},      {u"ssd2", 100},    {u"hc", 150},          {u"vc", 100},    {u"wd2", 150},
        {u"hd2", 100}, {u"cd4", 5400000}, {u"cd", 21600000}, {u"-3cd4", -16200000}, {u"+1wd3", 100},
    };
    for (const auto &[name, value] : presets)
        EXPECT_DOUBLE_EQ(Eval(BuiltIn(name), away), value)
            << std::string(name, name + std::char_traits<char16_t>::length(name));
    // Taller than wide, so the long and short sides must be chosen by size and not by direction.
    EXPECT_DOUBLE_EQ(Eval(BuiltIn(u"ls"), TShapeRect::Create(0, 0, 200, 300)), 300);
    EXPECT_DOUBLE_EQ(Eval(BuiltIn(u"ss"), TShapeRect::Create(0, 0, 200, 300)), 200);
    // cd is the shared guide each time; cd2 a new guide of that name each time.
    EXPECT_EQ(BuiltIn(u"cd"), BuiltIn(u"cd"));
    EXPECT_NE(BuiltIn(u"cd2"), BuiltIn(u"cd2"));
    EXPECT_EQ(BuiltIn(u"cd2")->GetName(), u"cd2");
    IShapeGuide none;
    // Bare numbers, an adjustment name, the empty text and an unknown name are refused. Case
    // matters too: w is found, W is not.
    EXPECT_FALSE(FindBuiltInGuide(u"3", none));
    EXPECT_FALSE(FindBuiltInGuide(u"-5400000", none));
    EXPECT_FALSE(FindBuiltInGuide(u"adj1", none));
    EXPECT_FALSE(FindBuiltInGuide(u"", none));
    EXPECT_FALSE(FindBuiltInGuide(u"zz", none));
    EXPECT_FALSE(FindBuiltInGuide(u"W", none));
    EXPECT_EQ(BuiltIn(u"w"), BuiltIn(u"w")); // shared
    // The built-in guides are shared by all shapes, so a pass over two shapes sees each one's size.
    IShapeGuide w = BuiltIn(u"w");
    // The pass id that made g1 keep its old value is used again on purpose: w must answer 914400
    // and then 10.
    EXPECT_EQ(w->Evaluate(0, rect, pass), 914400);
    EXPECT_EQ(w->Evaluate(0, TShapeRect::Create(0, 0, 10, 10), pass), 10);
    auto ifElse = [&](double x) {
        return Eval(CreateShapeGuide(u"", std::make_unique<TShapeIfElse>(Val(x), Val(7), Val(9))), rect);
    };
    // The first branch needs a value above zero; 0 itself goes to the second.
    EXPECT_EQ(ifElse(0), 9);
    EXPECT_EQ(ifElse(-1), 9);
    EXPECT_EQ(ifElse(1), 7);
    EXPECT_EQ(ifElse(std::nan("")), 7); // a test that is no number takes the first branch
    // The formula is moved into the guide, so a call needs a new one.
    auto eval3 = [&](auto formula) { return Eval(CreateShapeGuide(u"", std::move(formula)), rect); };
    // (1 + 5) / 4 = 1.5.
    EXPECT_EQ(eval3(std::make_unique<TShapeAddDiv>(Val(1), Val(5), Val(4))), 1.5);
    EXPECT_EQ(eval3(std::make_unique<TShapeMax>(Val(-3), Val(2))), 2);
    EXPECT_EQ(eval3(std::make_unique<TShapeMin>(Val(-3), Val(2))), -3);
    EXPECT_EQ(eval3(std::make_unique<TShapeAbs>(Val(-4))), 4);
    EXPECT_EQ(eval3(std::make_unique<TShapeMulDiv>(Val(6), Val(4), Val(8))), 3);
    EXPECT_NEAR(eval3(std::make_unique<TShapeCosArcTan>(Val(10), Val(1), Val(1))), 10 * std::cos(M_PI / 4), 1e-9);
    // The first argument is the x part and the second the y part. The point (-1, 0) lies half a
    // turn round, which a plain arctangent of y / x would report as 0.
    EXPECT_NEAR(eval3(std::make_unique<TShapeArcTan>(Val(-1), Val(0))), 10800000, 1e-6);
    EXPECT_NEAR(Eval(CreateShapeGuide(u"", std::make_unique<TShapeArcTan>(Val(0), Val(1))), rect), 5400000, 1e-6);
    // The length comes first, then the angle. 5400000 is a quarter turn, so the cosine vanishes
    // and the sine gives the full 10; the tolerance covers rounding in the angle.
    EXPECT_NEAR(Eval(CreateShapeGuide(u"", std::make_unique<TShapeCos>(Val(10), Val(5400000))), rect), 0, 1e-9);
    EXPECT_NEAR(Eval(CreateShapeGuide(u"", std::make_unique<TShapeSin>(Val(10), Val(5400000))), rect), 10, 1e-9);
    // The length of the vector: the root of 4 + 9 + 36 is 7.
    EXPECT_EQ(Eval(CreateShapeGuide(u"", std::make_unique<TShapeMod>(Val(2), Val(3), Val(6))), rect), 7);
    EXPECT_EQ(Eval(CreateShapeGuide(u"", std::make_unique<TShapePin>(Val(0), Val(5), Val(3))), rect), 3);
    // The bounds are crossed here: 5 is below the lower bound 9 and above the upper bound 3. The
    // lower bound wins, so its test has to come first.
    EXPECT_EQ(Eval(CreateShapeGuide(u"", std::make_unique<TShapePin>(Val(9), Val(5), Val(3))), rect), 9);
    // The middle value when it lies between, the lower bound below it, the upper above it.
    EXPECT_EQ(Eval(CreateShapeGuide(u"", std::make_unique<TShapePin>(Val(0), Val(5), Val(10))), rect), 5);
    EXPECT_EQ(Eval(CreateShapeGuide(u"", std::make_unique<TShapePin>(Val(0), Val(-5), Val(10))), rect), 0);
    EXPECT_EQ(Eval(CreateShapeGuide(u"", std::make_unique<TShapePin>(Val(0), Val(15), Val(10))), rect), 10);
    EXPECT_EQ(Eval(CreateShapeGuide(u"", std::make_unique<TShapePin>(Val(5), Val(5), Val(5))), rect), 5);
    // 2700000 is an eighth of a turn, where the tangent is 1.
    EXPECT_NEAR(Eval(CreateShapeGuide(u"", std::make_unique<TShapeTan>(Val(100), Val(2700000))), rect), 100, 1e-9);
    EXPECT_NEAR(Eval(CreateShapeGuide(u"", std::make_unique<TShapeSinArcTan>(Val(100), Val(1), Val(1))), rect),
                100 * std::sin(M_PI / 4), 1e-9);
    // The angle is half a turn, whose computed sine is close to 0 but need not be exactly 0.
    EXPECT_NEAR(Eval(CreateShapeGuide(u"", std::make_unique<TShapeSinArcTan>(Val(100), Val(-1), Val(0))), rect), 0,
                1e-9);
    EXPECT_EQ(Eval(CreateShapeGuide(u"", std::make_unique<TShapeAddSub>(Val(1), Val(2), Val(4))), rect), -1);
    // A formula text that is not understood still evaluates, to 0.
    EXPECT_EQ(Eval(CreateShapeGuide(u"", std::make_unique<TShapeUndefFormula>(u"weird 1 2")), rect), 0);
    // Evaluating a guide without a formula is an internal error, not a silent value.
    try {
        Eval(CreateShapeGuide(u"x", nullptr), rect);
        // Reached if nothing was thrown; FAIL also leaves the test at once.
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 0);
    }
}

TEST(ShapeGuides, SelfReferenceStopsAtTheDepthLimit) {
    // g = 1 + g: 1025 nested levels add one each before the innermost gives 0.
    struct TLate : TShapeFormula {
        // Points at the variable and not at the guide, because the guide does not exist yet when
        // its formula is built. It is read at evaluation time.
        IShapeGuide *Target;
        explicit TLate(IShapeGuide *t) : Target(t) {}
        // Hands the depth on unchanged, so the counting has to happen outside this method. The
        // pass id stays the same as well, yet the cache cannot end the recursion, since no level
        // has finished.
        double InternalVal(int d, const TShapeRect &r, const TGuid &id) const override {
            return 1 + (*Target)->Evaluate(d, r, id);
        }
        std::u16string XlsxName() const override { return u""; }
        std::u16string XlsxArgs() const override { return u""; }
        // A filler like the other text methods; the test must not clone this formula.
        std::unique_ptr<TShapeFormula> Clone(const IShapeGeom *) const override { return nullptr; }
        std::u16string ToString() const override { return u""; }
    };
    IShapeGuide g;
    g = CreateShapeGuide(u"g", std::make_unique<TLate>(&g));
    EXPECT_EQ(Eval(g, TShapeRect()), 1025);
}

TEST(ShapeGuides, TextsEqualityAndLists) {
    IShapeGuide w = BuiltIn(u"w");
    TShapeMulDiv half(w, Val(1), Val(2));
    // A named guide is written by its name, an unnamed constant by its number.
    EXPECT_EQ(half.XlsxFormula(), u"*/ w 1 2");
    EXPECT_EQ(Val(1.5)->GetXlsxArg(), u"1.5");
    // From 0.0001 downwards the text uses an exponent of at least two digits.
    EXPECT_EQ(Val(0.0001)->GetXlsxArg(), u"1E-04");
    EXPECT_EQ(Val(0.0005)->GetXlsxArg(), u"5E-04");
    EXPECT_EQ(Val(12.5)->GetXlsxArg(), u"12.5");
    // A built-in guide's formula has no name to write, so asking for one throws.
    EXPECT_THROW(BuiltIn(u"w")->GetFormula()->XlsxName(), EZoduVerCoreException);
    IShapeGuide a = Val(3), b = Val(4);
    // The arguments are the same, so the kind of formula alone makes the difference.
    EXPECT_FALSE(TShapeMax(a, b).Equals(std::make_unique<TShapeMin>(a, b).get()));
    EXPECT_TRUE(TShapeMulDiv(a, b, w).Equals(std::make_unique<TShapeMulDiv>(Val(3), Val(4), w).get()));
    // Equal formulas over equal (not the same) guides hash alike, and so do the guides.
    EXPECT_EQ(TShapeMulDiv(a, b, w).GetHashCode(), TShapeMulDiv(Val(3), Val(4), w).GetHashCode());
    EXPECT_EQ(a->GetHashCode(), Val(3)->GetHashCode());
    // The argument has no name, hence nothing before its colon. The closing space belongs to the
    // text.
    EXPECT_EQ(CreateShapeGuide(u"g", std::make_unique<TShapeAbs>(Val(2)))->ToString(), u"[g: ({[: (2)] })] ");
    TShapeGuideList list;
    list.Add(CreateShapeGuide(u"a", std::make_unique<TShapeVal>(1)));
    // Duplicate names are accepted, and Find returns the later guide.
    list.Add(CreateShapeGuide(u"a", std::make_unique<TShapeVal>(2)));
    // A null entry takes up a place in the count, and Find has to pass over it.
    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Eval(list.Find(u"a"), TShapeRect()), 2);
    EXPECT_EQ(list.Find(u"A"), nullptr);
    EXPECT_THROW(list.GetItem(3), EArgumentOutOfRangeException);
    TShapeGuide scaled(u"s", std::make_unique<TShapeVal>(50));
    TShapeRect rect = TShapeRect::Create(12700, 0, 12900, 100);
    // The value is a share of the path width 100, scaled to the shape: 200 * 50 / 100 = 100, then
    // added to the left edge 12700.
    EXPECT_DOUBLE_EQ(scaled.EvaluateX(rect, NewEvaluationId(), 100), (12700.0 + 100) / 12700);
    // An extent of 0 turns the scaling off, so the plain 50 is left and nothing is divided by
    // zero.
    EXPECT_DOUBLE_EQ(scaled.EvaluateScaled(rect, NewEvaluationId(), 254000, 0), 50.0 / 12700);
    EXPECT_DOUBLE_EQ(scaled.EvaluateScaled(rect, NewEvaluationId(), 254000, 100), 254000.0 * 50 / 100 / 12700);
    EXPECT_DOUBLE_EQ(scaled.EvaluateX(rect, NewEvaluationId(), 0), (12700.0 + 50) / 12700);
    EXPECT_DOUBLE_EQ(scaled.EvaluateY(rect, NewEvaluationId(), 200), 25.0 / 12700); // height 100 over 200
    EXPECT_DOUBLE_EQ(scaled.EvaluateY(rect, NewEvaluationId(), 0), 50.0 / 12700);
    TGuid id = NewEvaluationId();
    // The planted 99 is returned for this id in place of the formula's 50.
    scaled.SetCachedValue(id, 99);
    EXPECT_EQ(scaled.Evaluate(0, rect, id), 99);
    EXPECT_EQ(PresetGuideKindName(13), u"Pr_wd");
    // An unknown kind gives an empty text and no exception.
    EXPECT_EQ(PresetGuideKindName(14), u"");
}

TEST(ShapeGuides, CloningRebindsNamedGuides) {
    TFakeGeom target;
    IShapeGuide adj = CreateShapeGuide(u"adj", std::make_unique<TShapeVal>(50000));
    target.Guides.Add(adj);
    // The source's own "adj" is 1, the target's is 50000, so the result tells which one is used: 1
    // * 2 / 1 or 50000 * 2 / 1.
    IShapeGuide source =
        CreateShapeGuide(u"x1", std::make_unique<TShapeMulDiv>(CreateShapeGuide(u"adj", std::make_unique<TShapeVal>(1)),
                                                               Val(2), Val(1)));
    IShapeGuide clone = source->Clone(&target);
    EXPECT_NE(clone, source);
    EXPECT_EQ(Eval(clone, TShapeRect()), 100000); // the argument now names the target's "adj"
    // Cloning leaves the source bound to its own guide.
    EXPECT_EQ(Eval(source, TShapeRect()), 2);
    EXPECT_EQ(adj->Clone(&target), adj); // a guide the target already holds is shared
    // One coordinate is null, which both cloning and comparing have to accept.
    TShapePoint p = TShapePoint::Create(adj, nullptr);
    EXPECT_TRUE(p.Clone(&target).Equals(p));
    EXPECT_TRUE(GuideEquals(nullptr, nullptr));
    EXPECT_FALSE(GuideEquals(adj, nullptr));
}
