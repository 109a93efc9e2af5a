// The spline shapes: their stored points, the curve traced, flattened and cut to the level, the
// fill of the closed curve, the stroking by line style with shaded pens, and the outline modes
// of hit testing and dragging with the software flattening of the editor's segment list.
#include "web/viewer/model/shapes/CPolySpline.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/shapes/PointList.h"
#include "web/viewer/model/shapes/PolygonRegion.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <QPainter>
#include <QPen>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstdint>

// Point lists hold anchor 0 followed by Bezier groups of three, and painter paths are built from
// them for filling, stroking and outlines. On an open line a level other than 100 shortens the
// curve: PrepareLinePoints has FlattenLine leave the cut polyline in FFlatPoints and FFlatCount,
// and DrawLine reads it there, so preparing must come before drawing. Styles 1 to 5 are stroked by
// StrokeCurve, other styles along the flattened points. DrawCurveOutline works on a copy of the
// device points, so dragging never changes the shape.
static CObject *CreatePolySplinegon() {
    return new CPolySplinegon;
}
static CObject *CreatePolySpline() {
    return new CPolySpline;
}

const CRuntimeClass CPolySplinegon::classCPolySplinegon = {"CPolySplinegon", 100, &CPicture::classCPicture,
                                                           CreatePolySplinegon};
const CRuntimeClass CPolySpline::classCPolySpline = {"CPolySpline", 100, &CPolySplinegon::classCPolySplinegon,
                                                     CreatePolySpline};

namespace {

QPointF At(const TPoint &p) {
    return QPointF(p.X, p.Y);
}

// Anchor 0, then Bezier segments of three points; trailing points that make no segment are left
// out.
QPainterPath BezierPath(const TPoint *points, int count) {
    QPainterPath path;
    if (count <= 0)
        return path;
    path.moveTo(At(points[0]));
    // Seven points give two segments; six give only the first, since the last two lack an end
    // point.
    for (int i = 1; i + 2 < count; i += 3)
        path.cubicTo(At(points[i]), At(points[i + 1]), At(points[i + 2]));
    return path;
}

// One Bezier segment in sixteenths split in halves until both control points lie between the
// ends along the longer axis and within one pixel of the chord, at most 8 levels deep.
void Subdivide(const std::array<TPoint, 4> &q, int depth, std::vector<TPoint> &out) {
    const TPoint a = q[0], b = q[1], c = q[2], d = q[3];
    const double dx = d.X - a.X, dy = d.Y - a.Y;
    const double chord = std::hypot(dx, dy);
    // In 64 bits: the sixteenths of a long curve square past the int range.
    const auto between = [&](TPoint p) {
        // The offsets from both ends have opposite signs, or one is 0, exactly when the point lies
        // between them. With ends 0 and 160, a control point at 200 gives 200 * 40 > 0 and forces
        // a split.
        return std::abs(dx) >= std::abs(dy) ? int64_t(p.X - a.X) * (p.X - d.X) <= 0
                                            : int64_t(p.Y - a.Y) * (p.Y - d.Y) <= 0;
    };
    const auto near = [&](TPoint p) {
        // A closed loop has no chord direction, so the distance from the common end point is used;
        // 16 sixteenths are one pixel.
        if (chord == 0)
            return std::hypot(double(p.X - a.X), double(p.Y - a.Y)) <= 16;
        // The cross product divided by the chord length is the distance from the chord's line.
        return std::abs((p.X - a.X) * dy - (p.Y - a.Y) * dx) / chord <= 16;
    };
    if (depth >= 8 || (between(b) && between(c) && near(b) && near(c))) {
        // Only the end point is written, rounded to whole pixels (40 sixteenths become 3), so the
        // caller must put the start point in first.
        out.push_back({(d.X + 8) >> 4, (d.Y + 8) >> 4});
        return;
    }
    const auto mid = [](TPoint u, TPoint v) { return TPoint{(u.X + v.X + 1) / 2, (u.Y + v.Y + 1) / 2}; };
    const TPoint ab = mid(a, b), bc = mid(b, c), cd = mid(c, d);
    const TPoint abc = mid(ab, bc), bcd = mid(bc, cd);
    const TPoint m = mid(abc, bcd);
    // The first half goes first to keep the points in curve order, and both halves share m, so no
    // gap opens. Eight levels limit one segment to 256 points.
    Subdivide({a, ab, abc, m}, depth + 1, out);
    Subdivide({m, bcd, cd, d}, depth + 1, out);
}

} // namespace

