// The picture base drawn offscreen and saved as PNG for looking at: hatch patterns opaque and
// transparent, gradients, bevel frames, a level showing part of a box, picture fills, text
// with seven-segment digits, and the pass, display-state and blink filters. Pixels are probed
// at known positions.
#include "ShapeFixtures.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/HatchPatterns.h"
#include "web/viewer/model/shapes/PictureRendering.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr TColor Red = RGB(255, 0, 0);
constexpr TColor Blue = RGB(0, 0, 255);
constexpr TColor Green = RGB(0, 255, 0);
const TRunFlags Live{1, 1, 0};

// A box from (x, y) of w x h pixels without a line, filled as given.
std::unique_ptr<CBox> Box(int x, int y, int w, int h, const TFillBlock &fill) {
    auto box = std::make_unique<CBox>();
    box->FCornerA = {x * 16, y * 16};
    box->FCornerB = {(x + w) * 16, (y + h) * 16};
    box->SetCornersFromPoints(box->FCornerA, box->FCornerB);
    box->BuildRoundedOutline(true, 0, 0);
    box->RecalcGeometry();
    box->FFill = fill;
    box->FDisplayMode = 1;
    return box;
}

TFillBlock Fill(uint8_t kind, TColor first, TColor second, int16_t pattern = 0, int16_t gradient = 0) {
    TFillBlock f;
    f.FKind = kind;
    f.FFirstColour = first;
    f.FSecondColour = second;
    f.FPattern = pattern;
    f.FGradientStyle = gradient;
    return f;
}

void DrawLive(CPicture &p, TBitmap &b, CPixmaps *pictures = nullptr) {
    TPictureDrawArgs args;
    args.RunFlags = &Live;
    args.Pictures = pictures;
    p.Draw(b.Canvas(), args);
}

bool Near(TColor a, TColor b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

} // namespace

TEST(PictureRender, HatchPatternsOpaqueAndTransparent) {
    TBitmap bitmap(200, 60);
    Paper(bitmap, Green);
    // Fill pattern 7 draws bitmap 8: columns alternating, bit 0 (first colour) leftmost.
    auto opaque = Box(0, 0, 80, 40, Fill(FillKindPattern, Red, Blue, 7));
    auto clear = Box(100, 0, 80, 40, Fill(FillKindPattern, Red, Blue, 7));
    clear->FFill.FPatternTransparent = 1;
    DrawLive(*opaque, bitmap);
    DrawLive(*clear, bitmap);
    // Pattern 0 in a design drawing is bitmap 0.
    auto design = Box(0, 44, 16, 16, Fill(FillKindPattern, clBlack, clWhite, 0));
    design->Draw(bitmap.Canvas(), 0);
    SaveForViewing(bitmap, "patterns.png");

    EXPECT_EQ(HatchPatterns[8][0], 0x55);
    EXPECT_EQ(PixelAt(bitmap, 10, 10), Red) << "bit 0 in the first colour";
    EXPECT_EQ(PixelAt(bitmap, 11, 10), Blue) << "bit 1 in the second colour";
    EXPECT_EQ(PixelAt(bitmap, 110, 10), Red);
    EXPECT_EQ(PixelAt(bitmap, 111, 10), Green) << "transparent bits leave the background";
    EXPECT_EQ(PixelAt(bitmap, 85, 10), Green) << "outside the shape";
    // The pattern is laid from the device origin: row 44 is row 4 of bitmap 0, 24 (bits 0 0 1 0
    // 0 1 0 0 from the left).
    EXPECT_EQ(PixelAt(bitmap, 0, 44), clBlack);
    EXPECT_EQ(PixelAt(bitmap, 2, 44), clWhite);
    EXPECT_EQ(PixelAt(bitmap, 3, 44), clBlack);
    EXPECT_EQ(PixelAt(bitmap, 5, 44), clWhite);
}

