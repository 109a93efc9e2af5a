// Drawing of the picture base: the pass and state filters, the fill by kind inside the shape and
// the level polygon, the text and bevel hooks of text objects, the line cut to the level for
// open lines, the outline passes of hit testing and dragging, and the cost of each drawing.
#include "web/viewer/model/shapes/CPicture.h"

#include "platform/ui/BandPainting.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/model/DrawClock.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/EllipseShapes.h"
#include "web/viewer/model/shapes/PictureRendering.h"
#include "web/viewer/model/shapes/PolygonRegion.h"
#include "web/viewer/model/shapes/RasterShortcuts.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <QPainter>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <numbers>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

constexpr TColor PureRed = 0x0000FF;

QPolygon ToPolygon(const TPoint *points, int count) {
    QPolygon poly(count);
    for (int i = 0; i < count; ++i)
        poly[i] = QPoint(points[i].X, points[i].Y);
    return poly;
}

// A drawing keeps its line's working points and its cost in the object: bands of one repaint
// that draw the same object (one that crosses their edge) take turns. Objects share the locks.
std::mutex &DrawLock(const void *object) {
    // The shift by 54 leaves the top 10 bits of the 64-bit product, an index from 0 to 1023, so
    // the array size and the shift must change together. Two objects can land on the same lock and
    // the mutex is not recursive: a thread holding one must not ask for another.
    static std::mutex locks[1024];
    // Objects lie a fixed size apart: a multiplicative hash spreads them over all the locks.
    return locks[(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)) * 0x9E3779B97F4A7C15u) >> 54];
}

} // namespace

// Gives null for a null object and for one that is no picture. The answer depends on the dynamic
// type alone, so the first object of a class pays for the dynamic_cast and later ones find its
// type_info in the thread's own list, which needs no lock.
const CPicture *AsPicture(const CData *object) {
    // A screen has a few dozen classes at most; each is tested once per thread.
    thread_local std::vector<std::pair<const std::type_info *, bool>> known;
    if (!object)
        return nullptr;
    const std::type_info *type = &typeid(*object);
    for (const auto &[t, picture] : known)
        if (t == type)
            return picture ? static_cast<const CPicture *>(object) : nullptr;
    const CPicture *p = dynamic_cast<const CPicture *>(object);
    known.emplace_back(type, p != nullptr);
    return p;
}

CPicture *AsPicture(CData *object) {
    return const_cast<CPicture *>(AsPicture(static_cast<const CData *>(object)));
}

// The zoom is read from the local matrix of the topmost parent. An object without a parent gets 1
// for both axes: its own matrix is not taken as a zoom.
void CPicture::RootZoomOf(double &x, double &y) const {
    const CData *root = this;
    while (root->FParent)
        root = root->FParent;
    x = root == this ? 1 : root->FLocal.A;
    y = root == this ? 1 : root->FLocal.D;
}

// Too few unit points leave the previous device points and their count in place. The device buffer
// grows but is not shrunk, so its size can exceed the valid points; readers go by
// FDevicePointCount, capped by the size.
void CPicture::MapDeviceOutline() {
    const size_t n = static_cast<size_t>(std::max(FOutlineCount, 0));
    if (FUnitOutline.size() < n)
        return;
    if (FDeviceOutline.size() < n)
        FDeviceOutline.resize(n);
    MapToDevice(static_cast<int>(n), FUnitOutline.data(), FDeviceOutline.data(), true);
    FDevicePointCount = static_cast<int32_t>(n);
}

// Right and Bottom are the largest coordinates themselves, not one past them: points (2,3) and
// (7,5) give {2,3,7,5}. No points give an empty rectangle at the origin.
void CPicture::GetPointBounds(TRect &out) const {
    const size_t n = std::min(static_cast<size_t>(std::max(FDevicePointCount, 0)), FDeviceOutline.size());
    if (n == 0) {
        out = {};
        return;
    }
    out = {FDeviceOutline[0].X, FDeviceOutline[0].Y, FDeviceOutline[0].X, FDeviceOutline[0].Y};
    for (size_t i = 1; i < n; ++i) {
        const TPoint &p = FDeviceOutline[i];
        out = {std::min(out.Left, p.X), std::min(out.Top, p.Y), std::max(out.Right, p.X), std::max(out.Bottom, p.Y)};
    }
}

