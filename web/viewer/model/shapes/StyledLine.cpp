// The styled line routine: a dash engine that walks each segment pixel by pixel and draws one
// line per dash (or one mark per on-step for the decorated types), arrowheads that shorten the
// line, and pipe shading as passes of shrinking, brightening pens.
#include "web/viewer/model/shapes/StyledLine.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/shapes/RasterShortcuts.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// A pattern of Length bits, consumed from bit 0 upwards, 1 meaning "on".
struct TLinePattern {
    uint32_t Bits;
    int Length;
};

TLinePattern PatternOf(int type) {
    switch (type) {
    case 0:
        return {0, 2};
    case 2:
        return {2, 2};
    case 3:
        return {14, 4};
    case 4:
        return {46, 6};
    case 5:
        return {174, 8};
    case 6:
        return {30, 5};
    case 7:
        return {30, 8};
    default:
        break;
    }
    // The decorated types repeat three spacings: every third, fourth and fifth step.
    static constexpr TLinePattern Marks[] = {{2, 3}, {4, 4}, {8, 5}};
    return Marks[(type - 8) % 3];
}

bool IsDecorated(int type) {
    return type >= 8;
}

// 11-13, 17-19, 23-25 and 29-31 are the filled variants.
bool IsFilledMark(int type) {
    return IsDecorated(type) && ((type - 8) / 3) % 2 == 1;
}

enum TMarkShape { msCircle, msArrow, msLeftTriangle, msRightTriangle };

TMarkShape MarkShapeOf(int type) {
    return static_cast<TMarkShape>((type - 8) / 6);
}

// Adds 0.5 and truncates, as the arrow points are rounded.
int RoundHalfUp(double v) {
    return static_cast<int>(v + 0.5);
}

TColor Shaded(TColor colour, int k) {
    return RGB(GetRValue(colour) * k / 256, GetGValue(colour) * k / 256, GetBValue(colour) * k / 256);
}

