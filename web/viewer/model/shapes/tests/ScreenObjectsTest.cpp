// The polygon, polyline, spline, line, line graph, fan and group objects in one table: each
// object written as a record of the screen document, read back through the archive's object
// table, drawn offscreen (saved as PNG for looking at) and probed at known pixels.
#include "ShapeFixtures.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CLine.h"
#include "web/viewer/model/shapes/CLineGrap.h"
#include "web/viewer/model/shapes/CPolySpline.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr TColor Yellow = RGB(255, 255, 0);
constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Blue = RGB(0, 0, 255);
constexpr TColor Green = RGB(0, 255, 0);
constexpr TColor Grey = RGB(128, 128, 128);
// Draw gets a pointer to these flags, so they need to outlive the call. The member TCase::Live is
// something else, a callback run after loading.
const TRunFlags Live{1, 1, 0};

// Sets the static look of a picture and makes it visible with display mode 1. The flags replace
// whatever FFlags held. Without a fill the kind becomes FillKindNone, and the first fill colour is
// still set, to 0, so the record has a defined value there.
void Look(CPicture &p, TColor line, int style, int width, std::optional<TColor> fill, uint8_t flags = 0) {
    p.SetLineColor(line);
    p.SetLineStyle(static_cast<int16_t>(style));
    p.SetLineWidth(static_cast<int16_t>(width));
    p.FLineLook.FFlags = flags;
    p.SetFillKind(fill ? FillKindSolid : FillKindNone);
    p.SetFillColor(0, fill.value_or(0));
    p.FDisplayMode = 1;
}

// The points in pixels as document points, with the frame around them.
template <class T> std::unique_ptr<T> Through(std::initializer_list<TPoint> pixels) {
    auto s = std::make_unique<T>();
    // The extremes make the first point replace both corners. An empty list would leave lo above
    // hi, so pass at least one point.
    TPoint lo{INT32_MAX, INT32_MAX}, hi{INT32_MIN, INT32_MIN};
    std::vector<TPoint> points;
    for (TPoint p : pixels) {
        // A pixel is 16 document units: pixel (20, 100) becomes (320, 1600). For the triangle case
        // this gives a frame from (320, 320) to (2240, 1600).
        points.push_back({p.X * 16, p.Y * 16});
        lo = {std::min(lo.X, p.X * 16), std::min(lo.Y, p.Y * 16)};
        hi = {std::max(hi.X, p.X * 16), std::max(hi.Y, p.Y * 16)};
    }
    s->SetCornersFromPoints(lo, hi);
    // The count has to be taken before the vector is padded on the next line, otherwise the zero
    // points of the padding would count as corners of the shape.
    s->FOutlineCount = static_cast<int32_t>(points.size());
    points.resize(std::max<size_t>(points.size(), static_cast<size_t>(s->FOutlineCapacity)));
    s->FUnitOutline = points;
    // The device outline gets the same length as the padded unit outline, so an index valid in one
    // is valid in the other.
    s->FDeviceOutline.resize(points.size());
    return s;
}

// The ends are stored through the references that Start() and End() return, and the frame is then
// taken from them. A level line such as (20, 60) to (140, 60) has a frame of no height.
std::unique_ptr<CLine> Line(TPoint from, TPoint to) {
    auto l = std::make_unique<CLine>();
    l->Start() = {from.X * 16, from.Y * 16};
    l->End() = {to.X * 16, to.Y * 16};
    l->SetCornersFromPoints(l->Start(), l->End());
    return l;
}

// Builds a shape in a unit frame of -1000 to 1000 and places it through the local transform. A
// radius of 50 pixels gives a scale of 50 * 16 / 1000.0 = 0.8, so 1000 units become 800, which is
// 50 pixels. The divisor is a double to keep the fraction. The angles are in radians and are set
// before BuildOutline, which has to see them.
template <class T> std::unique_ptr<T> Sector(int cx, int cy, int radius, double start, double end) {
    auto s = std::make_unique<T>();
    s->SetCornersFromPoints({-1000, -1000}, {1000, 1000});
    s->FLocal.X = cx * 16;
    s->FLocal.Y = cy * 16;
    s->FLocal.A = s->FLocal.D = radius * 16 / 1000.0;
    s->PrepareOutline();
    s->FStartAngle = start;
    s->FEndAngle = end;
    s->BuildOutline();
    return s;
}

