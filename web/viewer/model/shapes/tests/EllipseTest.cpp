// The ellipse family: the unit outlines of ellipse, segment, arc and ring, the arch's buffers
// and rescaling, angles and thickness that follow expressions, and the angular level fills.
#include "ShapeFixtures.h"

#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/EllipseShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

template <class T> std::unique_ptr<T> Shape(double start, double end) {
    auto s = std::make_unique<T>();
    s->PrepareOutline();
    s->FStartAngle = start;
    s->FEndAngle = end;
    s->BuildOutline();
    return s;
}

// Tag and variable tables with the expressions of a shape bound to them.
struct TBinding {
    TagValueTable Tags;
    TagValueTable Variables;
    ExprContext Context;

    TBinding() {
        Tags.Init();
        Variables.Init();
    }
    void Bind(CData &object) {
        object.BindExpressions(Tags, Variables, 0, 1, 0);
        object.BindExpressions(Tags, Variables, 0, 0, 0);
    }
    void Set(const std::string &tag, double value) { Tags.Find(tag)->FCurrentNumber = value; }
};

} // namespace

TEST(Ellipse, UnitEllipseIsAClosedPolygonOnTheCircle) {
    CCircle circle;
    circle.PrepareOutline();
    ASSERT_GE(circle.FOutlineCount, 64);
    ASSERT_LE(circle.FOutlineCount, CCircle::MaxOutlinePoints);
    EXPECT_EQ(circle.FUnitOutline.front(), circle.FUnitOutline[circle.FOutlineCount - 1]);
    for (int i = 0; i < circle.FOutlineCount; ++i)
        EXPECT_NEAR(std::hypot(circle.FUnitOutline[i].X, circle.FUnitOutline[i].Y), 1000, 1) << i;
    EXPECT_EQ(circle.FDeviceOutline[5], circle.FUnitOutline[5]);
    // An outline that exists is kept.
    circle.FUnitOutline[0] = {1, 2};
    circle.PrepareOutline();
    EXPECT_EQ(circle.FUnitOutline[0], (TPoint{1, 2}));
}

TEST(Ellipse, QuarterSegmentArcAndRing) {
    auto bow = Shape<CBow>(0, Pi / 2);
    const int n = bow->FOutlineCount;
    // From the end angle back to the start angle, closed along the chord.
    EXPECT_EQ(bow->FUnitOutline[0], (TPoint{0, 1000}));
    EXPECT_EQ(bow->FUnitOutline[n - 2], (TPoint{1000, 0}));
    EXPECT_EQ(bow->FUnitOutline[n - 1], bow->FUnitOutline[0]);

    auto arc = Shape<CArc>(0, Pi / 2);
    EXPECT_EQ(arc->FOutlineCount, n - 1) << "an arc stays open";
    EXPECT_EQ(arc->FUnitOutline[arc->FOutlineCount - 1], (TPoint{1000, 0}));
    EXPECT_EQ(arc->GetFillColor(0), -1) << "an arc never fills";
    EXPECT_TRUE(arc->HasPartialLine());

    auto arch = Shape<CArch>(0, Pi / 2);
    arch->FThicknessRatio = 0.5;
    arch->BuildOutline();
    ASSERT_EQ(arch->FOutlineCount, 33) << "n = 16, 2n + 1 points";
    EXPECT_EQ(arch->FUnitOutline[0], (TPoint{1000, 0}));
    EXPECT_EQ(arch->FUnitOutline[15], (TPoint{0, 1000}));
    EXPECT_EQ(arch->FUnitOutline[16], (TPoint{0, 500}));
    EXPECT_EQ(arch->FUnitOutline[31], (TPoint{500, 0}));
    EXPECT_EQ(arch->FUnitOutline[32], arch->FUnitOutline[0]);
    EXPECT_EQ(arch->FLocal.Corners[2], (TPoint{1000, 1000}));
}