TEST(PictureRender, GradientsAndNegativeColour) {
    TBitmap bitmap(340, 80);
    Paper(bitmap);
    auto linear = Box(0, 0, 100, 60, Fill(FillKindGradient, Red, Blue, 0, 1));
    auto radial = Box(110, 0, 100, 60, Fill(FillKindGradient, Red, Blue, 0, 9));
    auto elliptic = Box(220, 0, 100, 60, Fill(FillKindGradient, Red, Blue, 0, 29));
    auto none = Box(0, 62, 50, 16, Fill(FillKindGradient, Red, Blue, 0, 32));
    auto disabled = Box(60, 62, 50, 16, Fill(FillKindSolid, -1, Blue));
    for (CBox *b : {linear.get(), radial.get(), elliptic.get(), none.get(), disabled.get()})
        DrawLive(*b, bitmap);
    SaveForViewing(bitmap, "gradients.png");

    // Linear row 1: band 0 (weight 0, the second colour) lies on the P1-P2 side, the right.
    EXPECT_EQ(PixelAt(bitmap, 1, 30), Red);
    EXPECT_EQ(PixelAt(bitmap, 98, 30), Blue);
    EXPECT_TRUE(Near(PixelAt(bitmap, 50, 30), RGB(128, 0, 127), 8)) << std::hex << PixelAt(bitmap, 50, 30);
    // Radial from the centre: weight 0 at the middle, 128 outermost.
    EXPECT_TRUE(Near(PixelAt(bitmap, 160, 30), Blue, 12)) << "the innermost bands";
    EXPECT_EQ(PixelAt(bitmap, 111, 1), Red);
    // Elliptic styles weigh the other way: the centre in the first colour, the frame's corners
    // in the second.
    EXPECT_TRUE(Near(PixelAt(bitmap, 270, 30), Red, 20));
    EXPECT_EQ(PixelAt(bitmap, 221, 1), Blue);
    EXPECT_EQ(PixelAt(bitmap, 25, 70), clWhite) << "style 32 paints nothing";
    EXPECT_EQ(PixelAt(bitmap, 85, 70), clWhite) << "first colour -1: no fill";
}

TEST(PictureRender, GradientBandsByEdgeLengthStyleAndCentre) {
    // Distinct colours along a row of a linear gradient: one band per 32nd of the edge from an
    // edge of 32 pixels, fewer as the squared edge length falls below 1024, 256, 64 and 16.
    const auto bands = [](int width) {
        TBitmap bitmap(60, 20);
        Paper(bitmap);
        auto box = Box(0, 0, width, 20, Fill(FillKindGradient, Red, Blue, 0, 1));
        DrawLive(*box, bitmap);
        std::set<TColor> colours;
        for (int x = 0; x < width; ++x)
            colours.insert(PixelAt(bitmap, x, 10));
        return colours.size();
    };
    EXPECT_EQ(bands(32), 32u);
    EXPECT_EQ(bands(31), 16u);
    EXPECT_EQ(bands(4), 4u);
    EXPECT_EQ(bands(3), 2u);

    TBitmap bitmap(200, 64);
    Paper(bitmap);
    // Style 4 takes the corners from the fourth on: its bands run from top to bottom.
    auto turned = Box(0, 0, 60, 60, Fill(FillKindGradient, Red, Blue, 0, 4));
    // Style 8 is radial about the middle, row 0 rising to its peak half way out.
    auto middle = Box(64, 0, 60, 60, Fill(FillKindGradient, Red, Blue, 0, 8));
    // Style 12 is radial about the first corner: the peak lies across the middle.
    auto corner = Box(128, 0, 60, 60, Fill(FillKindGradient, Red, Blue, 0, 12));
    for (CBox *b : {turned.get(), middle.get(), corner.get()})
        DrawLive(*b, bitmap);
    SaveForViewing(bitmap, "gradient-styles.png");
    EXPECT_EQ(PixelAt(bitmap, 5, 30), PixelAt(bitmap, 55, 30));
    EXPECT_NE(PixelAt(bitmap, 30, 5), PixelAt(bitmap, 30, 30));
    EXPECT_TRUE(Near(PixelAt(bitmap, 94, 30), Blue, 20)) << "the centre band";
    EXPECT_TRUE(Near(PixelAt(bitmap, 79, 30), Red, 20)) << "half way out";
    EXPECT_TRUE(Near(PixelAt(bitmap, 129, 1), Blue, 20)) << "the first corner is the centre";
    EXPECT_TRUE(Near(PixelAt(bitmap, 158, 30), Red, 20));
}