// Fills and lines are drawn from the device points stored by the last step, not from the unit
// outline, so a changed outline or transform reaches them only once the points are mapped again.
void CPicture::RecalcGeometry() {
    ComposeWorld();
    MapToDevice(4, FLocal.Corners.data(), FWorld.Corners.data(), false);
    CalcBoundingRect();
    CalcHandles();
    MapDeviceOutline();
}

// The object's own enabled line table wins; otherwise, if it borrows group looks, the nearest
// ancestor with an enabled one does. The fallback is the object itself, so callers need no null
// test.
const CPicture *CPicture::LineOwner() const {
    if ((FLineStates && FLineStates->FEnabled) || !BorrowsGroupLooks())
        return this;
    for (const CData *g = FParent; g; g = g->FParent)
        if (const CPicture *p = AsPicture(g); p && p->FLineStates && p->FLineStates->FEnabled)
            return p;
    return this;
}

// Same search as LineOwner but over the fill tables, so the line and the fill of one object can
// come from different ancestors.
const CPicture *CPicture::FillOwner() const {
    if ((FFillStates && FFillStates->FEnabled) || !BorrowsGroupLooks())
        return this;
    for (const CData *g = FParent; g; g = g->FParent)
        if (const CPicture *p = AsPicture(g); p && p->FFillStates && p->FFillStates->FEnabled)
            return p;
    return this;
}

// The caller puts the four frame corners into the vector first; they are replaced by the polygon
// of the filled part, in the same units, and its point count is returned. Directions 0 to 3 move
// one edge of the frame, 4 to 7 cut a sector around its centre.
int CPicture::GetLevelPolygon(std::vector<TPoint> &points) {
    points.resize(4);
    TPoint &p0 = points[0], &p1 = points[1], &p2 = points[2], &p3 = points[3];
    const int v = FLevelPercent, d = FLevelDirection;
    const bool inverse = d == 6 || d == 7;
    if (v <= 0 || v >= 100) {
        // Directions 6 and 7 show the remainder, so their ends swap: 0 percent keeps the whole
        // frame and 100 collapses it to zero width, the reverse of the other directions.
        if ((v <= 0) != inverse)
            p1.X = p2.X = p0.X;
        return 4;
    }
    // Integer division drops the fraction towards the starting point: from 10 to 110 at 25 percent
    // gives 35.
    const auto towards = [v](TPoint from, TPoint to) {
        return TPoint{from.X + (to.X - from.X) * v / 100, from.Y + (to.Y - from.Y) * v / 100};
    };
    switch (d) {
    case 0:
        // The edge p2-p3 stays and the opposite one is pulled towards it: with p2.Y = 200, p1.Y =
        // 100 and 30 percent, p1.Y becomes 170. The next three cases do the same from the edges
        // p0-p1, p0-p3 and p1-p2.
        p1 = towards(p2, p1);
        p0 = towards(p3, p0);
        return 4;
    case 1:
        p3 = towards(p0, p3);
        p2 = towards(p1, p2);
        return 4;
    case 2:
        p1 = towards(p0, p1);
        p2 = towards(p3, p2);
        return 4;
    case 3:
        p0 = towards(p1, p0);
        p3 = towards(p2, p3);
        return 4;
    default:
        break;
    }
    if (d > 7)
        return 4;
    const TPoint c{(p0.X + p1.X + p2.X + p3.X) / 4, (p0.Y + p1.Y + p2.Y + p3.Y) / 4};
    // Distance from the centre to the middle of an edge, which is half the frame's width or height
    // even when the frame is turned.
    const auto dist = [&](TPoint a, TPoint b) { return std::hypot((a.X + b.X) / 2.0 - c.X, (a.Y + b.Y) / 2.0 - c.Y); };
    // Four times the half extents: the sector reaches well beyond the frame, the clip cuts it.
    const double rx = std::round(dist(p1, p2)) * 4, ry = std::round(dist(p2, p3)) * 4;
    constexpr double TwoPi = 2 * std::numbers::pi;
    const double f = v / 100.0;
    // t is the start angle and u the sweep, measured from the positive x axis towards positive y.
    // At 25 percent direction 4 covers 0 to 90 degrees, 5 covers 270 to 360, 6 covers 90 to 360
    // and 7 covers 0 to 270.
    double t = 0, u = 0;
    switch (d) {
    case 4:
        u = TwoPi * f;
        break;
    case 5:
        t = TwoPi * (1 - f);
        u = TwoPi - t;
        break;
    case 6:
        t = TwoPi * f;
        u = TwoPi - t;
        break;
    default:
        u = TwoPi * (1 - f);
        break;
    }
    // This factor of 4 comes on top of the one already in rx and ry: a half width of 50 gives rx =
    // 200 and arc points 800 from the centre.
    const auto at = [&](double a) {
        return TPoint{static_cast<int>(std::lround(c.X + 4 * rx * std::cos(a))),
                      static_cast<int>(std::lround(c.Y + 4 * ry * std::sin(a)))};
    };
    // p0 to p3 refer to the elements dropped here and must not be read from now on; c, rx and ry
    // are copies.
    points.clear();
    for (double a = t - 0.02; a - t <= u; a += 0.2)
        points.push_back(at(a));
    // The arc advances in steps of 0.2 radians, so the exact end angle is added separately to keep
    // the level accurate. At 1 percent the loop gives one point, and this one and the centre still
    // make a triangle.
    points.push_back(at(t + u));
    points.push_back(c);
    return static_cast<int>(points.size());
}