// The tags of the line graph cases.
struct TTags {
    TagValueTable Tags, Variables;
    ExprContext Context;
    std::string Path;
    // Both tables are initialised here, before a case binds expressions to them or looks up a
    // name.
    TTags() {
        Tags.Init();
        Variables.Init();
    }
    void Set(const std::string &name, double v) {
        // Set looks a tag up and does not add one, so an object using the tag is bound first.
        // ASSERT_NE needs a function returning void and leaves only Set; the calling test goes on.
        TagValueEntry *e = Tags.Find(name);
        ASSERT_NE(e, nullptr) << name;
        e->FCurrentNumber = e->FSecondNumber = v;
    }
    void Bind(CData &o) {
        o.BindExpressions(Tags, Variables, 0, 1, 0);
        o.BindExpressions(Tags, Variables, 0, 0, 0);
    }
};

// Makes a graph over the pixel rectangle with square corners. The corners go both into FCornerA
// and FCornerB and into the frame, and the outline is built after them.
std::unique_ptr<CLineGrap> Graph(int left, int top, int right, int bottom, const std::string &value, int32_t count) {
    auto g = std::make_unique<CLineGrap>();
    g->FCornerA = {left * 16, top * 16};
    g->FCornerB = {right * 16, bottom * 16};
    g->SetCornersFromPoints(g->FCornerA, g->FCornerB);
    g->BuildRoundedOutline(true, 0, 0);
    g->FSettings->FEnabled = 1;
    g->FSettings->FValueText = value;
    g->FSettings->FElementCount = count;
    return g;
}

// NotColour passes on every colour but the given one. It suits a gradient, where the shade at a
// point is not worth fixing in the table.
enum TProbeKind { Exactly, NotColour };
struct TProbe {
    int X, Y;
    TColor Colour;
    TProbeKind Kind = Exactly;
};

// Counts the pixels of the colour inside the rectangle.
int Count(TBitmap &b, TRect r, TColor c) {
    int n = 0;
    // Right and bottom are exclusive: {20, 54, 30, 58} looks at x 20 to 29 and y 54 to 57, 40
    // pixels.
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += PixelAt(b, x, y) == c;
    return n;
}

struct TCase {
    // Used in the failure trace and in the name of the PNG, so it has to be unique and fit for a
    // file name; two equal names would overwrite one picture.
    const char *Name;
    std::function<std::unique_ptr<CData>()> Make;
    std::vector<TProbe> Probes;
    // After reading: what the live values would set.
    std::function<void(CData &)> Live = nullptr;
    // Areas that must (true) or must not (false) hold pixels of the colour.
    std::vector<std::tuple<TRect, TColor, bool>> Areas = {};
};

} // namespace