TEST(PictureRender, LevelShowsPartOfTheBox) {
    TBitmap bitmap(120, 120);
    Paper(bitmap);
    auto box = Box(10, 10, 100, 100, Fill(FillKindSolid, Blue, 0));
    box->FLevelPercent = 50;
    box->FLevelDirection = 0;
    DrawLive(*box, bitmap);
    auto left = Box(10, 10, 100, 100, Fill(FillKindSolid, Red, 0));
    left->FLevelPercent = 25;
    left->FLevelDirection = 2;
    DrawLive(*left, bitmap);
    SaveForViewing(bitmap, "level.png");
    EXPECT_EQ(PixelAt(bitmap, 80, 30), clWhite) << "the upper half is not shown";
    EXPECT_EQ(PixelAt(bitmap, 80, 80), Blue) << "direction 0 fills from the bottom";
    EXPECT_EQ(PixelAt(bitmap, 20, 30), Red) << "direction 2 fills from the left";
    EXPECT_EQ(PixelAt(bitmap, 40, 30), clWhite);

    // Bound to a tag: 0 to 200 with the value 150 shows three quarters from the bottom.
    TagValueTable tags, variables;
    tags.Init();
    variables.Init();
    auto bound = Box(10, 10, 100, 100, Fill(FillKindSolid, Green, 0));
    bound->FLevel->FEnabled = 1;
    bound->FLevel->FValueText = "[Tank]";
    bound->FLevelHighText = "200";
    bound->BindExpressions(tags, variables, 0, 1, 0);
    bound->BindExpressions(tags, variables, 0, 0, 0);
    tags.Find("Tank")->FCurrentNumber = 150;
    ASSERT_TRUE(bound->EvaluateStates(tags, variables, ExprContext{}, "", &Live));
    EXPECT_EQ(bound->FLevelPercent, 75);
    TBitmap tank(120, 120);
    Paper(tank);
    DrawLive(*bound, tank);
    SaveForViewing(tank, "tank.png");
    EXPECT_EQ(PixelAt(tank, 60, 34), clWhite);
    EXPECT_EQ(PixelAt(tank, 60, 36), Green);
    EXPECT_EQ(PixelAt(tank, 60, 109), Green);

    // Sectors from the centre, a quarter: direction 4 turns from the right downwards, 5 ends at
    // the right coming from above, 6 and 7 show what 4 and 5 leave.
    struct TSector {
        int Direction, Percent;
        bool BottomRight, TopRight, TopLeft, BottomLeft;
    };
    for (const TSector &c : std::vector<TSector>{{4, 25, true, false, false, false},
                                                 {5, 25, false, true, false, false},
                                                 {6, 25, false, true, true, true},
                                                 {7, 25, true, false, true, true},
                                                 {6, 100, false, false, false, false},
                                                 {7, 0, true, true, true, true}}) {
        auto sector = Box(10, 10, 100, 100, Fill(FillKindSolid, Blue, 0));
        sector->FLevelPercent = c.Percent;
        sector->FLevelDirection = c.Direction;
        TBitmap b(120, 120);
        Paper(b);
        DrawLive(*sector, b);
        SCOPED_TRACE(std::to_string(c.Direction) + " at " + std::to_string(c.Percent));
        EXPECT_EQ(PixelAt(b, 85, 85) == Blue, c.BottomRight);
        EXPECT_EQ(PixelAt(b, 85, 35) == Blue, c.TopRight);
        EXPECT_EQ(PixelAt(b, 35, 35) == Blue, c.TopLeft);
        EXPECT_EQ(PixelAt(b, 35, 85) == Blue, c.BottomLeft);
    }
    // On a wide frame the sector's edge follows the frame's proportions: 12 % turns by 43 degrees
    // of the ellipse's parameter, which is an edge four times flatter than that angle.
    auto wide = Box(10, 10, 200, 50, Fill(FillKindSolid, Blue, 0));
    wide->FLevelPercent = 12;
    wide->FLevelDirection = 4;
    TBitmap w(220, 70);
    Paper(w);
    DrawLive(*wide, w);
    SaveForViewing(w, "level-sector.png");
    EXPECT_EQ(PixelAt(w, 150, 39), Blue);
    EXPECT_EQ(PixelAt(w, 150, 50), clWhite);

    // Without run flags (design) the whole shape shows.
    TBitmap design(120, 120);
    Paper(design);
    box->Draw(design.Canvas(), 0);
    EXPECT_EQ(PixelAt(design, 80, 30), Blue);
}