CPolySplinegon::CPolySplinegon() {
    // The outline's size is its capacity, not the number of points in use; the drawing methods
    // therefore take the smaller of FDevicePointCount and that size.
    FOutlineCapacity = InitialCapacity;
    FDeviceOutline.assign(InitialCapacity, TPoint{});
}

void CPolySplinegon::Serialize(CScreenArchive &ar) {
    CPicture::Serialize(ar);
    SerializePointList(ar, *this);
    // Seven points make two segments; the division drops incomplete groups just as BezierPath
    // does.
    if (ar.IsLoading())
        FSegmentCount = (FOutlineCount - 1) / 3;
}

QPainterPath CPolySplinegon::TraceCurve(const TPoint *points, int count) {
    if (count <= 0)
        return {};
    // The meaning of `points` depends on this test: control points for closed shapes and full
    // level, otherwise a polyline already flattened. Callers must pass the matching array.
    if (!IsOpenLine() || FLevelPercent == 100)
        return BezierPath(points, count);
    QPainterPath path;
    path.moveTo(At(points[0]));
    for (int i = 1; i < count; ++i)
        path.lineTo(At(points[i]));
    return path;
}

int CPolySplinegon::FlattenLine(const TPoint *points, int count) {
    FFlatCount = count;
    FPathLength = 0;
    // A value below the level's low end gives a negative level: hidden, as at 0.
    if (FLevelPercent <= 0) {
        FFlatCount = 0;
        return 0;
    }
    const QList<QPolygonF> pieces = BezierPath(points, count).toSubpathPolygons();
    FFlatPoints.clear();
    if (!pieces.isEmpty())
        for (const QPointF &p : pieces.front())
            FFlatPoints.push_back({static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))});
    const int n = static_cast<int>(FFlatPoints.size());
    FFlatLengths.assign(static_cast<size_t>(std::max(n, 1)), 0);
    for (int i = 0; i + 1 < n; ++i) {
        // Lengths are cut to whole pixels, and the total is summed from the same cut values, so
        // the walk below can always reach the target.
        FFlatLengths[i] = static_cast<int>(std::hypot(double(FFlatPoints[i + 1].X - FFlatPoints[i].X),
                                                      double(FFlatPoints[i + 1].Y - FFlatPoints[i].Y)));
        FPathLength += FFlatLengths[i];
    }
    FFlatCount = 0;
    // A curve whose pieces all measure 0 counts as nothing to draw.
    if (FPathLength == 0)
        return 0;
    // Levels above 100 act as 100, and the product is formed in 64 bits so that long curves do not
    // overflow.
    const int target = static_cast<int>(static_cast<int64_t>(FPathLength) * std::min(FLevelPercent, 100) / 100);
    int before = 0;
    for (int a = 0; a + 1 < n; ++a) {
        const int length = FFlatLengths[a];
        // With pieces of 60, 80 and 60 at level 50 the target is 100. The second piece reaches it
        // with f = (100 - 60) / 80 = 0.5, so its end moves to its middle and 3 points count.
        if (before + length >= target) {
            const double f = length ? double(target - before) / length : 0;
            const TPoint s = FFlatPoints[a], e = FFlatPoints[a + 1];
            FFlatPoints[a + 1] = {static_cast<int>(std::lround(s.X + f * (e.X - s.X))),
                                  static_cast<int>(std::lround(s.Y + f * (e.Y - s.Y)))};
            FFlatCount = a + 2;
            return FFlatCount;
        }
        before += length;
    }
    FFlatCount = n;
    return FFlatCount;
}

int CPolySplinegon::PrepareLinePoints(const TPoint *points, int count) {
    // An uncut curve keeps its control points and their count; a hidden one reports 0 without
    // flattening.
    if (!IsOpenLine() || FLevelPercent == 100)
        return count;
    if (FLevelPercent <= 0)
        return 0;
    FlattenLine(points, count);
    return FFlatCount;
}

