// The screen painted in bands on several threads gives one painter's pixels, and a kept frame
// repainted only where updates changed it gives the picture of a whole repaint: a screen of
// every kind of shape (fans, splines, line graphs, pattern, gradient and picture fills, levels,
// texts, dashed, wide and arrowed lines) laid across the bands' edges.
#include "ShapeFixtures.h"
#include "testing/TempFolder.h"

#include "platform/ui/BandPainting.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CLineGrap.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/CPolySpline.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/EllipseShapes.h"
#include "web/viewer/model/shapes/ScreenLayers.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <mutex>
#include <numbers>
#include <random>

namespace {

constexpr int Width = 640, Height = 480;
// The number of different tag names the shapes use: they run from [T0] to [T39], and shape 43
// shares [T3] with shape 3. Inside TBandScreen the same name means the tag table, not this number.
constexpr int Tags = 40;

std::string Tag(int i) {
    return "[T" + std::to_string(i % Tags) + "]";
}

// A negative fill means none, so callers pass -1; the stored colour is then 0. Fields of the fill
// set by a caller must come after this call, which overwrites kind and first colour.
void Look(CPicture &p, TColor line, int style, int width, TColor fill, uint8_t flags = 0) {
    p.SetLineColor(line);
    p.SetLineStyle(static_cast<int16_t>(style));
    p.SetLineWidth(static_cast<int16_t>(width));
    p.FLineLook.FFlags = flags;
    p.SetFillKind(fill >= 0 ? FillKindSolid : FillKindNone);
    p.SetFillColor(0, fill >= 0 ? fill : 0);
    p.FDisplayMode = 1;
}

// An outline through the pixels, moved to at.
template <class T> std::unique_ptr<T> Through(std::vector<TPoint> pixels, TPoint at, TPoint size) {
    auto s = std::make_unique<T>();
    // The points are given relative to the shape's corner and become sixteenths of a pixel: {40,
    // 0} at {43, 27} is (83 * 16, 27 * 16) = (1328, 432).
    for (TPoint &p : pixels)
        p = {(p.X + at.X) * 16, (p.Y + at.Y) * 16};
    s->SetCornersFromPoints({at.X * 16, at.Y * 16}, {(at.X + size.X) * 16, (at.Y + size.Y) * 16});
    // The count is taken before the vector is padded. Both outline arrays are then made at least
    // as long as the shape's capacity, and the zero points added at the end are not counted as
    // part of the outline.
    s->FOutlineCount = static_cast<int32_t>(pixels.size());
    pixels.resize(std::max<size_t>(pixels.size(), static_cast<size_t>(s->FOutlineCapacity)));
    s->FUnitOutline = pixels;
    s->FDeviceOutline.resize(pixels.size());
    return s;
}

std::unique_ptr<CBox> Box(TPoint at, int w, int h, uint8_t kind, TColor first, TColor second, int16_t pattern,
                          int16_t gradient) {
    auto box = std::make_unique<CBox>();
    box->FCornerA = {at.X * 16, at.Y * 16};
    box->FCornerB = {(at.X + w) * 16, (at.Y + h) * 16};
    box->SetCornersFromPoints(box->FCornerA, box->FCornerB);
    box->BuildRoundedOutline(true, 0, 0);
    Look(*box, RGB(0, 0, 0), 1, 1, first);
    // Look has just made the fill solid, so the kind and the two colours are written after it. For
    // a gradient, pattern is passed as 0, and for a pattern, gradient is.
    box->FFill.FKind = kind;
    box->FFill.FFirstColour = first;
    box->FFill.FSecondColour = second;
    box->FFill.FPattern = pattern;
    box->FFill.FGradientStyle = gradient;
    return box;
}

// A fill red while the tag is above 50.
void FillState(CPicture &p, const std::string &tag) {
    auto fills = std::make_unique<FillStateTable>();
    fills->FEntries.resize(2);
    // Both entries start as copies of the shape's present fill, so the shape must have its look
    // before this is called. Only the second entry has a condition: for [T3] it reads "[T3]>50",
    // so 55 turns the shape red and 40 leaves its own fill.
    fills->FEntries[0].FFill = p.FFill;
    fills->FEntries[1].FFill = p.FFill;
    fills->FEntries[1].FFill.FFirstColour = RGB(255, 0, 0);
    fills->FEntries[1].FCondition = tag + ">50";
    fills->FEnabled = 1;
    p.SetFillStates(TDeepPtr<FillStateTable>(std::move(fills)));
}

std::unique_ptr<CData> Shape(int i, TPoint at, int picture) {
    const std::string tag = Tag(i);
    // The remainder picks the kind while the tag repeats after 40 shapes, so one tag drives
    // different kinds: [T3] belongs to shape 3, a line graph, to shape 43, a closed spline, and to
    // shape 83, a group.
    switch (i % 14) {
    case 0: {
        auto fan = std::make_unique<CFan>();
        fan->SetCornersFromPoints({-1000, -1000}, {1000, 1000});
        fan->FLocal.X = (at.X + 20) * 16;
        fan->FLocal.Y = (at.Y + 20) * 16;
        fan->FLocal.A = fan->FLocal.D = 18 * 16 / 1000.0;
        fan->PrepareOutline();
        fan->FEndAngle = std::numbers::pi;
        fan->FDynamicEnabled = 1;
        // The factor takes the tag's range of 0 to 100 to 0 to 360, so that 25 gives 90 and the
        // fan can open to a full turn.
        fan->FSweepExpr = tag + "*3.6";
        fan->BuildOutline();
        Look(*fan, RGB(0, 0, 0), 1, 1, RGB(0, 200, 0));
        return fan;
    }
    case 1: {
        auto s = Through<CPolySplinegon>({{0, 40}, {0, 0}, {40, 0}, {40, 40}}, at, {40, 40});
        Look(*s, RGB(128, 0, 0), 2, 2, RGB(255, 255, 0));
        FillState(*s, tag);
        return s;
    }
    case 2: {
        auto s = Through<CPolySpline>({{0, 40}, {10, 0}, {30, 40}, {40, 0}}, at, {40, 40});
        Look(*s, RGB(0, 0, 200), 3, 2, -1);
        s->FLevel->FEnabled = 1;
        s->FLevel->FValueText = tag;
        return s;
    }
    case 3: {
        auto g = std::make_unique<CLineGrap>();
        g->FCornerA = {at.X * 16, at.Y * 16};
        g->FCornerB = {(at.X + 40) * 16, (at.Y + 40) * 16};
        g->SetCornersFromPoints(g->FCornerA, g->FCornerB);
        g->BuildRoundedOutline(true, 0, 0);
        g->FSettings->FEnabled = 1;
        g->FSettings->FValueText = tag;
        g->FSettings->FElementCount = 20;
        Look(*g, RGB(0, 0, 160), 1, 3, -1);
        return g;
    }
    case 4:
        return Box(at, 40, 40, FillKindPattern, RGB(255, 0, 0), RGB(0, 0, 255), static_cast<int16_t>(i % 7), 0);
    case 5: {
        auto box = Box(at, 40, 40, FillKindPattern, RGB(0, 128, 0), RGB(255, 255, 255), 3, 0);
        box->FFill.FPatternTransparent = 1;
        return box;
    }
    case 6:
        // The style changes from one gradient box to the next: shapes 6, 20 and 34 get styles 6,
        // 20 and 2.
        return Box(at, 44, 40, FillKindGradient, RGB(255, 0, 0), RGB(0, 0, 255), 0, static_cast<int16_t>(i % 32));
    case 7: {
        auto box = Box(at, 40, 40, FillKindPicture, RGB(0, 0, 0), RGB(0, 0, 0), 0, 0);
        box->FFill.FPictureIndex = picture;
        return box;
    }
    case 8: {
        auto p = Through<CPolygon>({{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}}, at, {40, 40});
        Look(*p, RGB(0, 0, 0), 1, 1, RGB(220, 220, 255));
        p->FLevel->FEnabled = 1;
        p->FLevel->FValueText = tag;
        FillState(*p, tag);
        return p;
    }
    case 9: {
        // Long dashed and dotted lines across several bands.
        auto p = Through<CPolyLine>({{0, 0}, {30, 90}, {60, 10}, {90, 100}}, at, {90, 100});
        Look(*p, RGB(0, 0, 255), 2 + i % 5, 1, -1);
        // The move makes this line change place with its tag, so a partial repaint has to clear
        // the old position as well as draw the new one.
        p->FMoveX.Ptr() = std::make_unique<MoveRecord>();
        p->FMoveX->FEnabled = 1;
        p->FMoveX->FExpression = tag;
        p->FMoveX->FEndOffset = 5;
        return p;
    }
    case 10: {
        auto p = Through<CPolyLine>({{0, 10}, {50, 60}, {90, 20}}, at, {90, 60});
        Look(*p, RGB(0, 90, 160), 1, 8, -1, LinePipeShading);
        return p;
    }
    case 11: {
        auto p = Through<CPolyLine>({{0, 30}, {40, 0}, {80, 50}}, at, {80, 50});
        Look(*p, RGB(160, 0, 0), 1, 3, -1, LineStartArrow | LineEndArrow);
        return p;
    }
    case 12: {
        auto text = std::make_unique<CChar>();
        Look(*text, RGB(0, 0, 0), 1, 1, RGB(255, 255, 255));
        text->FCornerA = {at.X * 16, at.Y * 16};
        text->FCornerB = {(at.X + 90) * 16, (at.Y + 44) * 16};
        text->SetCornersFromPoints(text->FCornerA, text->FCornerB);
        text->BuildRoundedOutline(true, 0, 0);
        text->FCurrentText = "+0003.14\\nkPa " + std::to_string(i);
        text->FCurrentColor = RGB(200, 0, 0);
        text->FFontFace = "IPAGothic";
        text->FFontHeight = 18;
        text->FAlignment = 4;
        // The border changes with the shape's number: shapes 12, 26 and 40 get styles 1, 3 and 5.
        text->FBorderStyle = 1 + i % 6;
        return text;
    }
    default: {
        auto group = std::make_unique<CGroup>();
        group->FDisplayMode = 1;
        group->FTouchAction.FData.Ptr() = nullptr;
        for (int k = 0; k < 3; ++k) {
            auto p = Through<CPolygon>({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, {at.X + 12 * k, at.Y + 12 * k},
                                       {10, 10});
            Look(*p, RGB(0, 0, 0), 1, 1, RGB(200, 200, 200));
            // Each square follows a tag of its own, so one member can change colour while the
            // others stay: shape 13 uses [T13], [T14] and [T15]. The fill states are set before
            // the insertion, which moves the pointer away.
            FillState(*p, Tag(i + k));
            group->InsertMember(std::move(p), -1);
        }
        return group;
    }
    }
}

TImageRecord Checkers() {
    TImageRecord record;
    record.Width = 6;
    record.Height = 4;
    // The pixels go in row by row. Neighbours differ both across and down, so a picture that
    // started one source pixel off in some band would swap its colours and show up in the
    // comparison.
    for (int y = 0; y < record.Height; ++y)
        for (int x = 0; x < record.Width; ++x)
            record.Pixels.push_back((x + y) % 2 ? 0xF800 : 0x07E0);
    return record;
}

// One screen with all it needs to be updated and painted. Layers holds the addresses of Root,
// Pictures and Live in the same object, so a TBandScreen must not be copied or moved: the copy
// would paint from the old one. The tests steer it by writing tag values, calling Update and then
// Painted.
struct TBandScreen {
    CGroup Root;
    CPixmaps Pictures;
    TagValueTable Tags, Variables;
    ExprContext Context;
    // The seed is fixed, so the sequence of values is the same in each run and a difference found
    // once can be found again.
    std::mt19937 Random{11};
    TRunFlags Live{1, 1, 0};
    TScreenLayers Layers;

    TBandScreen() {
        Tags.Init();
        Variables.Init();
        Root.FDisplayMode = 1;
        const int picture = Pictures.AddImageRecord(Checkers());
        // Rows 37 pixels apart: the shapes straddle the edges of any band count.
        int i = 0;
        for (int y = -10; y < Height; y += 37)
            for (int x = -10; x < Width; x += 53, ++i)
                Root.InsertMember(Shape(i, {x, y}, picture), -1);
        // The grid makes 14 rows of 13 shapes, 182 in all and 13 of each kind. As 13 is one less
        // than the number of kinds, the kinds shift by one from row to row and each column holds
        // every kind once.
        Root.FinishLoad();
        Root.RecalcGeometry();
        Root.SaveGeometry();
        Root.BindExpressions(Tags, Variables, 0, 1, 0);
        Root.BindExpressions(Tags, Variables, 0, 0, 0);
        Layers.Root = &Root;
        Layers.Client = QSize(Width, Height);
        Layers.Background = QColor(0xee, 0xf1, 0xf4);
        Layers.Args.Pictures = &Pictures;
        Layers.Args.RunFlags = &Live;
        Layers.Args.UpdateRect = {0, 0, Width, Height};
        Layers.Args.Pass = PassNormal;
        // The tags get values first and the forced update follows, so the first frame already
        // shows them.
        Change();
        Update(1);
    }
    // Values are drawn for the whole table, not just for the names made by Tag. They spread over 0
    // to 100, so the fill conditions at 50 fall on both sides.
    void Change() {
        std::uniform_real_distribution<double> value(0, 100);
        for (int i = 0; i < Tags.Count(); ++i)
            Tags.At(i).FCurrentNumber = value(Random);
    }
    UpdateRegion Update(int force) {
        // The argument limits how many rectangles the region holds before it merges them. The test
        // with merged rectangles therefore calls UpdateDynamics itself with a limit of 4 instead
        // of using this method.
        UpdateRegion region(200);
        Root.UpdateDynamics(Tags, Variables, Context, region, force, 0, "bands.kda");
        return region;
    }
    QImage Painted(int bands) {
        QImage frame(Width, Height, QImage::Format_RGB32);
        // Each frame starts white, so a pixel that one way of painting misses and another reaches
        // counts as a difference.
        frame.fill(Qt::white);
        PaintScreenArea(frame, frame.rect(), Layers, bands);
        return frame;
    }
};

// Counts the pixels that differ, so a failure tells how far apart the pictures are. The loops
// follow the size of a, and b must be at least as large.
int Differences(const QImage &a, const QImage &b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

TEST(ScreenLayers, BandsGiveOnePaintersPixels) {
    TBandScreen screen;
    // Asserted first, so that the comparisons below are made on a screen that qualifies for bands.
    ASSERT_TRUE(DrawsInBands(screen.Root));
    for (int cycle = 0; cycle < 3; ++cycle) {
        const QImage single = screen.Painted(1);
        // The picture is saved in the first cycle only, and not at all when no folder is given.
        if (const std::string folder = PictureFolder("shapes-png"); cycle == 0 && !folder.empty())
            single.save(QString::fromStdString(folder + "/bands.png"));
        for (int bands : {2, 3, 5, 8})
            EXPECT_EQ(Differences(screen.Painted(bands), single), 0) << bands << " bands, cycle " << cycle;
        // New values go in under both blink phases with unforced updates, so the second and third
        // comparisons see a screen reached through changes and not through the forced first
        // update.
        for (bool phase : {false, true}) {
            screen.Live.FBlinkPhase = phase;
            screen.Change();
            screen.Update(0);
        }
    }
}

TEST(ScreenLayers, AKeptFrameRepaintedWhereUpdatesChangedItIsTheWholeRepaint) {
    TBandScreen screen;
    // This frame is carried through all the cycles and never cleared, so a pixel left stale by one
    // partial repaint would still be there to fail a later comparison.
    QImage kept = screen.Painted(1);
    const QRect whole(0, 0, Width, Height);
    for (int cycle = 0; cycle < 6; ++cycle) {
        // Few tags a cycle, so that the changed rectangles do not overflow: a region repaint.
        for (int k = 0; k < 3; ++k)
            screen.Tags.At((cycle * 7 + k) % screen.Tags.Count()).FCurrentNumber = 10.0 + 15 * ((cycle + k) % 6);
        const UpdateRegion region = screen.Update(0);
        // The tags written are 0 to 2 in cycle 0 and 7 to 9 in cycle 1, with values from 10 to 85
        // in steps of 15. With no changed rectangle there would be nothing to repaint and the
        // comparison would prove nothing.
        ASSERT_GT(region.Count(), 0) << cycle;
        const TRect &u = region.Union();
        // The box of all changes is grown by 5 pixels on each side, hence the 10 added to width
        // and height, and cut to the frame. Left 100 and right 110 become 95 and a width of 20.
        const QRect area = QRect(u.Left - 5, u.Top - 5, u.Right - u.Left + 10, u.Bottom - u.Top + 10) & whole;
        // Even cycles repaint with one painter and odd ones with the number of bands chosen for
        // the area; the check below always uses one painter for the whole screen.
        PaintScreenArea(kept, area, screen.Layers, cycle % 2 ? BandCount(area) : 1);
        EXPECT_EQ(Differences(kept, screen.Painted(1)), 0) << "cycle " << cycle;
    }
}

TEST(ScreenLayers, AKeptFrameRepaintedInMergedRectanglesIsTheWholeRepaint) {
    // More changed objects than the region holds rectangles: they are merged, and the frame
    // painted rectangle by rectangle equals the screen painted whole.
    TBandScreen screen;
    QImage kept = screen.Painted(1);
    const QRect whole(0, 0, Width, Height);
    for (int cycle = 0; cycle < 6; ++cycle) {
        for (int k = 0; k < 12; ++k)
            screen.Tags.At((cycle * 13 + k * 5) % screen.Tags.Count()).FCurrentNumber = 10.0 + 15 * ((cycle + k) % 6);
        // Twelve tags change in each cycle, too many for the four rectangles this region may hold,
        // so it has to merge. The two assertions make sure it stayed within the limit without
        // falling back to a single box.
        UpdateRegion region(4);
        screen.Root.UpdateDynamics(screen.Tags, screen.Variables, screen.Context, region, 0, 0, "bands.kda");
        ASSERT_GT(region.Count(), 1) << "cycle " << cycle << ": a region, not one box";
        ASSERT_LE(region.Count(), 4) << cycle;
        std::vector<QRect> rects;
        for (const TRect &r : region.Rects())
            rects.push_back(QRect(r.Left - 5, r.Top - 5, r.Right - r.Left + 10, r.Bottom - r.Top + 10) & whole);
        // The box around the rectangles serves only to choose the number of bands; what is painted
        // is the list itself. A null QRect united with another gives the other, so the loop can
        // start from an empty one.
        QRect box;
        for (const QRect &r : rects)
            box |= r;
        PaintScreenRegion(kept, rects, screen.Layers, cycle % 2 ? BandCount(box) : 1);
        EXPECT_EQ(Differences(kept, screen.Painted(1)), 0) << "cycle " << cycle;
    }
}

TEST(ScreenLayers, ALineGraphRepaintedInPartStaysInsideTheArea) {
    // A line graph under a box: repainting the graph's left part must not draw its line over
    // the box outside the area.
    TBandScreen screen;
    CGroup root;
    root.FDisplayMode = 1;
    auto graph = std::make_unique<CLineGrap>();
    graph->FCornerA = {10 * 16, 10 * 16};
    graph->FCornerB = {210 * 16, 110 * 16};
    graph->SetCornersFromPoints(graph->FCornerA, graph->FCornerB);
    graph->BuildRoundedOutline(true, 0, 0);
    graph->FSettings->FEnabled = 1;
    graph->FSettings->FValueText = "[G]";
    graph->FSettings->FElementCount = 10;
    Look(*graph, RGB(0, 0, 160), 1, 3, -1);
    // Members are drawn in the order they are inserted, so the box, from x 100 to 220, covers the
    // graph's right half.
    root.InsertMember(std::move(graph), -1);
    root.InsertMember(Box({100, 0}, 120, 120, FillKindSolid, RGB(255, 255, 0), RGB(255, 255, 0), 0, 0), -1);
    root.FinishLoad();
    root.RecalcGeometry();
    root.SaveGeometry();
    root.BindExpressions(screen.Tags, screen.Variables, 0, 1, 0);
    root.BindExpressions(screen.Tags, screen.Variables, 0, 0, 0);
    // The fixture's own shapes are set aside and its layers paint this root instead, while the tag
    // tables and the expression context stay in use.
    screen.Layers.Root = &root;
    for (int i = 0; i < 10; ++i)
        screen.Tags.Find("G:000" + std::to_string(i))->FCurrentNumber = i % 2 ? 90 : 10;
    // The elements alternate between 10 and 90, which makes a steep zigzag over the graph's whole
    // width. They are written before the forced update, so that the graph takes them in.
    UpdateRegion region(200);
    root.UpdateDynamics(screen.Tags, screen.Variables, screen.Context, region, 1, 0, "graph.kda");
    QImage kept = screen.Painted(1);
    // The area ends at x 60, well before the box begins at 100. A line drawn past the area would
    // cross the yellow box, which is not painted again here, and would stay visible.
    PaintScreenArea(kept, QRect(0, 0, 60, Height), screen.Layers, 1);
    EXPECT_EQ(Differences(kept, screen.Painted(1)), 0);
}

TEST(ScreenLayers, NestedGroupsKeepTheirOrderAndCullingInBands) {
    // Tall groups of groups whose overlapping members cross every band edge, each covered in part
    // by a shape drawn after it, one showing its selection; scrolled, whole and in part.
    TBandScreen screen;
    CGroup root;
    root.FDisplayMode = 1;
    const TColor colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 200, 0)};
    for (int column = 0; column < 8; ++column) {
        const int x = 10 + 75 * column;
        auto outer = std::make_unique<CGroup>();
        outer->FDisplayMode = 1;
        for (int k = 0; k < 3; ++k) {
            auto inner = std::make_unique<CGroup>();
            inner->FDisplayMode = 1;
            for (int j = 0; j < 4; ++j) {
                // A column's members reach from y 40 to 40 + 300 + 75 + 140 = 555, more than the
                // height of the screen. They also overlap their neighbours, which have other
                // colours, so drawing them in the wrong order would change pixels.
                const TPoint at{x + 6 * j, 40 + 150 * k + 25 * j};
                auto p = Through<CPolygon>({{0, 0}, {40, 0}, {40, 140}, {0, 140}, {0, 0}}, at, {40, 140});
                Look(*p, RGB(0, 0, 0), 1, 1 + j % 2, colours[(column + j + k) % 4]);
                inner->InsertMember(std::move(p), -1);
            }
            outer->InsertMember(std::move(inner), -1);
        }
        outer->FMarkerState = column == 3 ? 1 : 0;
        root.InsertMember(std::move(outer), -1);
        // The covering boxes go down by 60 from column to column. The last one starts at y 520,
        // below the scrolled view's end at 515, so it must be left out of sight.
        root.InsertMember(Box({x + 20, 100 + 60 * column}, 30, 50, FillKindSolid, RGB(90, 0, 90), 0, 0, 0), -1);
    }
    root.FinishLoad();
    root.RecalcGeometry();
    root.SaveGeometry();
    ASSERT_TRUE(DrawsInBands(root));
    screen.Layers.Root = &root;
    screen.Layers.Scroll = {0, 35};
    // The update rectangle is in the shapes' coordinates and must move with the scroll: the view
    // shows y 35 to 515.
    screen.Layers.Args.UpdateRect = {0, 35, Width, Height + 35};
    const QImage single = screen.Painted(1);
    const QRect part(30, 60, 500, 380);
    // The copy only supplies an image of the same size and format; it is wiped at once. Pixels
    // outside the part must then stay white in both images, so painting beyond it would be found
    // too.
    QImage partSingle = single.copy();
    partSingle.fill(Qt::white);
    PaintScreenArea(partSingle, part, screen.Layers, 1);
    for (int bands : {2, 3, 5, 8}) {
        EXPECT_EQ(Differences(screen.Painted(bands), single), 0) << bands << " bands";
        QImage partBanded = single.copy();
        partBanded.fill(Qt::white);
        PaintScreenArea(partBanded, part, screen.Layers, bands);
        EXPECT_EQ(Differences(partBanded, partSingle), 0) << bands << " bands over a part";
    }
}

TEST(ScreenLayers, OnlyTheLibrarysShapesDrawInBands) {
    CGroup group;
    group.InsertMember(std::make_unique<CPolygon>(), -1);
    EXPECT_TRUE(DrawsInBands(group));
    auto inner = std::make_unique<CGroup>();
    inner->InsertMember(std::make_unique<CData>(), -1);
    group.InsertMember(std::move(inner), -1);
    // The plain CData sits two levels down and arrives inside a group that is already filled,
    // after the outer group has once answered true.
    EXPECT_FALSE(DrawsInBands(group)) << "an object of another library inside a group";
}

TEST(ScreenLayers, AScreensKeptAnswerFollowsItsMemberListsAtAnyDepth) {
    CGroup root;
    auto inner = std::make_unique<CGroup>();
    // The plain pointer stays good after the move, since only ownership goes to the root. It lets
    // the test change the inner list without the root being called.
    CGroup *nested = inner.get();
    nested->InsertMember(std::make_unique<CPolygon>(), -1);
    root.InsertMember(std::move(inner), -1);
    EXPECT_TRUE(DrawsInBands(root));
    EXPECT_TRUE(DrawsInBands(root)) << "kept";
    nested->InsertMember(std::make_unique<CData>(), -1);
    EXPECT_FALSE(DrawsInBands(root)) << "taken in by a member group";
    // The CData was appended after the polygon, so it has index 1.
    nested->DeleteMemberAt(1);
    EXPECT_TRUE(DrawsInBands(root)) << "deleted";
    nested->ReplaceMember(std::make_unique<CData>(), 0);
    EXPECT_FALSE(DrawsInBands(root)) << "replaced";
    nested->ReplaceMember(std::make_unique<CPolygon>(), 0);
    EXPECT_TRUE(DrawsInBands(root)) << "replaced back";
    auto other = std::make_unique<CData>();
    CData *taken = other.get();
    // This time the root's own list changes, and at its front, where the steps before went through
    // the nested group.
    root.InsertMember(std::move(other), 0);
    EXPECT_FALSE(DrawsInBands(root)) << "taken in";
    root.RemoveMember(taken, true);
    EXPECT_TRUE(DrawsInBands(root)) << "removed";
}

TEST(BandPainting, BandsCoverTheAreaOnceEachWithTheirClip) {
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRect area(10, 7, 250, 181);
    std::mutex lock;
    std::vector<QRect> bands;
    const int used = PaintInBands(image, area, 5, [&](QPainter &painter, const QRect &band) {
        // Painting the whole image leaves the pixels outside the band alone.
        painter.fillRect(image.rect(), Qt::white);
        // The callback may run on several threads at once, so the shared list is guarded. The
        // painting above needs no lock because each call gets its own painter, clipped to its
        // band.
        std::lock_guard<std::mutex> hold(lock);
        bands.push_back(band);
    });
    ASSERT_EQ(static_cast<int>(bands.size()), used);
    EXPECT_GE(used, 1);
    EXPECT_LE(used, 5);
    // The height of 181 does not divide by 5, so the bands cannot all be equally tall. Their full
    // width and the sum of their heights are checked here; an overlap that hides a gap of the same
    // height would still pass and is caught by the pixel count.
    int height = 0;
    for (const QRect &band : bands) {
        EXPECT_EQ(band.left(), area.left());
        EXPECT_EQ(band.width(), area.width());
        EXPECT_TRUE(area.contains(band));
        height += band.height();
    }
    EXPECT_EQ(height, area.height());
    // Threads finish in no fixed order, so the bands are sorted from top to bottom before they are
    // compared with the list.
    std::sort(bands.begin(), bands.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    EXPECT_EQ(bands, BandRects(image, area, 5)) << "the bands painted are those said beforehand";
    // The image began black, so white marks what was painted: 250 * 181 = 45,250 pixels are
    // expected.
    int covered = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            covered += image.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_EQ(covered, area.width() * area.height()) << "every pixel of the area, none outside";
    EXPECT_EQ(BandCount(QRect(0, 0, 100, 100)), 1) << "a small area is one band";
}

// The rectangles an update repaints: each changed one grown by the margin, scrolled and clipped,
// and their box alone once their areas come to half of it (the limit on both sides).
TEST(RepaintRects, GrowScrollClipAndGiveWayToTheBoxAtHalfOfIt) {
    const QRect client(0, 0, 400, 300);
    // Changed holds left, top, right and bottom edges, while Painted holds a position and a size.
    // {100, 100, 110, 120} grows to 95, 95, 115, 125, which is QRect(95, 95, 20, 30); a scroll of
    // {40, 30} then takes it to (55, 65).
    const struct {
        const char *Case;
        std::vector<TRect> Changed;
        TPoint Scroll;
        std::vector<QRect> Painted;
    } cases[] = {
        {"nothing changed", {}, {0, 0}, {}},
        {"one", {{100, 100, 110, 120}}, {0, 0}, {QRect(95, 95, 20, 30)}},
        {"scrolled", {{100, 100, 110, 120}}, {40, 30}, {QRect(55, 65, 20, 30)}},
        {"clipped at the client's edge", {{390, 290, 420, 320}}, {0, 0}, {QRect(385, 285, 15, 15)}},
        {"out of sight", {{500, 10, 510, 20}}, {0, 0}, {}},
        {"far apart", {{10, 10, 20, 20}, {300, 200, 310, 210}}, {0, 0}, {QRect(5, 5, 20, 20), QRect(295, 195, 20, 20)}},
        // Grown: 100 x 100 and 100 x 100 side by side in a 200 x 200 box (20,000 of 40,000).
        {"half of the box", {{5, 5, 95, 95}, {105, 105, 195, 195}}, {0, 0}, {QRect(0, 0, 200, 200)}},
        // The same a pixel further apart: 20,000 of a 201 x 201 box.
        {"just below half",
         {{5, 5, 95, 95}, {106, 106, 196, 196}},
         {0, 0},
         {QRect(0, 0, 100, 100), QRect(101, 101, 100, 100)}},
    };
    for (const auto &c : cases) {
        UpdateRegion region(200);
        for (const TRect &r : c.Changed)
            region.AddRect(r);
        // Comparing the vectors also fixes the order of the rectangles. One that falls wholly
        // outside the client must be missing from the result and not be there as an empty
        // rectangle.
        EXPECT_EQ(RepaintRects(region, c.Scroll, client), c.Painted) << c.Case;
    }
}