TEST(PictureRender, FillsLeaveThePaintersPenBrushAndAntialiasingAsTheyWere) {
    TBitmap b(40, 40);
    QPainter *p = b.Canvas().Painter();
    ASSERT_NE(p, nullptr);
    const QPen pen(QColor(1, 2, 3), 3);
    const QBrush brush(QColor(4, 5, 6), Qt::Dense3Pattern);
    for (int level : {100, 40}) {
        auto box = Box(2, 2, 30, 30, Fill(FillKindSolid, Red, 0));
        box->FLevelPercent = level;
        p->setPen(pen);
        p->setBrush(brush);
        p->setRenderHint(QPainter::Antialiasing, true);
        DrawLive(*box, b);
        EXPECT_EQ(p->pen(), pen) << level;
        EXPECT_EQ(p->brush(), brush) << level;
        EXPECT_TRUE(p->testRenderHint(QPainter::Antialiasing)) << level;
        EXPECT_FALSE(p->hasClipping()) << level;
        EXPECT_EQ(PixelAt(b, 16, 30), Red) << level;
        p->setRenderHint(QPainter::Antialiasing, false);
    }
}

TEST(PictureRender, BevelFrames) {
    TBitmap bitmap(200, 100);
    Paper(bitmap, RGB(200, 200, 0));
    const std::array<TPoint, 5> rect = {TPoint{10, 10}, {60, 10}, {60, 40}, {10, 40}, {10, 10}};
    EXPECT_FALSE(DrawBevel(0, clWhite, false, 5, rect.data(), bitmap.Canvas()));
    EXPECT_TRUE(DrawBevel(2, Green, false, 5, rect.data(), bitmap.Canvas()));
    const std::array<TPoint, 5> sunken = {TPoint{80, 10}, {130, 10}, {130, 40}, {80, 40}, {80, 10}};
    EXPECT_TRUE(DrawBevel(5, Green, false, 5, sunken.data(), bitmap.Canvas()));
    const std::array<TPoint, 5> inverted = {TPoint{150, 10}, {190, 10}, {190, 40}, {150, 40}, {150, 10}};
    EXPECT_TRUE(DrawBevel(2, Green, true, 5, inverted.data(), bitmap.Canvas()));
    const std::array<TPoint, 5> diamond = {TPoint{40, 55}, {70, 75}, {40, 95}, {10, 75}, {40, 55}};
    EXPECT_TRUE(DrawBevel(2, RGB(0, 0, 200), false, 5, diamond.data(), bitmap.Canvas()));
    SaveForViewing(bitmap, "bevels.png");

    // Raised depth 2: outline at 2 pixels out, rings 1 and 0 inwards.
    EXPECT_EQ(PixelAt(bitmap, 8, 20), clBlack);
    EXPECT_EQ(PixelAt(bitmap, 9, 20), clWhite) << "outer light ring";
    EXPECT_EQ(PixelAt(bitmap, 10, 20), Green) << "the second light colour is the fill colour";
    EXPECT_EQ(PixelAt(bitmap, 61, 20), clBlack) << "right and bottom edges are exclusive";
    EXPECT_EQ(PixelAt(bitmap, 60, 20), RGB(40, 40, 40)) << "outer dark ring";
    EXPECT_EQ(PixelAt(bitmap, 59, 20), RGB(80, 80, 80));
    // Sunken: the light and dark sides change places.
    EXPECT_EQ(PixelAt(bitmap, 79, 20), RGB(40, 40, 40));
    EXPECT_EQ(PixelAt(bitmap, 130, 20), clWhite);
    EXPECT_EQ(PixelAt(bitmap, 149, 20), RGB(40, 40, 40)) << "inverted raised looks sunken";
    // Style 7 gives a polygon frame a pen of width 0, which still draws one pixel wide.
    TBitmap thin(80, 60);
    Paper(thin);
    const std::array<TPoint, 5> rhombus = {TPoint{40, 5}, {70, 25}, {40, 45}, {10, 25}, {40, 5}};
    EXPECT_TRUE(DrawBevel(7, RGB(0, 0, 200), false, 5, rhombus.data(), thin.Canvas()));
    int framed = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            framed += PixelAt(thin, x, y) != clWhite;
    EXPECT_GT(framed, 80);
    EXPECT_LT(framed, 200) << "one pixel wide";
    // Style 4 is sunken of depth 1: its outline one pixel out.
    TBitmap one(40, 40);
    Paper(one);
    const std::array<TPoint, 5> small = {TPoint{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}};
    EXPECT_TRUE(DrawBevel(4, Green, false, 5, small.data(), one.Canvas()));
    EXPECT_EQ(PixelAt(one, 9, 20), clBlack);
    EXPECT_EQ(PixelAt(one, 10, 20), RGB(40, 40, 40));
    EXPECT_EQ(PixelAt(one, 7, 20), clWhite);
    // A polygon frame: the first half light grey, the second half the colour halved.
    EXPECT_EQ(PixelAt(bitmap, 25, 65), RGB(200, 200, 200));
    EXPECT_EQ(PixelAt(bitmap, 55, 85), RGB(0, 0, 100));
}