TEST(Ellipse, SegmentRebuiltInPlaceMatchesAFreshOne) {
    // From a wide sweep down to a narrow one and back: nothing of the longer outline is left.
    auto reused = Shape<CFan>(0, 2 * Pi - 0.1);
    for (const auto &[start, end] : {std::pair{0.5, 0.7}, std::pair{-1.0, 3.0}, std::pair{0.0, 2 * Pi}}) {
        reused->FStartAngle = start;
        reused->FEndAngle = end;
        reused->BuildOutline();
        const auto fresh = Shape<CFan>(start, end);
        EXPECT_EQ(reused->FOutlineCount, fresh->FOutlineCount) << start << " " << end;
        EXPECT_EQ(reused->FOutlineCapacity, fresh->FOutlineCapacity);
        EXPECT_EQ(reused->FUnitOutline, fresh->FUnitOutline);
        EXPECT_EQ(reused->FDeviceOutline, fresh->FDeviceOutline);
    }
}

TEST(Ellipse, ArcsBackAtAnglesSeenBeforeKeepTheirPoints) {
    // More angle pairs than a screen's sectors show, each twice in another order, against the
    // chords worked out here: an arc once flattened is the same arc again.
    const auto expected = [](double start, double end) {
        const double sweep = end - start;
        const int segments = static_cast<int>(std::clamp(std::ceil(std::abs(sweep) / (2 * Pi / 128)), 1.0, 1021.0));
        std::vector<TPoint> points;
        for (int i = 0; i <= segments; ++i) {
            const double a = end - sweep * i / segments, x = std::cos(a) * 1000, y = std::sin(a) * 1000;
            points.push_back(i == 0 || i == segments ? TPoint{int(x), int(y)}
                                                     : TPoint{int(std::lround(x)), int(std::lround(y))});
        }
        return points;
    };
    std::mt19937 random(21);
    std::vector<std::pair<double, double>> angles;
    for (int i = 0; i < 3000; ++i) {
        const double start = (int(random() % 720) - 360) * Pi / 180;
        // Whole degrees as a live sweep takes them, and now and then more than a turn.
        const double sweep = (i % 50 == 0 ? 400 + int(random() % 300) : int(random() % 361)) * Pi / 180;
        angles.emplace_back(start, start + sweep);
    }
    CBow bow;
    bow.PrepareOutline();
    for (int round = 0; round < 2; ++round) {
        for (const auto &[start, end] : angles) {
            bow.FStartAngle = start;
            bow.FEndAngle = end;
            bow.BuildOutline();
            const std::vector<TPoint> arc = expected(start, end);
            ASSERT_EQ(bow.FOutlineCount, static_cast<int>(arc.size()) + 1) << start << " " << end;
            ASSERT_TRUE(std::equal(arc.begin(), arc.end(), bow.FUnitOutline.begin())) << start << " " << end;
        }
        std::shuffle(angles.begin(), angles.end(), random);
    }
}

TEST(Ellipse, ArchBuffersAndTinySweeps) {
    CArch arch;
    arch.PrepareOutline();
    EXPECT_EQ(arch.FOutlineCount, CArch::FullRingPoints);
    EXPECT_EQ(arch.FUnitOutline.size(), size_t(CArch::BufferPoints));
    arch.FStartAngle = 0;
    arch.FEndAngle = 0.01; // n < 2
    arch.BuildOutline();
    EXPECT_EQ(arch.FOutlineCount, 33);
    // Two and a half steps are two; just under two steps are sixteen.
    arch.FEndAngle = 2.5 * Pi / 32;
    arch.BuildOutline();
    EXPECT_EQ(arch.FOutlineCount, 5);
    arch.FEndAngle = 1.9 * Pi / 32;
    arch.BuildOutline();
    EXPECT_EQ(arch.FOutlineCount, 33);
    // A full ring: 64 steps.
    arch.FEndAngle = 2 * Pi;
    arch.BuildOutline();
    EXPECT_EQ(arch.FOutlineCount, 129);
    // A damaged sweep far beyond a turn stays within the outline bound.
    arch.FEndAngle = 1e9;
    arch.BuildOutline();
    EXPECT_LE(arch.FOutlineCount, CCircle::MaxOutlinePoints);
    EXPECT_LE(size_t(arch.FOutlineCount), arch.FUnitOutline.size());
}