// Each case is made, stored and read back, and the object that was read, not the one made, is
// stored again, drawn and probed. A failing probe can therefore come from the record as well as
// from the drawing.
TEST(ScreenObjects, RecordBytesToDrawnPixels) {
    // Declared before the cases because the graph's callback captures it by reference and runs
    // later, in the loop.
    TTags tags;
    const std::vector<TCase> cases = {
        {"polygon-triangle",
         [] {
             // The last point repeats the first, so the outline closes itself. The probe (80, 100)
             // lies on the closing edge.
             auto p = Through<CPolygon>({{20, 100}, {80, 20}, {140, 100}, {20, 100}});
             Look(*p, Red, 1, 1, Yellow);
             return p;
         },
         {{80, 70, Yellow}, {80, 100, Red}, {30, 30, clWhite}, {20, 100, Red}}},
        {"polyline-never-filled",
         [] {
             // The yellow fill is set on purpose: the area check over the whole bitmap shows that
             // an open line ignores it.
             auto p = Through<CPolyLine>({{20, 100}, {80, 20}, {140, 100}});
             Look(*p, Blue, 1, 1, Yellow);
             return p;
         },
         {{80, 70, clWhite}, {50, 60, Blue}},
         nullptr,
         {{{0, 0, 160, 120}, Yellow, false}}},
        {"polyline-arrows",
         [] {
             // The line runs at y 60 with width 2, so blue at y 54 to 57 can only come from the
             // arrow heads at both ends.
             auto p = Through<CPolyLine>({{20, 60}, {140, 60}});
             Look(*p, Blue, 1, 2, std::nullopt, LineStartArrow | LineEndArrow);
             return p;
         },
         {{80, 60, Blue}},
         nullptr,
         {{{20, 54, 30, 58}, Blue, true}, {{130, 54, 140, 58}, Blue, true}}},
        {"polygon-ignores-arrow-bits",
         [] {
             // The same arrow flags and the same area at the left end as in the polyline case, now
             // expected to hold no blue.
             auto p = Through<CPolygon>({{20, 60}, {140, 60}, {140, 100}});
             Look(*p, Blue, 1, 2, std::nullopt, LineStartArrow | LineEndArrow);
             return p;
         },
         {{80, 60, Blue}},
         nullptr,
         {{{20, 54, 30, 58}, Blue, false}}},
        {"closed-spline-fills-to-the-chord",
         [] {
             // The ends are joined by a chord at y 100: (80, 99) just above it is filled, (80,
             // 110) below it is not. (25, 25) lies within the control points but outside the
             // curve, so it stays white.
             auto s = Through<CPolySplinegon>({{20, 100}, {20, 20}, {140, 20}, {140, 100}});
             Look(*s, Red, 1, 1, Yellow);
             return s;
         },
         {{80, 60, Yellow}, {80, 99, Yellow}, {80, 110, clWhite}, {25, 25, clWhite}}},
        {"open-spline-at-level-50",
         [] {
             // At level 50 only the left half of the curve is drawn. The two areas leave x 78 to
             // 83 unchecked, a margin around the middle at x 80.
             auto s = Through<CPolySpline>({{20, 100}, {20, 20}, {140, 20}, {140, 100}});
             Look(*s, Red, 1, 2, Yellow);
             return s;
         },
         {{80, 60, clWhite}},
         [](CData &o) { static_cast<CPicture &>(o).FLevelPercent = 50; },
         {{{15, 30, 78, 105}, Red, true}, {{84, 30, 150, 105}, Red, false}}},
        {"spline-missing-picture-is-grey",
         [] {
             auto s = Through<CPolySplinegon>({{20, 100}, {20, 20}, {140, 20}, {140, 100}});
             Look(*s, Red, 0, 1, Yellow);
             // The kind is changed after Look, which has just made the fill solid. Index -1 names
             // no picture, and the inside is expected grey, not yellow.
             s->SetFillKind(FillKindPicture);
             s->SetPictureIndexOnly(-1);
             return s;
         },
         {{80, 60, Grey}, {22, 22, clWhite}}},
        {"spline-gradient-clipped-to-the-curve",
         [] {
             auto s = Through<CPolySplinegon>({{20, 100}, {20, 20}, {140, 20}, {140, 100}});
             Look(*s, Red, 0, 1, Yellow);
             // The gradient runs between colour 0, yellow from Look, and colour 1, set here. The
             // white probes outside the curve show that the gradient does not fill the frame.
             s->SetFillKind(FillKindGradient);
             s->SetGradientStyle(0);
             s->SetFillColor(1, Blue);
             return s;
         },
         {{80, 60, clWhite, NotColour}, {22, 22, clWhite}, {80, 110, clWhite}}},
        {"line-at-level-25",
         [] {
             // The line is 120 pixels long, so a level of 25 draws 30 of them, up to x 50. The red
             // area stops at x 48 and the empty one starts at 52.
             auto l = Line({20, 60}, {140, 60});
             Look(*l, Red, 1, 3, Yellow);
             return l;
         },
         {{30, 60, Red}, {60, 60, Blue, NotColour}},
         [](CData &o) { static_cast<CPicture &>(o).FLevelPercent = 25; },
         {{{52, 50, 150, 70}, Red, false}, {{20, 55, 48, 65}, Red, true}}},
        {"fan-quarter-sector",
         [] {
             // Angles 0 to Pi / 2 cover the quarter right of and below the centre, as y grows
             // downwards: (110, 75) is filled and (70, 50) is not.
             auto f = Sector<CFan>(80, 60, 50, 0, Pi / 2);
             Look(*f, clBlack, 1, 1, Green);
             return f;
         },
         {{84, 64, Green}, {110, 75, Green}, {70, 50, clWhite}}},
        {"bow-for-comparison",
         [] {
             // The same angles as the fan, but only the part beyond the chord from (130, 60) to
             // (80, 110) is filled. On that chord x + y is 190: (84, 64) with 148 is outside the
             // shape, (110, 88) with 198 inside.
             auto b = Sector<CBow>(80, 60, 50, 0, Pi / 2);
             Look(*b, clBlack, 1, 1, Green);
             return b;
         },
         {{84, 64, clWhite}, {110, 88, Green}}},
        {"line-graph-bars",
         [] {
             auto g = Graph(20, 20, 140, 100, "[Bar]", -3);
             Look(*g, Blue, 1, 9, Yellow);
             return g;
         },
         {{20, 99, Blue}, {80, 61, Blue}, {80, 40, clWhite}, {140, 30, clWhite}},
         [&](CData &o) {
             auto &g = static_cast<CLineGrap &>(o);
             // Binding comes first because Set needs the tags in the table, and UpdateGraph last
             // because it reads the values. The three elements stand at x 20, 80 and 140. The
             // value 50 colours x 80 at y 61 but not at y 40, and 999 leaves (140, 30) white.
             tags.Bind(g);
             tags.Set("Bar:0000", 20);
             tags.Set("Bar:0001", 50);
             tags.Set("Bar:0002", 999);
             g.UpdateGraph(tags.Tags, tags.Variables, tags.Context, tags.Path, 0);
         }},
        {"group-lends-its-fill",
         [] {
             auto g = std::make_unique<CGroup>();
             // Look is not called for the group itself, so its display mode is set by hand.
             g->FDisplayMode = 1;
             auto fills = std::make_unique<FillStateTable>();
             fills->FEntries.resize(1);
             fills->FEntries[0].FFill.FKind = FillKindSolid;
             fills->FEntries[0].FFill.FFirstColour = Blue;
             fills->FEnabled = 1;
             g->SetFillStates(TDeepPtr<FillStateTable>(std::move(fills)));
             auto a = Through<CPolygon>({{10, 10}, {60, 10}, {60, 60}, {10, 60}, {10, 10}});
             Look(*a, clBlack, 1, 1, Yellow);
             auto b = Through<CPolygon>({{90, 50}, {150, 50}, {150, 110}, {90, 110}, {90, 50}});
             Look(*b, clBlack, 1, 1, Yellow);
             // The group takes over the member, and the local pointer is empty afterwards. The
             // members are yellow themselves, so blue at the probes comes from the group. (75, 30)
             // between them stays white.
             g->InsertMember(std::move(a), -1);
             g->InsertMember(std::move(b), -1);
             return g;
         },
         {{30, 30, Blue}, {120, 80, Blue}, {75, 30, clWhite}}},
        {"hidden-group-draws-nothing",
         [] {
             auto g = std::make_unique<CGroup>();
             auto a = Through<CPolygon>({{10, 10}, {60, 10}, {60, 60}, {10, 60}, {10, 10}});
             Look(*a, clBlack, 1, 1, Yellow);
             g->InsertMember(std::move(a), -1);
             return g;
         },
         {{30, 30, clWhite}, {10, 10, clWhite}},
         [](CData &o) { o.FDisplayMode = 0; }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const std::unique_ptr<CData> made = c.Make();
        std::string bytes;
        std::unique_ptr<CData> object = ThroughObjectTable(*made, 0, &bytes);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetRuntimeClass(), made->GetRuntimeClass());
        TBytesStream again;
        {
            // No schema is set on this archive, while the first was stored at 0; the comparison
            // expects both to write alike. It comes before FinishLoad and the live values, so
            // neither can affect the bytes.
            CScreenArchive ar(again, CScreenArchive::store);
            ar.WriteObject(object.get());
            ar.Flush();
        }
        EXPECT_EQ(again.Bytes(), bytes) << "the record writes back byte for byte";

        // Loading is finished and the geometry computed before the live values are set, so these
        // are the last word before drawing.
        object->FinishLoad();
        object->RecalcGeometry();
        if (c.Live)
            c.Live(*object);
        TBitmap bitmap(160, 120);
        Paper(bitmap);
        TPictureDrawArgs args;
        args.RunFlags = &Live;
        args.Pass = PassNormal;
        args.UpdateRect = {0, 0, 160, 120};
        auto *picture = dynamic_cast<CPicture *>(object.get());
        // A failed ASSERT ends the whole test, so the cases after it do not run; the EXPECT checks
        // below let them go on.
        ASSERT_NE(picture, nullptr);
        picture->Draw(bitmap.Canvas(), args);
        // Saved before the probes, so there is a picture to look at for a failing case too.
        SaveForViewing(bitmap, std::string("object-") + c.Name + ".png");
        for (const TProbe &p : c.Probes) {
            if (p.Kind == Exactly)
                EXPECT_EQ(PixelAt(bitmap, p.X, p.Y), p.Colour) << p.X << "," << p.Y;
            else
                EXPECT_NE(PixelAt(bitmap, p.X, p.Y), p.Colour) << p.X << "," << p.Y;
        }
        for (const auto &[rect, colour, present] : c.Areas)
            if (present)
                EXPECT_GT(Count(bitmap, rect, colour), 0) << rect.Left << "," << rect.Top;
            else
                EXPECT_EQ(Count(bitmap, rect, colour), 0) << rect.Left << "," << rect.Top;
    }
}