TEST(PictureRender, PictureFillsAndFilters) {
    TBitmap bitmap(160, 60);
    Paper(bitmap);
    CPixmaps store;
    TImageRecord checker;
    checker.Width = checker.Height = 2;
    checker.Pixels = {0xF800, 0x001F, 0x001F, 0xF800};
    const int index = store.AddImageRecord(checker);
    TFillBlock picture = Fill(FillKindPicture, 0, 0);
    picture.FPictureIndex = static_cast<int16_t>(index);
    auto shown = Box(0, 0, 40, 40, picture);
    DrawLive(*shown, bitmap, &store);
    picture.FPictureIndex = -1;
    auto missing = Box(50, 0, 40, 40, picture);
    DrawLive(*missing, bitmap, &store);
    SaveForViewing(bitmap, "pictures.png");
    EXPECT_EQ(PixelAt(bitmap, 0, 0), Red) << "top-left source pixel";
    EXPECT_EQ(PixelAt(bitmap, 39, 0), Blue) << "top-right source pixel";
    EXPECT_TRUE(Near(PixelAt(bitmap, 10, 0), RGB(128, 0, 127), 8)) << "interpolated between, a quarter in";
    EXPECT_EQ(PixelAt(bitmap, 60, 20), Red) << "a negative picture index paints pure red";

    // Hidden, blinking-off, layered and out-of-update objects draw nothing.
    TBitmap empty(160, 60);
    Paper(empty);
    auto box = Box(0, 0, 40, 40, Fill(FillKindSolid, Blue, 0));
    box->FDisplayMode = 5;
    DrawLive(*box, empty);
    box->FDisplayMode = 2;
    const TRunFlags off{1, 0, 0};
    TPictureDrawArgs args;
    args.RunFlags = &off;
    box->FDrawTime = 99;
    box->Draw(empty.Canvas(), args);
    EXPECT_EQ(box->FDrawTime, 0) << "blinking in the off phase";
    box->FDisplayMode = 1;
    args.RunFlags = &Live;
    args.Pass = PassFront;
    box->Draw(empty.Canvas(), args);
    args.Pass = PassNormal;
    args.UpdateRect = {100, 0, 160, 60};
    box->Draw(empty.Canvas(), args);
    EXPECT_EQ(PixelAt(empty, 20, 20), clWhite);
    box->FObjectFlag = 1;
    args.Pass = PassFront;
    box->Draw(empty.Canvas(), args);
    EXPECT_EQ(PixelAt(empty, 20, 20), Blue) << "a front-layer object in the front pass";
}

// The layer filter by pass, the object's front flag and its group's flag: the front pass draws
// what a group flag marks or what is itself on the front layer (flag 1), the normal pass what
// neither marks with 1, any other pass everything.
TEST(PictureRender, LayerFilterByPassAndFlags) {
    struct TCase {
        int Pass;
        uint8_t Object, Group;
        bool Drawn;
    };
    for (const TCase &c : std::vector<TCase>{{PassFront, 0, 0, false},
                                             {PassFront, 1, 0, true},
                                             {PassFront, 0, 1, true},
                                             {PassFront, 0, 2, true},
                                             {PassFront, 2, 0, false},
                                             {PassNormal, 0, 0, true},
                                             {PassNormal, 1, 0, false},
                                             {PassNormal, 0, 1, false},
                                             {PassNormal, 0, 2, true},
                                             {PassNormal, 2, 0, true},
                                             {0, 1, 1, true}}) {
        CBox group;
        group.FObjectFlag = c.Group;
        auto box = Box(0, 0, 40, 40, Fill(FillKindSolid, Blue, 0));
        box->FParent = &group;
        box->FObjectFlag = c.Object;
        TBitmap bitmap(60, 60);
        Paper(bitmap);
        TPictureDrawArgs args;
        args.RunFlags = &Live;
        args.Pass = c.Pass;
        args.UpdateRect = {0, 0, 60, 60};
        box->Draw(bitmap.Canvas(), args);
        EXPECT_EQ(PixelAt(bitmap, 20, 20) == Blue, c.Drawn)
            << "pass " << c.Pass << " object " << int(c.Object) << " group " << int(c.Group);
    }
}