bool CPicture::ClipsToLevel(const TRunFlags *runFlags) const {
    // A full level leaves the whole frame, so only a partial one clips.
    return runFlags && !(FLevelPercent >= 100 && FLevelDirection != 6 && FLevelDirection != 7);
}

// Narrows the painter to the shape, the level or both, and tells whether it did. The clip stays
// set afterwards, so the caller must have saved the painter state.
bool CPicture::SelectFillClip(TCanvas &dc, const TRunFlags *runFlags, const QRegion *shape) {
    QPainter *p = dc.Painter();
    if (!p)
        return false;
    std::optional<QRegion> level;
    if (ClipsToLevel(runFlags)) {
        // Buffers kept between drawings: every shape with a level makes its polygon each time.
        thread_local std::vector<TPoint> polygon, display;
        // The polygon is cut in local units and mapped afterwards, so the level turns and scales
        // with the object.
        polygon.assign(FLocal.Corners.begin(), FLocal.Corners.end());
        const int n = GetLevelPolygon(polygon);
        display.resize(static_cast<size_t>(n));
        MapToDevice(n, polygon.data(), display.data(), true);
        level = PolygonRegion(ToPolygon(display.data(), n));
    }
    if (!shape && !level)
        return false;
    const QRegion clip = shape && level ? *shape & *level : shape ? *shape : *level;
    // A clip already in force is intersected, not replaced, so drawing cannot spread beyond the
    // area the caller allowed.
    p->setClipRegion(clip, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    return true;
}

// Fills with the brush the caller has set and leaves the pen at NoPen, so the caller must restore
// the pen. With the odd-even rule, an area the outline encloses twice stays empty.
void CPicture::FillShape(TCanvas &dc, const TPoint *points, int count) {
    QPainter *p = dc.Painter();
    if (!p || count < 3)
        return;
    p->setPen(Qt::NoPen);
    if (FillAxisBox(*p, points, count))
        return;
    // Small curved outlines repeat many of their pixels; a repeat adds nothing to the fill.
    thread_local std::vector<TPoint> kept;
    thread_local std::vector<QPoint> device;
    const int n = DropRepeatedPoints(points, count, false, kept);
    device.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        device[static_cast<size_t>(i)] = QPoint(kept[static_cast<size_t>(i)].X, kept[static_cast<size_t>(i)].Y);
    p->drawPolygon(device.data(), n, Qt::OddEvenFill);
}

QRegion CPicture::FillRegion(const TPoint *points, int count) {
    return PolygonRegion(ToPolygon(points, count));
}

void CPicture::DrawGradientFill(TCanvas &dc, const TFillBlock &fill) {
    std::array<TPoint, 4> corners;
    MapToDevice(4, FLocal.Corners.data(), corners.data(), true);
    TEllipseOffsets offsets{};
    // Other styles pass offsets of zero. For these four, 16 rim points at 22.5 degree steps and
    // the centre, at index 16, are mapped together.
    if (fill.FGradientStyle >= 28 && fill.FGradientStyle <= 31) {
        // The ellipse is laid out in document units, then mapped with the object.
        const TPoint c0 = FLocal.Corners[0], c2 = FLocal.Corners[2];
        const double hw = (c2.X - c0.X) / 2.0, hh = (c2.Y - c0.Y) / 2.0;
        const double cx = c0.X + hw, cy = c0.Y + hh;
        std::array<TPoint, 17> pts;
        for (int i = 0; i < 16; ++i)
            pts[i] = {static_cast<int>(cx + hw * std::cos(i * std::numbers::pi / 8) + 0.5),
                      static_cast<int>(cy + hh * std::sin(i * std::numbers::pi / 8) + 0.5)};
        pts[16] = {static_cast<int>(cx), static_cast<int>(cy)};
        std::array<TPoint, 17> mapped;
        MapToDevice(17, pts.data(), mapped.data(), false);
        // A sixteenth of the way from the centre to the rim point, in whole pixels: a rim 160
        // pixels away gives 10, one 8 pixels away gives 0.
        for (int i = 0; i < 16; ++i)
            offsets[i] = {(mapped[i].X - mapped[16].X) / 16, (mapped[i].Y - mapped[16].Y) / 16};
    }
    FillGradient(dc, fill.FFirstColour, fill.FSecondColour, fill.FGradientStyle, corners, offsets, AllGradientBands());
}

void CPicture::DrawFill(TCanvas &dc, const TFillBlock &fill, const TPictureDrawArgs &args) {
    QPainter *p = dc.Painter();
    const int n = std::min<int>(FDevicePointCount, static_cast<int>(FDeviceOutline.size()));
    if (!p || n < 1)
        return;
    const TPoint *pts = FDeviceOutline.data();
    if (fill.FKind == FillKindSolid && !ClipsToLevel(args.RunFlags)) {
        // Most fills change only the pen, the brush and the antialiasing; a saved painter state
        // cost more than the fill of a small shape.
        const QPen pen = p->pen();
        const QBrush brush = p->brush();
        const bool antialiased = p->testRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setBrush(ToQColor(fill.FFirstColour));
        FillShape(dc, pts, n);
        // Only these three settings are put back by hand, so whatever else FillShape may come to
        // change must be restored here too.
        p->setPen(pen);
        p->setBrush(brush);
        p->setRenderHint(QPainter::Antialiasing, antialiased);
        return;
    }
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    switch (fill.FKind) {
    case FillKindSolid:
        SelectFillClip(dc, args.RunFlags, nullptr);
        p->setBrush(ToQColor(fill.FFirstColour));
        FillShape(dc, pts, n);
        break;
    case FillKindPattern: {
        SelectFillClip(dc, args.RunFlags, nullptr);
        // Design drawings show pattern 0 as the first bitmap; elsewhere the numbers are one up.
        const int bitmap = !args.RunFlags && fill.FPattern == 0 ? 0 : fill.FPattern + 1;
        p->setBrush(PatternBrush(bitmap, fill.FFirstColour, fill.FSecondColour, fill.FPatternTransparent == 1));
        // Patterns are anchored to the painter's origin and not to the shape, so those of
        // neighbouring shapes line up.
        p->setBrushOrigin(0, 0);
        FillShape(dc, pts, n);
        break;
    }
    case FillKindGradient: {
        // A gradient is laid out on the frame corners, not the outline, so the outline has to act
        // as a clip. The picture fill below needs it for the same reason.
        const QRegion shape = FillRegion(pts, n);
        SelectFillClip(dc, args.RunFlags, &shape);
        DrawGradientFill(dc, fill);
        break;
    }
    case FillKindPicture: {
        const QRegion shape = FillRegion(pts, n);
        SelectFillClip(dc, args.RunFlags, &shape);
        // A negative index needs no picture store: the bounds are filled with the missing-picture
        // colour. With a valid index but no store, nothing is painted.
        if (fill.FPictureIndex < 0) {
            p->fillRect(QRect(FBounds.Left, FBounds.Top, FBounds.Right - FBounds.Left, FBounds.Bottom - FBounds.Top),
                        ToQColor(MissingPictureColour()));
        } else if (args.Pictures) {
            std::array<TPoint, 5> corners;
            MapToDevice(4, FLocal.Corners.data(), corners.data(), true);
            corners[4] = corners[0];
            args.Pictures->DrawPicture(dc, fill.FPictureIndex, corners, fill.FPictureFit);
        }
        break;
    }
    default:
        break;
    }
    p->restore();
}

// Returns how many points DrawLine shall draw, 0 for none. A closed shape keeps its whole outline;
// an open line is cut to the level's share of its length, with the cut points in FTrim.
int CPicture::PrepareLinePoints(const TPoint *points, int count) {
    FPathLength = 0;
    if (!IsOpenLine())
        return count;
    // The cap is stored back because DrawLine takes FTrim for an open line whose level is not 100:
    // a level of 120 left as it is would make it draw points not prepared here.
    FLevelPercent = std::min(FLevelPercent, 100);
    if (FLevelPercent >= 100)
        return count;
    if (FLevelPercent <= 0 || count < 2)
        return 0;
    if (FTrim.size() < static_cast<size_t>(count))
        FTrim.resize(static_cast<size_t>(count));
    if (FSegmentLengths.size() < static_cast<size_t>(count))
        FSegmentLengths.resize(static_cast<size_t>(count));
    std::copy(points, points + count, FTrim.begin());
    for (int i = 0; i + 1 < count; ++i) {
        FSegmentLengths[i] =
            static_cast<int>(std::hypot(double(points[i + 1].X - points[i].X), double(points[i + 1].Y - points[i].Y)));
        FPathLength += FSegmentLengths[i];
    }
    // Different whole-number points are at least 1 apart, so a zero length means all points
    // coincide.
    if (FPathLength == 0)
        return 0;
    // The product is formed in 64 bits, so a long path cannot overflow before the division.
    const int target = static_cast<int>(static_cast<int64_t>(FPathLength) * FLevelPercent / 100);
    int before = 0;
    for (int a = 0; a + 1 < count; ++a) {
        const int length = FSegmentLengths[a];
        if (before + length >= target) {
            // With segments of 30 and 50 at 50 percent, target is 40: the first is passed whole,
            // the second gives f = 10 / 50 = 0.2, and three points are returned. A zero-length
            // segment takes f = 0 to avoid dividing by zero.
            const double f = length ? double(target - before) / length : 0;
            const TPoint s = points[a], e = points[a + 1];
            FTrim[a + 1] = {static_cast<int>(std::lround(s.X + f * (e.X - s.X))),
                            static_cast<int>(std::lround(s.Y + f * (e.Y - s.Y)))};
            return a + 2;
        }
        before += length;
    }
    return count;
}

// Relies on FPreparedCount and FTrim as PrepareLinePoints left them for these same points, so Draw
// calls that first.
void CPicture::DrawLine(const TLineLook &look, TCanvas &dc, const TPoint *points, int phase) {
    int w = look.FWidth;
    double zx, zy;
    RootZoomOf(zx, zy);
    // Lines wider than one pixel get thinner below a zoom of 1 but not thicker above it: width 8
    // at zoom 0.25 becomes 2.
    if (w > 1 && std::min(zx, zy) < 1)
        w = static_cast<int>(std::lround(std::min(zx, zy) * w));
    if (FPreparedCount == 0)
        return;
    const TPoint *from = IsOpenLine() && FLevelPercent != 100 ? FTrim.data() : points;
    // Arrow bits stored with a shape that has no arrows are not drawn.
    const uint8_t flags = SupportsArrows() ? look.FFlags : look.FFlags & ~(LineStartArrow | LineEndArrow);
    DrawStyledPolyline(&dc, from, FPreparedCount, look.FColour, look.FStyle, w, flags, phase, 0);
}

void CPicture::Draw(TCanvas &dc, int mode) {
    TPictureDrawArgs args;
    args.Pass = mode;
    args.UpdateRect = InflateRect(FBounds, 4, 4);
    Draw(dc, args);
}

// Paints fill, text, bevel and line in that order, so later parts cover earlier ones. Shapes
// accepted by KeepsPicture go through the sprite instead, and the direct way serves as fallback
// when the sprite declines.
void CPicture::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    if (args.Pass == PassNormal && IntersectRect(UpdateTestBounds(), args.UpdateRect).IsEmpty())
        return;
    // Declared outside the if so that the lock lasts to the end of the method; it guards FTrim,
    // FPreparedCount, FSprite and FDrawTime. The update test above runs first, so objects outside
    // a band do not wait.
    std::unique_lock<std::mutex> turn;
    if (InBandPainting())
        turn = std::unique_lock<std::mutex>(DrawLock(this));
    const TRunFlags *run = args.RunFlags;
    if (run && run->FLiveView) {
        if (FDisplayMode == 0 || FDisplayMode == 5)
            return;
        if (FDisplayMode == 2 && !run->FBlinkPhase) {
            FDrawTime = 0;
            return;
        }
    }
    const int64_t start = DrawClock();
    CData::Draw(dc, args.Pass);
    const uint8_t groupFront = FParent ? FParent->FObjectFlag : 0;
    // An object with flag 1, or whose direct parent has it, is left out of the normal pass and
    // drawn in the front pass. A parent flag other than 0 and 1 lets the object through in both.
    const bool layered = (args.Pass == PassFront && !(groupFront != 0 || FObjectFlag == 1)) ||
                         (args.Pass == PassNormal && (FObjectFlag == 1 || groupFront == 1));
    if (layered) {
        FDrawTime = 0;
        return;
    }
    const int n = std::min<int>(FDevicePointCount, static_cast<int>(FDeviceOutline.size()));
    const CPicture *fillOwner = FillOwner();
    const TColor fillColour = fillOwner->GetFillColor(0);
    const TLineLook &look = LineOwner()->FLineLook;
    const bool lined = look.FStyle != 0 && n > 0;
    const auto drawLine = [&](TCanvas &c) {
        const int phase = look.FFlow && run ? run->FLineStream : 0;
        BeforeLine(c);
        FPreparedCount = PrepareLinePoints(FDeviceOutline.data(), n);
        DrawLine(look, c, FDeviceOutline.data(), phase);
        AfterLine();
        AfterLineRestore(c);
    };
    QPainter *painter = dc.Painter();
    if (painter && KeepsPicture(fillOwner, look, args.RunFlags, n)) {
        // Describes the kept picture: outline points and the two colours, with -1 for a part that
        // is not drawn.
        const TSpriteLook kept{FDeviceOutline.data(), n, fillColour >= 0 ? fillColour : -1,
                               lined ? ColorToRGB(look.FColour) : -1};
        const auto paint = [&](TCanvas &c) {
            if (fillColour >= 0)
                DrawFill(c, fillOwner->FFill, args);
            if (lined)
                drawLine(c);
        };
        // Passed by reference: a copy of the captures would be allocated for every drawing.
        if (FSprite.Get().Draw(*painter, kept, std::cref(paint))) {
            // The selection marks are drawn after the sprite and not inside paint, so they do not
            // become part of the kept picture.
            if (lined && args.Pass != PassFront && FMarkerState == 1)
                DrawSelection(dc, 0, 0);
            FDrawTime = DrawClock() - start;
            return;
        }
    }
    if (fillColour >= 0)
        DrawFill(dc, fillOwner->FFill, args);
    if (HasText())
        DrawObjectText(dc, args);
    if (HasBorder()) {
        const bool inverted = run && run->FLiveView && FDisplayMode == 4;
        // When DrawBevel returns true the drawing ends here, without line and selection marks.
        if (DrawBevel(GetBorderStyle(), fillColour, inverted, n, FDeviceOutline.data(), dc)) {
            FDrawTime = DrawClock() - start;
            return;
        }
    }
    if (lined) {
        drawLine(dc);
        if (args.Pass != PassFront && FMarkerState == 1)
            DrawSelection(dc, 0, 0);
    }
    FDrawTime = DrawClock() - start;
}