TEST(Ellipse, ArchStoredOuterOverInnerIsRescaled) {
    auto arch = Shape<CArch>(0, Pi);
    arch->FRadiusX = 300;
    arch->FRadiusY = 201;
    arch->FLocal.A = 0.5;
    arch->FLocal.D = 0.25;
    arch->FThicknessRatio = 2;
    arch->BuildOutline();
    EXPECT_EQ(arch->FThicknessRatio, 0.5);
    EXPECT_EQ(arch->FRadiusX, 600);
    EXPECT_EQ(arch->FRadiusY, 402);
    EXPECT_EQ(arch->FLocal.A, 1);
    EXPECT_EQ(arch->FLocal.D, 0.5);
}

TEST(Ellipse, AnglesFollowTheirExpressions) {
    struct TCase {
        double Start, Sweep;
        double StartAngle, EndAngle;
    };
    const TCase cases[] = {
        {450, 90, Pi / 2, Pi},
        {30, 360, Pi / 6, Pi / 6 + 2 * Pi},
        {0, 361, 0, Pi / 180},
        {-90.7, 45.9, -Pi / 2, -Pi / 2 + 45 * Pi / 180},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Start);
        TBinding b;
        auto bow = Shape<CBow>(0, Pi);
        bow->FDynamicEnabled = 1;
        bow->FStartExpr = "[S]";
        bow->FSweepExpr = "[W]";
        b.Bind(*bow);
        b.Set("S", c.Start);
        b.Set("W", c.Sweep);
        ASSERT_EQ(bow->UpdateDynamicGeometry(b.Tags, b.Variables, b.Context, ""), 1);
        EXPECT_NEAR(bow->FStartAngle, c.StartAngle, 1e-12);
        EXPECT_NEAR(bow->FEndAngle, c.EndAngle, 1e-12);
        EXPECT_EQ(bow->UpdateDynamicGeometry(b.Tags, b.Variables, b.Context, ""), 0) << "unchanged";
    }
}

TEST(Ellipse, DynamicGeometryReportsThroughTheUpdateCycleHooks) {
    TBinding b;
    auto arc = Shape<CArc>(0, Pi);
    arc->FDynamicEnabled = 1;
    arc->FSweepExpr = "[W]";
    b.Bind(*arc);
    // An invalid value (not received yet) leaves the angles.
    UpdateRegion region(10);
    arc->UpdateContents(b.Tags, b.Variables, b.Context, region, 0, 0, "");
    EXPECT_FALSE(arc->UpdateSubclassState());
    b.Set("W", 90);
    arc->UpdateContents(b.Tags, b.Variables, b.Context, region, 0, 0, "");
    EXPECT_TRUE(arc->UpdateSubclassState());
    EXPECT_FALSE(arc->UpdateSubclassState()) << "reported once";
    EXPECT_NEAR(arc->FEndAngle, Pi / 2, 1e-12);
    // Disabled dynamics compile nothing and change nothing.
    auto still = Shape<CBow>(0, Pi);
    still->FSweepExpr = "[W]";
    b.Bind(*still);
    EXPECT_FALSE(still->FCompiledSweep);
    EXPECT_EQ(still->UpdateDynamicGeometry(b.Tags, b.Variables, b.Context, ""), 0);
}

TEST(Ellipse, ArchThicknessFollowsItsExpression) {
    TBinding b;
    auto arch = Shape<CArch>(0, Pi);
    arch->FDynamicEnabled = 1;
    arch->FThicknessExpr = "[T]";
    b.Bind(*arch);
    EXPECT_EQ(arch->GeometryExpressionCount(), 3);
    b.Set("T", 150);
    ASSERT_EQ(arch->UpdateDynamicGeometry(b.Tags, b.Variables, b.Context, ""), 1);
    EXPECT_EQ(arch->FThicknessRatio, 1.0) << "clamped to 100 percent";
    b.Set("T", 25);
    ASSERT_EQ(arch->UpdateDynamicGeometry(b.Tags, b.Variables, b.Context, ""), 1);
    EXPECT_EQ(arch->FThicknessRatio, 0.25);
    b.Set("T", -10);
    ASSERT_EQ(arch->UpdateDynamicGeometry(b.Tags, b.Variables, b.Context, ""), 1);
    EXPECT_EQ(arch->FThicknessRatio, 0.0) << "clamped to 0 percent";
    EXPECT_EQ(arch->FStartAngle, 0);
    EXPECT_NEAR(arch->FEndAngle, Pi, 1e-12);
}