// The pen of one pass: one pixel through the canvas, wider lines through its painter with the
// joins and ends of the geometric pens.
class TLinePen {
public:
    TLinePen(TCanvas &dc, TColor colour, int width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
        : FCanvas(dc), FColour(colour), FWidth(std::max(width, 1)), FCap(cap), FJoin(join) {}

    void Line(TPoint a, TPoint b) {
        const TPoint points[2] = {a, b};
        Polyline(points, 2);
    }

    void Polyline(const TPoint *points, int count) {
        if (count < 2)
            return;
        if (FWidth == 1) {
            SetCanvasPen();
            // Outlines flattened to pixels repeat points, and a repeat costs the line rasteriser
            // a segment; boxes need no rasteriser at all.
            thread_local std::vector<TPoint> kept;
            const int n = DropRepeatedPoints(points, count, true, kept);
            if (QPainter *p = n == 5 ? FCanvas.Painter() : nullptr) {
                p->setCompositionMode(QPainter::CompositionMode_SourceOver);
                if (FrameAxisBox(*p, kept.data(), n, FColour))
                    return;
            }
            FCanvas.Polyline(std::span(kept.data(), static_cast<size_t>(n)));
            return;
        }
        QPainter *p = Prepared();
        if (!p)
            return;
        QPolygon polygon;
        for (int i = 0; i < count; ++i)
            polygon << QPoint(points[i].X, points[i].Y);
        p->drawPolyline(polygon);
    }

    // Each pair of points as a line of its own, as Line draws it, with the pen set once.
    void Segments(const std::vector<TPoint> &ends) {
        if (ends.size() < 2)
            return;
        if (FWidth == 1) {
            SetCanvasPen();
            FCanvas.Segments(ends);
            return;
        }
        QPainter *p = Prepared();
        if (!p)
            return;
        for (size_t i = 0; i + 1 < ends.size(); i += 2) {
            const QPoint line[2] = {QPoint(ends[i].X, ends[i].Y), QPoint(ends[i + 1].X, ends[i + 1].Y)};
            p->drawPolyline(line, 2);
        }
    }

private:
    void SetCanvasPen() {
        FCanvas.Pen.Color = FColour;
        FCanvas.Pen.Width = 1;
        FCanvas.Pen.Style = psSolid;
        FCanvas.Pen.Mode = pmCopy;
    }
    // The painter with the geometric pen of a wider line.
    QPainter *Prepared() {
        QPainter *p = FCanvas.Painter();
        if (!p)
            return nullptr;
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->setPen(QPen(QBrush(ToQColor(FColour)), FWidth, Qt::SolidLine, FCap, FJoin));
        p->setBrush(Qt::NoBrush);
        return p;
    }

    TCanvas &FCanvas;
    TColor FColour;
    int FWidth;
    Qt::PenCapStyle FCap;
    Qt::PenJoinStyle FJoin;
};

Qt::PenCapStyle CapOf(int32_t extra) {
    if (extra & PenEndCapFlat)
        return Qt::FlatCap;
    if (extra & PenEndCapSquare)
        return Qt::SquareCap;
    return Qt::RoundCap;
}

// Draws one mark of a decorated type from the pixel S where its on-step began and the pixel P
// where it ended; A lies left of the direction of drawing, B right of it.
void DrawMark(TCanvas &dc, int type, TPoint s, TPoint p, int step) {
    const TPoint v{p.X - s.X, p.Y - s.Y};
    const TPoint a{s.X + v.Y, s.Y - v.X};
    const TPoint b{s.X - v.Y, s.Y + v.X};
    switch (MarkShapeOf(type)) {
    case msCircle:
        dc.Ellipse(p.X - step, p.Y - step, p.X + step + 1, p.Y + step + 1);
        break;
    case msArrow:
        dc.Polygon({a, b, p});
        break;
    case msLeftTriangle:
        dc.Polygon({a, s, p});
        break;
    case msRightTriangle:
        dc.Polygon({s, b, p});
        break;
    }
}

// The part of the logical plane a painter can reach, widened by margin; null where the canvas
// has nothing to paint on.
std::optional<QRectF> ReachableArea(TCanvas &dc, double margin) {
    QPainter *p = dc.Painter();
    if (!p || !p->device())
        return std::nullopt;
    const QPaintDevice *device = p->device();
    QRectF area = p->combinedTransform().inverted().mapRect(QRectF(0, 0, device->width(), device->height()));
    if (p->hasClipping())
        area = area.intersected(p->clipBoundingRect());
    return area.adjusted(-margin, -margin, margin, margin);
}

// The pixel steps [first, last] of a segment from a over d in steps steps that lie in area;
// false when none does. Pixels outside cannot show, so the dash engine only counts them.
bool StepsInside(TPoint a, double dx, double dy, long long steps, const QRectF &area, long long &first,
                 long long &last) {
    double t0 = 0, t1 = 1;
    const auto clip = [&](double delta, double low, double high, double origin) {
        if (delta == 0)
            return origin >= low && origin <= high;
        double ta = (low - origin) / delta, tb = (high - origin) / delta;
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        return t0 <= t1;
    };
    if (!clip(dx, area.left(), area.right(), a.X) || !clip(dy, area.top(), area.bottom(), a.Y))
        return false;
    first = static_cast<long long>(std::max(0.0, std::floor(t0 * steps) - 1));
    last = static_cast<long long>(std::min(double(steps - 1), std::ceil(t1 * steps) + 1));
    return first <= last;
}

// One pass of the dash engine along the polyline. onDash receives the start and end pixel of
// each dash (a line for types 0 to 7, a mark for the decorated types). A dash still open at a
// segment's end is drawn to the corner and goes on from there, so dashes follow the corners.
// Pixels farther than a pattern period outside the reachable area are stepped over in one go,
// with the same pattern state, so a line across huge coordinates costs what its visible part costs.
template <class TOnDash>
void RunDashes(const TPoint *points, int count, TLinePattern pattern, int step, int phase, bool followCorners,
               const QRectF &area, TOnDash onDash) {
    const int n1 = pattern.Length;
    const uint32_t mask = (1u << n1) - 1;
    uint32_t bits = pattern.Bits & mask;
    long long counter = 0;
    bool first = true;
    bool open = false;
    TPoint start{};
    // Turns the pattern once, as an on-step boundary does; answers the bit before and after.
    const auto turn = [&](uint32_t &before) {
        before = bits & 1;
        bits = (bits >> 1) | (before << (n1 - 1));
        return bits & 1;
    };
    const auto floorDiv = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    // Counts `pixels` pixels ending at `at` without drawing: what ends there is out of sight.
    const auto skip = [&](long long pixels, TPoint at) {
        if (pixels <= 0)
            return;
        long long turns = floorDiv(counter + pixels - 1, step) - floorDiv(counter - 1, step);
        if (turns > 2 * n1)
            turns = n1 + turns % n1;
        for (long long t = 0; t < turns; ++t) {
            uint32_t o;
            const uint32_t nb = turn(o);
            if (o == 0 && nb == 1) {
                start = at;
                open = true;
            } else if (o == 1 && nb == 0) {
                open = false;
            }
        }
        counter += pixels;
    };
    for (int i = 0; i + 1 < count; ++i) {
        const TPoint a = points[i], b = points[i + 1];
        const long long dx = (long long)b.X - a.X, dy = (long long)b.Y - a.Y;
        const long long steps = std::max(std::llabs(dx), std::llabs(dy));
        long long from = 0, to = steps - 1;
        if (steps > 0 && !StepsInside(a, dx, dy, steps, area, from, to)) {
            from = steps;
            to = steps - 1;
        }
        const auto pixel = [&](long long k) {
            return TPoint{a.X + static_cast<int>(std::lround(double(dx) * k / steps)),
                          a.Y + static_cast<int>(std::lround(double(dy) * k / steps))};
        };
        const auto visit = [&](long long k) {
            const TPoint q = pixel(k);
            if (first) {
                const int r = ((phase % n1) + n1) % n1;
                if (r)
                    bits = ((bits << r) | (bits >> (n1 - r))) & mask;
            }
            if (counter % step == 0) {
                uint32_t o;
                const uint32_t nb = turn(o);
                if (first || (o == 0 && nb == 1)) {
                    start = q;
                    open = true;
                } else if (o == 1 && nb == 0) {
                    onDash(start, q);
                    open = false;
                }
            }
            first = false;
            ++counter;
        };
        // The first pixel of the line sets the phase, wherever it lies.
        long long k = 0;
        if (first && steps > 0 && from > 0)
            visit(k++);
        if (from > k)
            skip(from - k, pixel(std::min(from, steps - 1)));
        for (k = std::max(from, k); k <= to; ++k)
            visit(k);
        if (k < steps)
            skip(steps - k, b);
        if (followCorners && open && steps > 0) {
            onDash(start, b);
            start = b;
        }
    }
}

// Strokes one pass with the pen rules of the line type.
void StrokePass(TCanvas &dc, const TPoint *points, int count, TColor colour, int type, int width, int step, int phase,
                int32_t extra, bool segmentBySegment) {
    if (type == 1) {
        TLinePen pen(dc, colour, width, width == 1 ? Qt::RoundCap : CapOf(extra), Qt::BevelJoin);
        if (!segmentBySegment) {
            pen.Polyline(points, count);
            return;
        }
        for (int i = 0; i + 1 < count; ++i)
            pen.Line(points[i], points[i + 1]);
        return;
    }
    const TLinePattern pattern = PatternOf(type);
    // A dash or mark reaches at most a pattern period and a pen width from where it is counted.
    const std::optional<QRectF> area = ReachableArea(dc, 2.0 * pattern.Length * step + width + 4);
    if (!area)
        return;
    if (!IsDecorated(type)) {
        // The dashes go to the painter together: a pen made for each dash cost more than its pixels.
        thread_local std::vector<TPoint> dashes;
        dashes.clear();
        RunDashes(points, count, pattern, step, phase, true, *area, [&](TPoint s, TPoint p) {
            dashes.push_back(s);
            dashes.push_back(p);
        });
        TLinePen(dc, colour, width, Qt::FlatCap, Qt::MiterJoin).Segments(dashes);
        return;
    }
    dc.Pen.Color = colour;
    dc.Pen.Width = 1;
    dc.Pen.Style = psSolid;
    dc.Pen.Mode = pmCopy;
    dc.Brush.Color = colour;
    dc.Brush.Style = IsFilledMark(type) ? bsSolid : bsClear;
    dc.SetBkMode(IsFilledMark(type) ? bkOpaque : bkTransparent);
    RunDashes(points, count, pattern, step, phase, false, *area, [&](TPoint s, TPoint p) { DrawMark(dc, type, s, p, step); });
}

// The arrowhead at tip pointing away from toward: 4m long and 4m wide at its base; moved is
// where the line now starts.
bool MakeArrow(TPoint tip, TPoint toward, int m, TPoint &moved, std::array<TPoint, 3> &triangle) {
    const double vx = toward.X - tip.X, vy = toward.Y - tip.Y;
    const double length = std::hypot(vx, vy);
    if (length == 0)
        return false;
    const double ex = vx / length * m, ey = vy / length * m;
    moved = {RoundHalfUp(tip.X + 4 * ex), RoundHalfUp(tip.Y + 4 * ey)};
    triangle = {tip, TPoint{RoundHalfUp(moved.X - 2 * ey), RoundHalfUp(moved.Y + 2 * ex)},
                TPoint{RoundHalfUp(moved.X + 2 * ey), RoundHalfUp(moved.Y - 2 * ex)}};
    return true;
}

} // namespace