void CPolySplinegon::FillShape(TCanvas &dc, const TPoint *points, int count) {
    QPainter *p = dc.Painter();
    if (!p || count < 2)
        return;
    QPainterPath path = BezierPath(points, count);
    // The closing line runs straight from the last point to the first. The painter's present brush
    // does the filling, and its pen is left off on return.
    path.closeSubpath();
    // Where the curve crosses itself, areas enclosed twice stay empty.
    path.setFillRule(Qt::OddEvenFill);
    p->setPen(Qt::NoPen);
    p->drawPath(path);
}

QRegion CPolySplinegon::FillRegion(const TPoint *points, int count) {
    QPainterPath path = BezierPath(points, count);
    path.closeSubpath();
    // The region is built from whole-pixel points of the same closed curve that FillShape paints.
    return PolygonRegion(path.toFillPolygon().toPolygon());
}

void CPolySplinegon::StrokeCurve(const TLineLook &look, TCanvas &dc, const QPainterPath &curve, int phase) {
    QPainter *p = dc.Painter();
    if (!p)
        return;
    const int width = std::max<int>(look.FWidth, 1);
    const bool shaded = look.FFlags & LinePipeShading;
    // The dash pattern of the style for the width and the phase: shaded and flowing lines.
    QList<qreal> dashes;
    if (shaded || look.FFlow) {
        int count = 0;
        std::array<int, 8> lengths{};
        UserDashStyle(look.FStyle, width, count, lengths, phase);
        // A pair with a gap of 0 is a solid line and needs no pattern. QPen measures dashes in pen
        // widths, hence the division: length 12 at width 4 becomes 3.
        if (count > 0 && !(count == 2 && lengths[1] == 0))
            for (int i = 0; i < count; ++i)
                dashes << std::max(lengths[i], 1) / double(width);
    }
    const auto pen = [&](int w, TColor colour) {
        QPen q(ToQColor(colour), std::max(w, 1), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        // Qt's named styles serve only plain lines; a shaded or flowing line without a pattern
        // stays solid.
        if (!dashes.isEmpty())
            q.setDashPattern(dashes);
        else if (!shaded && !look.FFlow)
            q.setStyle(look.FStyle == 2   ? Qt::DotLine
                       : look.FStyle == 3 ? Qt::DashLine
                       : look.FStyle == 4 ? Qt::DashDotLine
                       : look.FStyle == 5 ? Qt::DashDotDotLine
                                          : Qt::SolidLine);
        return q;
    };
    p->save();
    p->setBrush(Qt::NoBrush);
    if (!shaded) {
        p->setPen(pen(width, look.FColour));
        p->drawPath(curve);
    } else {
        static constexpr int Narrow[] = {100, 200, 256};
        static constexpr int Wide[] = {100, 150, 200, 220, 240, 256};
        const bool wide = width >= 8;
        const int top = wide ? 5 : 3, bottom = wide ? 0 : 1;
        // The widest pen comes first in full colour, and narrower, darker ones go over it; the
        // other order would cover them. Width 10 gives pens of 10, 8, 6, 4, 2 and 1 with factors
        // 256 down to 100; width 6 gives 6, 4 and 2.
        for (int k = top; k >= bottom; --k) {
            const int factor = wide ? Wide[k] : Narrow[k - 1];
            const auto channel = [&](int shift) { return ((look.FColour >> shift) & 0xFF) * factor / 256; };
            const TColor shade = RGB(channel(0), channel(8), channel(16));
            p->setPen(pen(width * k / top, shade));
            p->drawPath(curve);
        }
    }
    p->restore();
}

void CPolySplinegon::DrawLine(const TLineLook &look, TCanvas &dc, const TPoint *points, int phase) {
    const int n = std::min<int>(FDevicePointCount, static_cast<int>(FDeviceOutline.size()));
    if (look.FStyle >= 1 && look.FStyle <= 5) {
        if (FPreparedCount == 0)
            return;
        // This is the same test as in TraceCurve, so the flattened points are passed exactly when
        // it expects a polyline.
        const bool trimmed = IsOpenLine() && FLevelPercent != 100;
        StrokeCurve(look, dc, trimmed ? TraceCurve(FFlatPoints.data(), FFlatCount) : TraceCurve(points, n), phase);
        return;
    }
    // Dashes of the longer styles and marks go along the flattened curve; curves carry no arrows.
    if (FlattenLine(points, n) < 2)
        return;
    const uint8_t flags = look.FFlags & ~(LineStartArrow | LineEndArrow);
    DrawStyledPolyline(&dc, FFlatPoints.data(), FFlatCount, look.FColour, look.FStyle, std::max<int>(look.FWidth, 1),
                       flags, phase, 0);
}

void CPolySplinegon::DrawCurveOutline(TCanvas &dc, int mode, int dx, int dy, const std::array<double, 4> &m,
                                      std::vector<uint32_t> *segments) {
    QPainter *p = dc.Painter();
    const int n = std::min<int>(FDevicePointCount, static_cast<int>(FDeviceOutline.size()));
    if (!p || n < 1)
        return;
    std::vector<TPoint> pts(FDeviceOutline.begin(), FDeviceOutline.begin() + n);
    // Turns about (dx, dy). With m = {0, -1, 1, 0} and centre (10, 10), point (15, 10) goes to
    // (10, 15). Offsets are cut toward zero before the centre is added back.
    const auto turn = [&] {
        for (TPoint &q : pts) {
            const double x = q.X - dx, y = q.Y - dy;
            q = {static_cast<int>(x * m[0] + y * m[1]) + dx, static_cast<int>(y * m[3] + x * m[2]) + dy};
        }
    };
    QPainterPath curve = BezierPath(pts.data(), n);
    // The canvas pen is read when this runs, so a mode can set dc.Pen first, as mode 1 does.
    const auto stroke = [&](const QPainterPath &path) {
        p->save();
        p->setPen(QPen(ToQColor(dc.Pen.Color), std::max(dc.Pen.Width, 1)));
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
        p->restore();
    };
    // The path is taken by value because closing it must not alter the caller's open curve.
    const auto fill = [&](QPainterPath path, const QBrush &brush) {
        path.closeSubpath();
        p->save();
        p->setPen(QPen(ToQColor(dc.Pen.Color), std::max(dc.Pen.Width, 1)));
        p->setBrush(brush);
        p->drawPath(path);
        p->restore();
    };
    const QBrush halftone(Qt::black, Qt::Dense4Pattern);
    switch (mode) {
    case 1:
        dc.Pen.Color = clBlack;
        dc.Pen.Width = FLineLook.FWidth >= 2 ? FLineLook.FWidth : 1;
        // With a fill or text the inside is painted too, so a point within the curve counts as a
        // hit; otherwise only the line does.
        if (GetFillKind() != 0 || HasText())
            fill(curve, QBrush(Qt::black));
        else
            stroke(curve);
        break;
    case 2:
        turn();
        stroke(BezierPath(pts.data(), n));
        break;
    case 3:
    case 4:
        // In mode 4 dx and dy are the centre of the turn, in mode 3 a plain shift. The curve built
        // earlier holds the unmoved points and must be made again.
        if (mode == 4)
            turn();
        else
            for (TPoint &q : pts)
                q = {q.X + dx, q.Y + dy};
        curve = BezierPath(pts.data(), n);
        if (GetFillKind() < 0)
            stroke(curve);
        else
            fill(curve, halftone);
        break;
    case -1:
        if (segments) {
            // The segment list needs complete groups; any other count draws nothing, where
            // BezierPath would drop the rest.
            if (n % 3 != 1)
                return;
            std::vector<TPoint> flat{pts[0]};
            for (int i = 0; i + 3 < n; i += 3) {
                std::array<TPoint, 4> q;
                // Subdivide works in sixteenths of a pixel, so halving loses little to rounding.
                for (int k = 0; k < 4; ++k)
                    q[k] = {pts[i + k].X * 16, pts[i + k].Y * 16};
                Subdivide(q, 0, flat);
            }
            dc.Polyline(std::span<const TPoint>(flat.data(), flat.size()));
            for (size_t i = 0; i + 1 < flat.size(); ++i)
                for (const TPoint &q : {flat[i], flat[i + 1]})
                    segments->push_back(static_cast<uint32_t>(q.X) << 16 | (static_cast<uint32_t>(q.Y) & 0xFFFF));
        } else if (GetFillColor(0) == -1) {
            stroke(curve);
        } else {
            fill(curve, ToQColor(dc.Brush.Color));
        }
        break;
    default:
        stroke(curve);
        break;
    }
}

void CPolySplinegon::DrawForHitTest(TCanvas &dc, int, int, int) {
    // Mode 1 uses neither the offset nor the matrix, so zero and identity are passed.
    DrawCurveOutline(dc, 1, 0, 0, {1, 0, 0, 1}, nullptr);
}
