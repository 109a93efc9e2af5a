// The rasteriser shortcuts give the painter's own pixels: box fills and frames against the
// polygon and polyline they replace, on the device and across its edges, clipped and moved, and
// outlines without their repeated points against the outlines with them.
#include "platform/ui/Canvas.h"
#include "web/viewer/model/shapes/RasterShortcuts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

// Random corners below run from -6 to 69 (0 to 75, less 6), so boxes on this 64-pixel square also
// cross its edges.
constexpr int Side = 64;

// What a drawing leaves on a white bitmap, with the painter clipped to a triangle when asked
// and moved by (dx, dy).
QImage Drawn(const std::function<void(QPainter &, TCanvas &)> &draw, bool clipped, int dx = 0, int dy = 0) {
    QImage image(Side, Side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The canvas wraps the same painter, so drawings through either of them meet the same offset
    // and clip.
    TCanvas canvas(&painter);
    // The move comes before the clip, which is given in the painter's coordinates, so the triangle
    // moves too: with (2, -3) its corner (5, 3) lands on device pixel (7, 0).
    painter.translate(dx, dy);
    if (clipped)
        painter.setClipRegion(QRegion(QPolygon({QPoint(5, 3), QPoint(50, 10), QPoint(30, 60)})));
    draw(painter, canvas);
    return image;
}

QPolygon ToQt(const std::vector<TPoint> &points) {
    QPolygon polygon;
    for (const TPoint &p : points)
        polygon << QPoint(p.X, p.Y);
    return polygon;
}

// The reference stroke for frames. Its blue must equal the colour the tests pass to FrameAxisBox,
// or the two pictures differ even where the shapes agree.
void Outline(TCanvas &canvas, const std::vector<TPoint> &points) {
    canvas.Pen.Color = RGB(0, 0, 255);
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    canvas.Polyline(std::span<const TPoint>(points.data(), points.size()));
}

// Gives the closed outline, its first side along x or along y. The corners are taken unsorted, so
// x0 may exceed x1, and the fifth point repeats the first, so a caller may pass a count of 4 or 5
// for the same box.
std::vector<TPoint> Box(int x0, int y0, int x1, int y1, bool alongX) {
    if (alongX)
        return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

} // namespace

TEST(RasterShortcuts, AxisBoxesAndOtherShapes) {
    TRect box;
    // Corners given right side first come back sorted: x from 9 and 3 becomes left 3, right 9.
    ASSERT_TRUE(AxisBox(Box(9, 2, 3, 7, true).data(), 5, box));
    EXPECT_EQ(box, (TRect{3, 2, 9, 7}));
    // A count of 4 leaves out the closing point, which must be accepted as well.
    ASSERT_TRUE(AxisBox(Box(1, 8, 4, 5, false).data(), 4, box));
    EXPECT_EQ(box, (TRect{1, 5, 4, 8}));
    // Near misses that must be refused. In the four-point one the implied closing side runs from
    // (1, 5) to (0, 0); in the crossed one the second side runs from (0, 5) to (5, 0).
    const std::vector<std::vector<TPoint>> others = {
        {{0, 0}, {5, 0}, {5, 5}, {0, 5}, {1, 1}}, // a fifth point that does not close
        {{0, 0}, {5, 0}, {5, 5}, {1, 5}},         // a side off the axes
        {{0, 0}, {5, 0}, {5, 0}, {0, 0}},         // no height
        {{0, 0}, {5, 0}, {5, 5}},                 // three corners
        {{0, 0}, {0, 5}, {5, 0}, {5, 5}, {0, 0}}, // crossed
    };
    for (const auto &shape : others) {
        EXPECT_FALSE(AxisBox(shape.data(), static_cast<int>(shape.size()), box)) << shape.size();
    }
}

TEST(RasterShortcuts, BoxFillsGiveThePolygonFillsPixels) {
    // A fixed seed repeats the same boxes on every run, so the coordinates in a failure message
    // can be reproduced.
    std::mt19937 random(11);
    for (int i = 0; i < 400; ++i) {
        const int x0 = int(random() % 76) - 6, y0 = int(random() % 76) - 6;
        const int x1 = int(random() % 76) - 6, y1 = int(random() % 76) - 6;
        const auto box = Box(x0, y0, x1, y1, i % 2 == 0);
        // Together with the direction chosen by i % 2 this goes through open and closed outlines
        // in both directions every six rounds.
        const int count = i % 3 == 0 ? 4 : 5;
        for (bool clipped : {false, true}) {
            // When the shortcut declines, the polygon is drawn instead, as a caller has to do. A
            // refusal therefore passes here; a box that is taken but filled differently fails.
            const auto fill = [&](QPainter &p, bool shortcut) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0, 160, 255));
                if (!shortcut || !FillAxisBox(p, box.data(), count))
                    p.drawPolygon(ToQt(box).data(), count, Qt::OddEvenFill);
            };
            const QImage expected = Drawn([&](QPainter &p, TCanvas &) { fill(p, false); }, clipped, 2, -3);
            const QImage actual = Drawn([&](QPainter &p, TCanvas &) { fill(p, true); }, clipped, 2, -3);
            EXPECT_TRUE(actual == expected) << x0 << "," << y0 << " " << x1 << "," << y1 << " clipped " << clipped;
        }
    }
}