TEST(Ellipse, BindingsOfTheGeometryExpressions) {
    auto arch = Shape<CArch>(0, Pi);
    arch->FDynamicEnabled = 1;
    arch->FStartExpr = "[A]";
    arch->FThicknessExpr = "{t}";
    std::vector<std::string> texts;
    arch->CollectExpressionTexts(texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"[A]", "{t}"}));
    std::vector<std::string> visited;
    arch->EnumerateExpressions([&](std::string s) { visited.push_back(s); });
    ASSERT_GE(visited.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(visited.end() - 3, visited.end()), (std::vector<std::string>{"[A]", "", "{t}"}));
    CArch copy;
    copy.PrepareOutline();
    copy.CopyGeometryFrom(*arch);
    EXPECT_EQ(copy.FThicknessExpr, "{t}");
    EXPECT_EQ(copy.FOutlineCount, arch->FOutlineCount);
    arch->ResetExpressions();
    EXPECT_TRUE(arch->FStartExpr.empty());
    EXPECT_TRUE(arch->FThicknessExpr.empty());
}

TEST(Ellipse, AngularLevelFills) {
    auto bow = Shape<CBow>(0, Pi);
    const std::vector<TPoint> frame = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
    const auto fill = [&](double level, int mode) {
        std::vector<TPoint> p = frame;
        bow->FLevelPercent = static_cast<int32_t>(level);
        bow->FLevelDirection = mode;
        bow->GetLevelPolygon(p);
        return p;
    };
    // Level 0 in mode 6 shows the full figure, level 100 in mode 6 nothing; the other modes
    // the other way round.
    EXPECT_EQ(fill(0, 6), frame);
    EXPECT_EQ(fill(100, 6)[1].X, -100);
    EXPECT_EQ(fill(0, 4)[1].X, -100);
    EXPECT_EQ(fill(100, 4), frame);
    // Mode 4 at 50 %: a sector from the start angle over half the sweep, ending at the centre.
    const std::vector<TPoint> half = fill(50, 4);
    ASSERT_GE(half.size(), 3u);
    EXPECT_EQ(half.front(), (TPoint{400, 0})) << "four times the radius";
    EXPECT_EQ(half[half.size() - 2], (TPoint{0, 400})) << "the point at t + u";
    EXPECT_EQ(half.back(), (TPoint{0, 0}));
    // Mode 5 fills the last part of the sweep: it starts at the middle angle too.
    EXPECT_EQ(fill(50, 5).front(), (TPoint{0, 400}));
    EXPECT_EQ(fill(25, 6).front(), (TPoint{283, 283})) << "from a quarter of the sweep to its end";
    EXPECT_EQ(fill(25, 7).front(), (TPoint{400, 0}));
    // Modes 3 and 8 are the picture's own: a band from the right edge, and no fill shape.
    EXPECT_EQ(fill(50, 3), (std::vector<TPoint>{{0, -100}, {100, -100}, {100, 100}, {0, 100}}));
    EXPECT_EQ(fill(50, 8), frame);
    // A sweep of nothing still gives its one angle twice and the centre; a backward sweep only
    // the centre.
    bow->FEndAngle = 0;
    EXPECT_EQ(fill(50, 4), (std::vector<TPoint>{{400, 0}, {400, 0}, {0, 0}}));
    bow->FEndAngle = -Pi;
    EXPECT_EQ(fill(50, 4), (std::vector<TPoint>{{0, 0}}));
}

TEST(Ellipse, ClassCodes) {
    EXPECT_EQ(CCircle().ClassCode(), 4);
    EXPECT_EQ(CBow().ClassCode(), 7);
    EXPECT_EQ(CArc().ClassCode(), 5);
    EXPECT_EQ(CArch().ClassCode(), 6);
}