// The sprite is told just the outline and two colours, so a look that depends on more, such as a
// pattern, a level or a line width, has to be refused here.
bool CPicture::KeepsPicture(const CPicture *fillOwner, const TLineLook &look, const TRunFlags *runFlags, int count) {
    // Only the shapes drawn by the base alone: an outline, a solid fill and a thin solid line.
    const std::type_info &type = typeid(*this);
    // Exact types are compared because a derived class could override the drawing hooks.
    if (type != typeid(CPolygon) && type != typeid(CCircle) && type != typeid(CBow) && type != typeid(CFan) &&
        type != typeid(CArch))
        return false;
    if (count < 1 || HasText() || HasBorder() || IsOpenLine())
        return false;
    const bool filled = fillOwner->GetFillColor(0) >= 0;
    if (filled && (fillOwner->FFill.FKind != FillKindSolid || ClipsToLevel(runFlags)))
        return false;
    const bool lined = look.FStyle != 0;
    if (lined && (look.FStyle != 1 || look.FWidth > 1 || look.FFlags != 0))
        return false;
    return filled || lined;
}

void CPicture::DrawOutline(TCanvas &dc, int mode, int dx, int dy, const std::array<double, 4> &m,
                           std::vector<uint32_t> *segments) {
    const int n = std::min<int>(FDevicePointCount, static_cast<int>(FDeviceOutline.size()));
    if (n < 1)
        return;
    // A copy, since modes 2 and 3 move the points in place; outline views this copy and so sees
    // the moved points.
    std::vector<TPoint> pts(FDeviceOutline.begin(), FDeviceOutline.begin() + n);
    const std::span<const TPoint> outline(pts.data(), pts.size());
    switch (mode) {
    case -1:
        if (GetFillColor(0) == -1)
            dc.Polyline(outline);
        else
            dc.Polygon(outline);
        break;
    case 1:
        dc.Pen.Style = psSolid;
        dc.Pen.Color = clBlack;
        dc.Pen.Width = FLineLook.FWidth >= 2 ? FLineLook.FWidth : 1;
        // Filled and text objects are painted solid so that their inside counts as a hit; the
        // others leave just their line.
        if (GetFillKind() > 0 || HasText()) {
            dc.Brush.Style = bsSolid;
            dc.Brush.Color = clBlack;
            dc.Polygon(outline);
        } else {
            dc.Polyline(outline);
        }
        break;
    case 2:
        for (TPoint &p : pts) {
            const double x = p.X - dx, y = p.Y - dy;
            // The matrix works around the pivot (dx, dy): with m = {0, -1, 1, 0} and pivot
            // (100,100), the point (110,100) goes to (100,110).
            p = {static_cast<int>(x * m[0] + y * m[1]) + dx, static_cast<int>(y * m[3] + x * m[2]) + dy};
        }
        dc.Polyline(outline);
        break;
    case 3:
        for (TPoint &p : pts)
            p = {p.X + dx, p.Y + dy};
        if (QPainter *q = dc.Painter()) {
            q->save();
            q->setPen(ToQColor(dc.Pen.Color));
            q->setBrush(QBrush(Qt::black, Qt::Dense4Pattern));
            q->drawPolygon(ToPolygon(pts.data(), n), Qt::OddEvenFill);
            q->restore();
        }
        break;
    default:
        dc.Polyline(outline);
        break;
    }
    // Segments come from the stored outline, not the moved copy, whatever the mode. Both ends of a
    // segment are written, x in the high 16 bits and y in the low, so (5,7) becomes 0x00050007 and
    // inner points appear twice.
    if (segments && n >= 2)
        for (int i = 0; i + 1 < n; ++i)
            for (const TPoint &p : {FDeviceOutline[i], FDeviceOutline[i + 1]})
                segments->push_back(static_cast<uint32_t>(p.X) << 16 | (static_cast<uint32_t>(p.Y) & 0xFFFF));
}

// Mode 1 uses neither offset nor matrix, so the zeros and the identity are mere fillers.
void CPicture::DrawForHitTest(TCanvas &dc, int, int, int) {
    DrawOutline(dc, 1, 0, 0, {1, 0, 0, 1}, nullptr);
}