// The same bytes, alpha included: QImage's own comparison passes over the alpha of RGB32.
bool SameBytes(const QImage &a, const QImage &b) {
    // Equal size and format come first, because the row comparison reads both images with the row
    // length of a. Whole rows can be compared: 64 pixels of 3 bytes make 192, a multiple of four,
    // so even the 24-bit rows have no padding.
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<size_t>(a.bytesPerLine())) != 0)
            return false;
    return true;
}

TEST(RasterShortcuts, BoxesOnEveryImageFormatAndClipGiveThePaintersBytes) {
    // Fills and frames may write the pixels themselves; the painter's own drawing is the measure,
    // on each 32-bit format and a 24-bit one left to the painter, unclipped, clipped to a
    // rectangle and to a triangle, moved, in an opaque and a translucent colour.
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                      QImage::Format_RGB888};
    const auto drawn = [](QImage::Format format, int clip, const std::function<void(QPainter &, TCanvas &)> &draw) {
        QImage image(Side, Side, format);
        // A half-transparent background makes a wrongly written alpha show up in the formats that
        // store one.
        image.fill(QColor(250, 240, 230, 128));
        QPainter painter(&image);
        TCanvas canvas(&painter);
        // Moved before clipping, so the rectangle at (7, 5) clips from device pixel (10, 3).
        painter.translate(3, -2);
        if (clip == 1)
            painter.setClipRect(QRect(7, 5, 40, 33));
        else if (clip == 2)
            painter.setClipRegion(QRegion(QPolygon({QPoint(5, 3), QPoint(50, 10), QPoint(30, 60)})));
        draw(painter, canvas);
        // Ends the drawing before the image is handed back, so no active painter still refers to
        // it.
        painter.end();
        return image;
    };
    std::mt19937 random(14);
    for (int i = 0; i < 300; ++i) {
        const int x0 = int(random() % 76) - 6, y0 = int(random() % 76) - 6;
        const int x1 = int(random() % 76) - 6, y1 = int(random() % 76) - 6;
        const auto box = Box(x0, y0, x1, y1, i % 2 == 0);
        // Every fifth box is translucent, so its pixels have to be blended with the background;
        // plain overwriting would give other bytes.
        const QColor colour = i % 5 == 0 ? QColor(0, 160, 255, 100) : QColor(0, 160, 255);
        for (QImage::Format format : formats)
            for (int clip = 0; clip < 3; ++clip) {
                const auto fill = [&](bool shortcut) {
                    // The flag is captured by value because this drawing outlives the call that
                    // made it. The box and colour are locals of the enclosing loops and still
                    // exist when it runs.
                    return [&, shortcut](QPainter &p, TCanvas &) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(colour);
                        if (!shortcut || !FillAxisBox(p, box.data(), 5))
                            p.drawPolygon(ToQt(box).data(), 5, Qt::OddEvenFill);
                    };
                };
                EXPECT_TRUE(SameBytes(drawn(format, clip, fill(true)), drawn(format, clip, fill(false))))
                    << "fill " << x0 << "," << y0 << " " << x1 << "," << y1 << " format " << format << " clip " << clip;
                // Frames use the opaque blue whatever the fill colour is, with the stroked outline
                // as fallback when the shortcut declines.
                const QImage framed = drawn(format, clip, [&](QPainter &p, TCanvas &c) {
                    if (!FrameAxisBox(p, box.data(), 5, RGB(0, 0, 255)))
                        Outline(c, box);
                });
                EXPECT_TRUE(SameBytes(framed, drawn(format, clip, [&](QPainter &, TCanvas &c) { Outline(c, box); })))
                    << "frame " << x0 << "," << y0 << " " << x1 << "," << y1 << " format " << format << " clip "
                    << clip;
            }
    }
}