// The line-stream phase shifts only a flowing line's dashes.
TEST(PictureRender, OnlyAFlowingLineTakesTheLineStreamPhase) {
    const auto draw = [](uint8_t flow, uint16_t phase) {
        auto box = Box(10, 10, 100, 20, Fill(FillKindNone, -1, 0));
        box->FFill.FFirstColour = -1;
        box->FLineLook = {0x0000FF, 3, 2, 0, flow};
        TBitmap bitmap(130, 40);
        Paper(bitmap);
        const TRunFlags run{1, 1, phase};
        TPictureDrawArgs args;
        args.RunFlags = &run;
        box->Draw(bitmap.Canvas(), args);
        return bitmap.Image().copy();
    };
    EXPECT_EQ(draw(0, 1), draw(0, 0)) << "a line that does not flow";
    EXPECT_NE(draw(1, 1), draw(1, 0)) << "a flowing line";
}

TEST(PictureRender, GroupLendsItsFillTable) {
    TBitmap bitmap(60, 60);
    Paper(bitmap);
    CBox group;
    group.FFillStates.Ptr() = std::make_unique<FillStateTable>();
    group.FFillStates->FEntries.emplace_back().FFill = Fill(FillKindSolid, Green, 0);
    group.FFillStates->FEnabled = 1;
    group.FFill = group.FFillStates->FEntries[0].FFill;
    auto member = Box(0, 0, 40, 40, Fill(FillKindSolid, Blue, 0));
    member->FParent = &group;
    DrawLive(*member, bitmap);
    EXPECT_EQ(PixelAt(bitmap, 20, 20), Green);
}

// A deep extruded shadow at a large frame scale has thousands of steps; those past the canvas
// are skipped, so it draws exactly like a shadow that just leaves the canvas.
TEST(PictureRender, DeepShadowDrawsItsVisibleSteps) {
    const auto draw = [](TBitmap &bitmap, int depth) {
        Paper(bitmap);
        CChar text;
        text.FCornerA = {10 * 16, 10 * 16};
        text.FCornerB = {310 * 16, 190 * 16};
        text.SetCornersFromPoints(text.FCornerA, text.FCornerB);
        text.BuildRoundedOutline(true, 0, 0);
        text.FCurrentText = "Ab";
        text.FCurrentColor = Red;
        text.FFontFace = "IPAGothic";
        text.FFontHeight = 1;
        text.FTextFlags = 1;
        text.FBaseEdgeX = 10;
        text.FBaseEdgeY = 4;
        text.FAlignment = 0;
        text.SetTextEffect(1, 1);
        text.SetTextEffect(2, 7);
        text.SetTextEffect(3, depth);
        text.SetTextEffect(4, Blue);
        text.RecalcGeometry();
        text.FDisplayMode = 1;
        DrawLive(text, bitmap);
    };
    TBitmap shallow(320, 200), deep(320, 200);
    draw(shallow, 6);
    draw(deep, 255);
    SaveForViewing(deep, "deep-shadow.png");
    EXPECT_EQ(shallow.Image(), deep.Image());
    int shadow = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            shadow += Near(PixelAt(deep, x, y), Blue, 60) ? 1 : 0;
    EXPECT_GT(shadow, 1000);
}