void DrawStyledPolyline(TCanvas *dc, const TPoint *points, int count, TColor colour, int lineType, int width,
                        uint8_t flags, int phase, int32_t penStyleExtra) {
    // Type 0 is the invisible line: it has no on-steps, so nothing of it is drawn.
    if (!dc || !points || count < 2 || lineType <= 0 || lineType >= LineTypeCount)
        return;
    colour = ColorToRGB(colour) & 0xFFFFFF;
    const int w = std::max(width, 1);
    const int step = lineType <= 7 ? w : (w + 1) / 2;
    const TPen savedPen = dc->Pen;
    const TBrush savedBrush = dc->Brush;
    const TBkMode savedBkMode = dc->BkMode();

    // Kept between lines: a screen draws thousands of them in every repaint.
    thread_local std::vector<TPoint> line;
    line.assign(points, points + count);
    std::vector<std::array<TPoint, 3>> arrows;
    const int m = std::max(w, 2);
    std::array<TPoint, 3> triangle;
    TPoint moved;
    if ((flags & LineStartArrow) && MakeArrow(points[0], points[1], m, moved, triangle)) {
        line.front() = moved;
        arrows.push_back(triangle);
    }
    if ((flags & LineEndArrow) && MakeArrow(points[count - 1], points[count - 2], m, moved, triangle)) {
        line.back() = moved;
        arrows.push_back(triangle);
    }

    const bool shading = flags & LinePipeShading;
    if (!shading) {
        StrokePass(*dc, line.data(), count, colour, lineType, w, step, phase, penStyleExtra, false);
    } else {
        struct TPass {
            int K;
            int Width;
        };
        std::vector<TPass> passes;
        if (w <= 7)
            passes = {{100, w}, {200, 2 * w / 3}, {256, w / 3}};
        else
            passes = {{100, w}, {150, 4 * w / 5}, {200, 3 * w / 5}, {220, 2 * w / 5}, {240, w / 5}, {256, 0}};
        for (const TPass &pass : passes) {
            const int passWidth = lineType >= 8 ? 1 : std::max(pass.Width, 1);
            StrokePass(*dc, line.data(), count, Shaded(colour, pass.K), lineType, passWidth, step, phase, penStyleExtra,
                       true);
        }
    }

    for (const auto &arrow : arrows) {
        dc->Pen.Color = shading ? clBlack : colour;
        dc->Pen.Width = 1;
        dc->Pen.Style = psSolid;
        dc->Pen.Mode = pmCopy;
        dc->Brush.Color = colour;
        dc->Brush.Style = bsSolid;
        dc->Polygon(std::span(arrow.data(), arrow.size()));
    }

    dc->Pen = savedPen;
    dc->Brush = savedBrush;
    dc->SetBkMode(savedBkMode);
}