// Returning false is the shortcut's way of leaving the drawing to its caller, so these cases check
// the answer alone and no pixels.
TEST(RasterShortcuts, PatternFillsAndScaledPaintersAreLeftToThePolygon) {
    const auto box = Box(2, 2, 20, 20, true);
    QImage image(Side, Side, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setBrush(QBrush(Qt::black, Qt::Dense4Pattern));
    EXPECT_FALSE(FillAxisBox(painter, box.data(), 5));
    // Back to a solid brush, so that the next refusal can only come from the scale.
    painter.setBrush(Qt::black);
    painter.scale(1.5, 1.5);
    EXPECT_FALSE(FillAxisBox(painter, box.data(), 5));
    EXPECT_FALSE(FrameAxisBox(painter, box.data(), 5, 0));
}

TEST(RasterShortcuts, BoxFramesGiveThePolylinesPixelsOnTheDevice) {
    std::mt19937 random(12);
    // Counts the frames the shortcut really drew. Without it, a shortcut that declined every box
    // would pass, since the fallback draws the expected picture itself.
    int framed = 0;
    for (int i = 0; i < 400; ++i) {
        const int x0 = int(random() % 76) - 6, y0 = int(random() % 76) - 6;
        const int x1 = int(random() % 76) - 6, y1 = int(random() % 76) - 6;
        const auto box = Box(x0, y0, x1, y1, i % 2 == 0);
        for (bool clipped : {false, true}) {
            bool took = false;
            const QImage expected = Drawn([&](QPainter &, TCanvas &c) { Outline(c, box); }, clipped, -1, 2);
            const QImage actual = Drawn(
                [&](QPainter &p, TCanvas &c) {
                    took = FrameAxisBox(p, box.data(), 5, RGB(0, 0, 255));
                    if (!took)
                        Outline(c, box);
                },
                clipped, -1, 2);
            framed += took;
            EXPECT_TRUE(actual == expected) << x0 << "," << y0 << " " << x1 << "," << y1 << " clipped " << clipped;
        }
    }
    // Boxes that reach past the device's edge are stroked.
    EXPECT_GT(framed, 200);
    // 400 boxes, each unclipped and clipped, make 800 tries, so at least one must have been
    // declined.
    EXPECT_LT(framed, 800);
}

TEST(RasterShortcuts, OutlinesWithoutRepeatsGiveTheSamePixels) {
    std::mt19937 random(13);
    std::vector<TPoint> kept;
    for (int i = 0; i < 400; ++i) {
        // A small flattened sector, as a fan of a few pixels' radius gives, open or closed.
        const int cx = int(random() % Side), cy = int(random() % Side), r = 2 + int(random() % 14);
        // Many steps on a small radius make neighbours round to the same pixel: with radius 2, a
        // sweep of 1 radian and 80 steps, 81 points share an arc 2 pixels long. A sweep of 0 puts
        // them all on one pixel.
        const int n = 3 + int(random() % 80);
        const double a0 = (random() % 628) / 100.0, sweep = (random() % 628) / 100.0;
        std::vector<TPoint> points;
        for (int k = 0; k <= n; ++k) {
            const double a = a0 + sweep * k / n;
            points.push_back({cx + int(std::lround(r * std::cos(a))), cy + int(std::lround(r * std::sin(a)))});
        }
        // Odd rounds go on to the centre and back to the start, which closes the sector; even ones
        // stay an open arc.
        if (i % 2) {
            points.push_back({cx, cy});
            points.push_back(points.front());
        }
        // Outlines ask for the last point to be kept even when it is a repeat, so the line must
        // end where the full one ends.
        const int count = DropRepeatedPoints(points.data(), int(points.size()), true, kept);
        ASSERT_EQ(kept.back(), points.back());
        const std::vector<TPoint> line(kept.begin(), kept.begin() + count);
        EXPECT_TRUE(Drawn([&](QPainter &, TCanvas &c) { Outline(c, line); }, false) ==
                    Drawn([&](QPainter &, TCanvas &c) { Outline(c, points); }, false))
            << "outline " << i;
        // Fills pass false, since a repeated last point adds nothing to the enclosed area. The
        // vector is reused, so each call has to replace what the one before left in it.
        const int filled = DropRepeatedPoints(points.data(), int(points.size()), false, kept);
        const auto fill = [](const std::vector<TPoint> &shape) {
            // The shape is copied into the returned drawing, which then does not depend on the
            // vector passed in.
            return [shape](QPainter &p, TCanvas &) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::darkGreen);
                p.drawPolygon(ToQt(shape), Qt::OddEvenFill);
            };
        };
        EXPECT_TRUE(Drawn(fill({kept.begin(), kept.begin() + filled}), true) == Drawn(fill(points), true))
            << "fill " << i;
    }
}

TEST(RasterShortcuts, RepeatsGoButTheLastPointMayStay) {
    const std::vector<TPoint> points = {{1, 1}, {1, 1}, {2, 1}, {2, 1}, {2, 1}, {3, 3}, {3, 3}};
    std::vector<TPoint> kept;
    // Runs shrink to one point each: two of (1, 1), three of (2, 1) and two of (3, 3) leave 3.
    EXPECT_EQ(DropRepeatedPoints(points.data(), 7, false, kept), 3);
    EXPECT_EQ(kept, (std::vector<TPoint>{{1, 1}, {2, 1}, {3, 3}}));
    // With the flag set, the final (3, 3) stays beside its equal, giving 4. Repeats earlier in the
    // list still go.
    EXPECT_EQ(DropRepeatedPoints(points.data(), 7, true, kept), 4);
    EXPECT_EQ(kept, (std::vector<TPoint>{{1, 1}, {2, 1}, {3, 3}, {3, 3}}));
    // An empty outline gives 0 even with the flag set, so there is no last point to look for.
    EXPECT_EQ(DropRepeatedPoints(points.data(), 0, true, kept), 0);
}