TEST(PictureRender, TextShadowsAndRaisedLetters) {
    // One big letter, its shadow and effect as given.
    const auto draw = [](TBitmap &bitmap, int height, int effect, int kind, int direction, int depth) {
        Paper(bitmap);
        CChar text;
        text.FCornerA = {20 * 16, 20 * 16};
        text.FCornerB = {140 * 16, 100 * 16};
        text.SetCornersFromPoints(text.FCornerA, text.FCornerB);
        text.BuildRoundedOutline(true, 0, 0);
        text.FCurrentText = "H";
        text.FCurrentColor = Red;
        text.FFontFace = "IPAGothic";
        text.FFontHeight = static_cast<int16_t>(height);
        text.FAlignment = 4;
        text.SetTextEffect(0, effect);
        text.SetTextEffect(1, kind);
        text.SetTextEffect(2, direction);
        text.SetTextEffect(3, depth);
        text.SetTextEffect(4, Blue);
        text.RecalcGeometry();
        text.FDisplayMode = 1;
        DrawLive(text, bitmap);
    };
    // The box of the pixels of a colour: left, top.
    const auto corner = [](TBitmap &bitmap, TColor colour) {
        TPoint c{1000, 1000};
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if (PixelAt(bitmap, x, y) == colour)
                    c = {std::min(c.X, x), std::min(c.Y, y)};
        return c;
    };
    const auto count = [](TBitmap &bitmap, TColor colour) {
        int n = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                n += PixelAt(bitmap, x, y) == colour;
        return n;
    };
    TBitmap b(160, 120);
    // Direction 5 puts a plain shadow left and below; 6 right and above.
    for (const auto &[direction, sign] : {std::pair{5, -1}, {6, 1}}) {
        draw(b, 40, 0, 0, direction, 3);
        const TPoint letter = corner(b, Red), shadow = corner(b, Blue);
        EXPECT_EQ(shadow.X - letter.X, sign * 4) << direction << ": n = trunc(3 sqrt 2 + 0.5)";
        EXPECT_EQ(shadow.Y - letter.Y, -sign * 4);
    }
    // A shaded extrusion runs from the text colour towards the shadow colour without reaching it.
    draw(b, 40, 0, 2, 7, 4);
    SaveForViewing(b, "text-extrusion.png");
    EXPECT_EQ(count(b, Blue), 0);
    EXPECT_GT(count(b, InterpolateColor(Red, Blue, 5, 6)), 0) << "the deepest step";
    // Raised letters get their dark copy only from a font width above 12.
    draw(b, 24, 1, 0, 0, 0);
    EXPECT_EQ(count(b, clBlack), 0);
    draw(b, 26, 1, 0, 0, 0);
    SaveForViewing(b, "text-raised.png");
    EXPECT_GT(count(b, clBlack), 0);
}

TEST(PictureRender, TextAlignmentCodesPlaceTheLinesInTheFrame) {
    // Codes 0 to 8: left, centre, right in columns; first row, middle and last row in rows.
    for (int code = 0; code < 9; ++code) {
        TBitmap b(160, 120);
        Paper(b);
        CChar text;
        text.FCornerA = {20 * 16, 20 * 16};
        text.FCornerB = {140 * 16, 100 * 16};
        text.SetCornersFromPoints(text.FCornerA, text.FCornerB);
        text.BuildRoundedOutline(true, 0, 0);
        text.FCurrentText = "Hi";
        text.FCurrentColor = Red;
        text.FFontFace = "IPAGothic";
        text.FFontHeight = 20;
        text.FAlignment = static_cast<uint8_t>(code);
        text.RecalcGeometry();
        text.FDisplayMode = 1;
        DrawLive(text, b);
        int l = 1000, t = 1000, r = -1, bottom = -1;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x)
                if (Near(PixelAt(b, x, y), Red, 100)) {
                    l = std::min(l, x);
                    t = std::min(t, y);
                    r = std::max(r, x);
                    bottom = std::max(bottom, y);
                }
        SCOPED_TRACE(code);
        switch (code % 3) {
        case 0:
            EXPECT_LE(l - 20, 4);
            break;
        case 1:
            EXPECT_NEAR((l + r) / 2.0, 80, 3);
            break;
        default:
            EXPECT_LE(140 - r, 8);
            break;
        }
        switch (code / 3) {
        case 0:
            EXPECT_LE(t - 20, 6);
            break;
        case 1:
            EXPECT_NEAR((t + bottom) / 2.0, 60, 3);
            break;
        default:
            EXPECT_LE(100 - bottom, 8);
            break;
        }
    }
}