void UserDashStyle(int lineType, int unit, int &count, std::array<int, 8> &lengths, int phase) {
    lengths.fill(0);
    count = 0;
    if (lineType == 1) {
        count = 2;
        lengths[0] = 1;
        lengths[1] = 0;
        return;
    }
    // The patterns in units, "on" first.
    std::vector<bool> units;
    switch (lineType) {
    case 2:
        units = {true, false};
        break;
    case 3:
        units = {true, true, true, false};
        break;
    case 4:
        units = {true, true, true, false, true, false};
        break;
    case 5:
        units = {true, true, true, false, true, false, true, false};
        break;
    default:
        return;
    }
    const int period = static_cast<int>(units.size());
    const int r = ((phase % period) + period) % period;
    // The last r units come first.
    std::vector<bool> shifted(units.end() - r, units.end());
    shifted.insert(shifted.end(), units.begin(), units.end() - r);
    std::vector<int> runs;
    if (!shifted.front())
        runs.push_back(0);
    for (size_t i = 0; i < shifted.size();) {
        size_t j = i;
        while (j < shifted.size() && shifted[j] == shifted[i])
            ++j;
        runs.push_back(static_cast<int>(j - i) * unit);
        i = j;
    }
    if (shifted.back())
        runs.push_back(0);
    count = static_cast<int>(runs.size());
    for (int i = 0; i < count; ++i)
        lengths[static_cast<size_t>(i)] = runs[static_cast<size_t>(i)];
}
