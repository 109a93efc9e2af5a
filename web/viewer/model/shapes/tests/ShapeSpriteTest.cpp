// Kept shape pictures: plain fans and polygons drawn again from their picture give the pixels
// of their direct drawing, moved and over other shapes; a new look is drawn directly and kept
// the second time; clipped painters, shapes at the image's edge and shapes with more than a
// thin solid line are always drawn directly.
#include "platform/ui/Canvas.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/ShapeSprite.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <numbers>
#include <random>

namespace {

// Draws fans and polygons several times over and compares whole images, so a drawing that comes
// from a kept picture must match the direct one to the pixel. Fan and Polygon build shapes from
// pixel measures, Look sets their line and fill, and Drawn paints a list of shapes on an image of
// its own. Repeats therefore have to pass the same shape objects again. One test leaves the
// shapes' own drawing out and calls TShapeSprite with a callback that counts how often it is asked
// to paint.
const TRunFlags Live{1, 1, 0};

void Look(CPicture &p, TColor line, int style, TColor fill) {
    p.SetLineColor(line);
    p.SetLineStyle(static_cast<int16_t>(style));
    p.SetLineWidth(1);
    // A negative colour stands for no fill: -1 chooses FillKindNone, while black, which is 0, is
    // still a solid fill.
    p.SetFillKind(fill >= 0 ? FillKindSolid : FillKindNone);
    p.SetFillColor(0, fill);
    p.FDisplayMode = 1;
}

std::unique_ptr<CFan> Fan(int x, int y, int radius, double sweep) {
    auto f = std::make_unique<CFan>();
    f->SetCornersFromPoints({-1000, -1000}, {1000, 1000});
    // Positions are in sixteenths of a pixel: x = 50 is stored as 800.
    f->FLocal.X = x * 16;
    f->FLocal.Y = y * 16;
    // The corners span -1000 to 1000, so this factor turns 1000 units into the radius: 12 gives
    // 0.192, and 1000 * 0.192 = 192 sixteenths, or 12 pixels.
    f->FLocal.A = f->FLocal.D = radius * 16 / 1000.0;
    f->PrepareOutline();
    f->FStartAngle = 0.3;
    f->FEndAngle = 0.3 + sweep;
    // The outline follows from the angles and the geometry from the outline, so a change of angle
    // later needs these two calls again, in this order.
    f->BuildOutline();
    f->RecalcGeometry();
    return f;
}

std::unique_ptr<CPolygon> Polygon(std::vector<TPoint> pixels) {
    auto p = std::make_unique<CPolygon>();
    for (TPoint &q : pixels)
        q = {q.X * 16, q.Y * 16};
    p->SetCornersFromPoints(pixels[0], pixels[1]);
    // The count is taken before the padding below, so the added points do not become part of the
    // outline. A closed shape needs its first point repeated by the caller.
    p->FOutlineCount = static_cast<int32_t>(pixels.size());
    pixels.resize(std::max<size_t>(pixels.size(), static_cast<size_t>(p->FOutlineCapacity)));
    p->FUnitOutline = pixels;
    p->FDeviceOutline.resize(pixels.size());
    p->RecalcGeometry();
    return p;
}

// The shapes drawn on grey paper, the painter moved by (dx, dy) and clipped when asked.
QImage Drawn(const std::vector<CPicture *> &shapes, int dx = 0, int dy = 0, bool clipped = false) {
    QImage image(120, 100, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    QPainter painter(&image);
    TCanvas canvas(&painter);
    painter.translate(dx, dy);
    if (clipped)
        painter.setClipRect(10, 10, 60, 50);
    TPictureDrawArgs args;
    args.RunFlags = &Live;
    args.Pass = PassNormal;
    // Wide enough to take in the whole image under each shift used here, so no shape is left out
    // for lying outside it.
    args.UpdateRect = {-1000, -1000, 1000, 1000};
    for (CPicture *s : shapes)
        s->Draw(canvas, args);
    return image;
}

} // namespace

TEST(ShapeSprite, KeptPicturesGiveTheDirectPixels) {
    std::mt19937 random(21);
    for (int i = 0; i < 60; ++i) {
        // The centre lies at 20 to 89 by 20 to 69 and the radius is 2 to 16, so even moved by 2
        // pixels the fan stays inside the image: 20 - 16 - 2 = 2 on the left, 89 + 16 + 2 = 107 of
        // 120 on the right.
        auto fan = Fan(20 + int(random() % 70), 20 + int(random() % 50), 2 + int(random() % 15),
                       (1 + random() % 62) / 10.0);
        Look(*fan, RGB(0, 0, 0), i % 5 == 0 ? 0 : 1, i % 3 == 0 ? -1 : RGB(0, 200, 0));
        // It spans 50 by 60 pixels, above the 48 by 48 limit for kept pictures, and gives the fan
        // a background of several colours.
        auto other = Polygon({{10, 10}, {60, 15}, {40, 70}, {10, 10}});
        Look(*other, RGB(200, 0, 0), i % 4 == 0 ? 0 : 1, RGB(255, 255, 0));
        const int dx = int(random() % 5) - 2, dy = int(random() % 5) - 2;
        const QImage first = Drawn({other.get(), fan.get()}, dx, dy);
        // Two repeats are needed: the second drawing is the one that makes the picture, the third
        // finds it made.
        for (int again = 0; again < 2; ++again) {
            EXPECT_TRUE(Drawn({other.get(), fan.get()}, dx, dy) == first) << "shape " << i << " drawing " << again;
        }
    }
}

TEST(ShapeSprite, ANewLookIsDrawnDirectlyThenKept) {
    auto fan = Fan(50, 50, 12, 4);
    Look(*fan, RGB(0, 0, 0), 1, RGB(0, 200, 0));
    QImage image(120, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TShapeSprite sprite;
    int painted = 0;
    // The look holds a pointer to the fan's own points, so the fan must stay alive and unchanged
    // while the look is in use.
    const TSpriteLook look{fan->FDeviceOutline.data(), fan->FDevicePointCount, RGB(0, 200, 0), 0};
    const auto paint = [&](TCanvas &) { ++painted; };
    EXPECT_FALSE(sprite.Draw(painter, look, paint));
    EXPECT_TRUE(sprite.Draw(painter, look, paint));
    EXPECT_TRUE(sprite.Draw(painter, look, paint));
    // Three calls but one painting: the third was served by what the second had made.
    EXPECT_EQ(painted, 1);
    TSpriteLook red = look;
    red.Fill = RGB(255, 0, 0);
    EXPECT_FALSE(sprite.Draw(painter, red, paint));
    EXPECT_TRUE(sprite.Draw(painter, red, paint));
    EXPECT_EQ(painted, 2);
    // Larger than 48 x 48 pixels, clipped, scaled or at the edge: never from the picture.
    const std::vector<TPoint> big = {{2, 2}, {60, 2}, {60, 60}, {2, 60}, {2, 2}};
    const TSpriteLook large{big.data(), 5, RGB(0, 200, 0), 0};
    EXPECT_FALSE(sprite.Draw(painter, large, paint));
    // A first call with any new look returns false, so only this second one shows that the size is
    // refused.
    EXPECT_FALSE(sprite.Draw(painter, large, paint));
    painter.setClipRect(0, 0, 50, 50);
    // This look was drawn from its picture just above, so the false comes from the clip alone.
    EXPECT_FALSE(sprite.Draw(painter, red, paint));
    painter.setClipping(false);
    painter.scale(2, 2);
    EXPECT_FALSE(sprite.Draw(painter, red, paint));
    painter.resetTransform();
    // The fan reaches from x = 38 to 62; moved by -40 it starts at -2, past the left edge.
    painter.translate(-40, 0);
    EXPECT_FALSE(sprite.Draw(painter, red, paint));
    EXPECT_EQ(painted, 2);
}

TEST(ShapeSprite, ChangedLooksAndDirectCasesKeepTheDirectPixels) {
    auto fan = Fan(30, 30, 14, std::numbers::pi);
    Look(*fan, RGB(0, 0, 0), 1, RGB(0, 200, 0));
    // Enough drawings for the green look to be kept, so that a stale picture would show after the
    // changes below.
    for (int k = 0; k < 3; ++k)
        Drawn({fan.get()});
    // A new fill colour and a new sweep show at once.
    fan->SetFillColor(0, RGB(255, 0, 0));
    const QImage red = Drawn({fan.get()});
    fan->FEndAngle = 1;
    fan->BuildOutline();
    fan->RecalcGeometry();
    const QImage narrow = Drawn({fan.get()});
    auto fresh = Fan(30, 30, 14, 1 - 0.3);
    Look(*fresh, RGB(0, 0, 0), 1, RGB(255, 0, 0));
    // The fresh fan has the same angles, 0.3 to 1, and has never been drawn, so it gives the
    // direct pixels to compare with.
    EXPECT_TRUE(narrow == Drawn({fresh.get()}));
    EXPECT_FALSE(red == narrow);
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(Drawn({fan.get()}) == narrow);
    }
    // Clipped, past the edge, dashed and wide: what a fresh shape draws.
    auto dashed = Fan(30, 30, 14, 1 - 0.3);
    Look(*dashed, RGB(0, 0, 0), 3, RGB(255, 0, 0));
    auto wide = Fan(30, 30, 14, 1 - 0.3);
    Look(*wide, RGB(0, 0, 0), 1, RGB(255, 0, 0));
    wide->SetLineWidth(3);
    const QImage dashedFirst = Drawn({dashed.get()}), wideFirst = Drawn({wide.get()});
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(Drawn({fan.get()}, 0, 0, true) == Drawn({fresh.get()}, 0, 0, true));
        EXPECT_TRUE(Drawn({fan.get()}, -25, 0) == Drawn({fresh.get()}, -25, 0));
        EXPECT_TRUE(Drawn({dashed.get()}) == dashedFirst);
        EXPECT_TRUE(Drawn({wide.get()}) == wideFirst);
    }
}