TEST(PictureRender, TextLinesAndSevenSegments) {
    TBitmap bitmap(320, 200);
    Paper(bitmap);
    CChar text;
    text.FCornerA = {10 * 16, 10 * 16};
    text.FCornerB = {310 * 16, 90 * 16};
    text.SetCornersFromPoints(text.FCornerA, text.FCornerB);
    text.BuildRoundedOutline(true, 0, 0);
    text.FFill = Fill(FillKindSolid, clWhite, 0);
    text.FCurrentText = "12:34 h";
    text.FCurrentColor = Red;
    text.FFontFace = "IPAGothic";
    text.FFontHeight = 48;
    text.FAlignment = 0;
    text.SetTextEffect(5, 1);
    text.RecalcGeometry();
    text.FDisplayMode = 1;
    DrawLive(text, bitmap);

    CChar lines;
    lines.FCornerA = {10 * 16, 100 * 16};
    lines.FCornerB = {310 * 16, 196 * 16};
    lines.SetCornersFromPoints(lines.FCornerA, lines.FCornerB);
    lines.BuildRoundedOutline(true, 0, 0);
    lines.FCurrentText = "a\\n\\nb";
    lines.FCurrentColor = Blue;
    lines.FFontFace = "IPAGothic";
    lines.FFontHeight = 20;
    lines.FAlignment = 0;
    lines.RecalcGeometry();
    lines.FDisplayMode = 1;
    DrawLive(lines, bitmap);
    SaveForViewing(bitmap, "text.png");

    // Rows with text colour, grouped into runs: the digits and the colon are strokes, so the
    // colon's two dots give two separate runs of rows in its column.
    const auto rowsWith = [&](TColor c, int x0, int x1, int y0, int y1) {
        std::vector<int> rows;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Near(PixelAt(bitmap, x, y), c, 100)) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    EXPECT_GT(rowsWith(Red, 10, 310, 10, 90).size(), 20u) << "the digits are drawn";
    // Three lines of 20 pixels and 2 between: a, a blank line, b.
    const std::vector<int> blue = rowsWith(Blue, 10, 310, 100, 196);
    ASSERT_FALSE(blue.empty());
    int runs = 1;
    for (size_t i = 1; i < blue.size(); ++i)
        runs += blue[i] != blue[i - 1] + 1;
    EXPECT_EQ(runs, 2) << "the middle line is blank";
    EXPECT_GT(blue.back() - blue.front(), 40) << "b sits two lines below a";

    // A digit's strokes are h / 12 thick, made odd: a row across the upper half of a 1 meets
    // one stroke of that width, for font heights whose twelfth is even and odd.
    for (const int pixels : {40, 52}) {
        TBitmap digit(80, 80);
        Paper(digit);
        QPainter *p = digit.Canvas().Painter();
        QFont font("IPAGothic");
        font.setPixelSize(pixels);
        p->setFont(font);
        const int h = QFontMetrics(font).height();
        const int t = std::max(h / 12 % 2 == 0 ? h / 12 - 1 : h / 12, 1);
        DrawSegmentText(digit.Canvas(), true, false, Red, TA_LEFT | TA_TOP, {4, 4}, "1", nullptr);
        int inked = 0;
        for (int x = 0; x < 80; ++x)
            inked += PixelAt(digit, x, 4 + h / 4) == Red;
        EXPECT_EQ(inked, t) << pixels << " " << h;
    }

    // Fullwidth digits are no segment digits: they are written as the text they are.
    for (const char *line : {"\xEF\xBC\x91\xEF\xBC\x92", "\xEF\xBC\x98"}) {
        std::array<TBitmap, 2> drawn{TBitmap(120, 80), TBitmap(120, 80)};
        for (int segments = 0; segments < 2; ++segments) {
            Paper(drawn[segments]);
            QFont font("IPAGothic");
            font.setPixelSize(40);
            drawn[segments].Canvas().Painter()->setFont(font);
            DrawSegmentText(drawn[segments].Canvas(), segments == 1, false, Red, TA_LEFT | TA_TOP, {4, 4}, line,
                            nullptr);
        }
        int differing = 0, inked = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) {
                differing += PixelAt(drawn[0], x, y) != PixelAt(drawn[1], x, y);
                inked += PixelAt(drawn[1], x, y) != PixelAt(drawn[0], 0, 0);
            }
        EXPECT_GT(inked, 20) << line;
        EXPECT_EQ(differing, 0) << line;
    }

    // Of 70 lines the first 64 are shown; 64 lines all.
    for (const int count : {64, 70}) {
        TBitmap tall(60, 760);
        Paper(tall);
        CChar many;
        many.FCornerA = {0, 0};
        many.FCornerB = {60 * 16, 760 * 16};
        many.SetCornersFromPoints(many.FCornerA, many.FCornerB);
        many.BuildRoundedOutline(true, 0, 0);
        std::string text = "x";
        for (int i = 1; i < count; ++i)
            text += "\\nx";
        many.FCurrentText = text;
        many.FCurrentColor = Blue;
        many.FFontFace = "IPAGothic";
        many.FFontHeight = 8;
        many.FAlignment = 0;
        many.RecalcGeometry();
        many.FDisplayMode = 1;
        DrawLive(many, tall);
        int shown = 0;
        bool before = false;
        for (int y = 0; y < 760; ++y) {
            bool inked = false;
            for (int x = 0; x < 60 && !inked; ++x)
                inked = Near(PixelAt(tall, x, y), Blue, 100);
            shown += inked && !before;
            before = inked;
        }
        EXPECT_EQ(shown, 64) << count;
    }
}
