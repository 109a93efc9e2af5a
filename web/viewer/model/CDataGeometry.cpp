// Geometry of a screen object: composing the world transform with the parent's, mapping between
// local sixteenths and device pixels, bounding rectangle and handles, and the moves, resizes,
// rotations and flips of editing and dragging.
#include "web/viewer/model/CData.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds 0.5 and truncates toward zero, as the world composition and the inverse mapping round.
int RoundUp(double v) {
    // The half is added before the cut, so only values from zero up go to nearest: 2.6 gives 3,
    // but -2.6 becomes -2.1 and gives -2. RoundNearest serves where both signs must behave alike.
    return TruncCoordinate(v + 0.5);
}

// To nearest, halves away from zero.
int RoundNearest(double v) {
    return TruncCoordinate(v >= 0 ? v + 0.5 : v - 0.5);
}

TRect UnionRects(const TRect &a, const TRect &b) {
    // An empty rectangle adds nothing, so an area that starts out empty takes the first bounds
    // unchanged and is not stretched to the origin.
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

} // namespace

// Multiplies the parent's world matrix by the local one and carries the local offset through the
// parent. With a parent at X 100 and A 2, B 0, a local X of 10 gives 120. The parent's FWorld must
// already be current, so groups are composed from the outside inward.
void CData::ComposeWorld() {
    // Kept aside because the assignment of FLocal below would overwrite the world corners with
    // local ones.
    const GeometryBlock corners = FWorld;
    if (!FParent) {
        FWorld = FLocal;
    } else {
        const GeometryBlock &p = FParent->FWorld;
        FWorld.X = RoundUp(p.X + FLocal.X * p.A + FLocal.Y * p.B);
        FWorld.Y = RoundUp(p.Y + FLocal.X * p.C + FLocal.Y * p.D);
        FWorld.Width = FLocal.Width;
        FWorld.Height = FLocal.Height;
        FWorld.A = p.A * FLocal.A + p.B * FLocal.C;
        FWorld.B = p.A * FLocal.B + p.B * FLocal.D;
        FWorld.C = p.C * FLocal.A + p.D * FLocal.C;
        FWorld.D = p.C * FLocal.B + p.D * FLocal.D;
    }
    // The world corners are the device points of the last mapping, not part of the composition.
    FWorld.Corners = corners.Corners;
}

// Applies the world matrix and then the offset, giving sixteenths, or pixels when toPixels is set.
// With A 2, B 0 and X 100, a local x of 10 lands on 120.
void CData::MapToDevice(int count, const TPoint *local, TPoint *device, bool toPixels) const {
    const GeometryBlock &w = FWorld;
    for (int i = 0; i < count; ++i) {
        const double x = local[i].X, y = local[i].Y;
        // Truncated like an assignment of the double to the integer point.
        int X = TruncCoordinate(w.A * x + w.B * y + w.X);
        int Y = TruncCoordinate(w.C * x + w.D * y + w.Y);
        if (toPixels) {
            X = ToPixels(X);
            Y = ToPixels(Y);
        }
        device[i] = {X, Y};
    }
}

void CData::MapFromDevice(int count, const TPoint *device, TPoint *local) const {
    const GeometryBlock &w = FWorld;
    double det = w.A * w.D - w.B * w.C;
    // A singular matrix has no inverse; dividing by 1 keeps the results finite, though they no
    // longer undo MapToDevice.
    if (det == 0)
        det = 1;
    for (int i = 0; i < count; ++i) {
        // Both coordinates are copied before the result is stored, so device and local may be the
        // same array. RotateByDrag relies on this.
        double X = device[i].X, Y = device[i].Y;
        if (FParent) {
            X -= w.X;
            Y -= w.Y;
        }
        local[i] = {RoundUp((w.D * X - w.B * Y) / det), RoundUp((-w.C * X + w.A * Y) / det)};
    }
}

void CData::CalcBoundingRect() {
    // Starts inside out so that the first corner replaces all four sides, as long as the pixels
    // lie in the 16-bit range.
    TRect r{32767, 32767, -32768, -32768};
    for (const TPoint &c : FWorld.Corners) {
        const int x = ToPixels(c.X), y = ToPixels(c.Y);
        r.Left = std::min(r.Left, x);
        r.Right = std::max(r.Right, x);
        r.Top = std::min(r.Top, y);
        r.Bottom = std::max(r.Bottom, y);
    }
    // A flat object, such as a horizontal line, still gets one pixel of extent before the margin
    // is added.
    if (r.Left == r.Right)
        ++r.Right;
    if (r.Top == r.Bottom)
        ++r.Bottom;
    const int margin = GetMargin();
    FBounds = InflateRect(r, margin, margin);
}

// Handles 0 to 3 are the corners; 4 to 7 are the middles of the sides, 4 lying between corners 0
// and 1, and 7 between 3 and 0. ResizeByHandle depends on this numbering. The world corners must
// be mapped first.
void CData::CalcHandles() {
    for (int i = 0; i < 4; ++i)
        FHandles[i] = {ToPixels(FWorld.Corners[i].X), ToPixels(FWorld.Corners[i].Y)};
    for (int i = 0; i < 4; ++i) {
        const TPoint p = FHandles[i], q = FHandles[(i + 1) % 4];
        FHandles[4 + i] = {p.X + (q.X - p.X) / 2, p.Y + (q.Y - p.Y) / 2};
    }
}

// Puts the points in order and widens a zero extent by one unit: (5,9) and (5,3) give X 5 to 6 and
// Y 3 to 9. The world corners follow through the current FWorld matrix, but bounds and handles are
// not recalculated here.
void CData::SetCornersFromPoints(TPoint p1, TPoint p2) {
    if (p1.X > p2.X)
        std::swap(p1.X, p2.X);
    else if (p1.X == p2.X)
        ++p2.X;
    if (p1.Y > p2.Y)
        std::swap(p1.Y, p2.Y);
    else if (p1.Y == p2.Y)
        ++p2.Y;
    FLocal.Corners = {TPoint{p1.X, p1.Y}, TPoint{p2.X, p1.Y}, TPoint{p2.X, p2.Y}, TPoint{p1.X, p2.Y}};
    MapToDevice(4, FLocal.Corners.data(), FWorld.Corners.data(), false);
}

void CData::InvertTransform(GeometryBlock &out, const GeometryBlock &block) {
    // The copy carries width, height and corners over unchanged. out must be a different object
    // from block, because block is still read after the first elements of out are written.
    out = block;
    double det = block.A * block.D - block.C * block.B;
    if (det == 0)
        det = 1; // a singular block still inverts, as the device mapping treats it
    out.A = block.D / det;
    out.B = -block.B / det;
    out.C = -block.C / det;
    out.D = block.A / det;
    // The offset is turned back through the inverted matrix, so out.A to out.D must be set first.
    // A scale of 2 with X 100 inverts to a scale of 0.5 with X -50.
    out.X = TruncCoordinate(-(block.X * out.A + block.Y * out.B));
    out.Y = TruncCoordinate(-(block.X * out.C + block.Y * out.D));
}

// Grows both areas and never resets them, so one pair can gather several objects. FBounds must
// already be recalculated, and oldBounds saved before the change.
void CData::ReportAreas(const TRect &oldBounds, TRect &oldArea, TRect &newArea) {
    oldArea = UnionRects(oldArea, oldBounds);
    newArea = UnionRects(newArea, FBounds);
}

// A displacement in device sixteenths as a displacement in the parent's local coordinates.
static TPoint ToParentDisplacement(const CData *parent, int dx, int dy) {
    if (!parent)
        return {dx, dy};
    // Only the matrix is inverted, since a displacement has no origin. Under a parent scaled by 2,
    // 16 device units become 8 local ones, and 3 and -3 become 2 and -2.
    const GeometryBlock &w = parent->FWorld;
    double det = w.A * w.D - w.B * w.C;
    if (det == 0)
        det = 1;
    return {RoundNearest((w.D * dx - w.B * dy) / det), RoundNearest((-w.C * dx + w.A * dy) / det)};
}

void CData::MoveBy(int dx, int dy, TRect &oldArea, TRect &newArea) {
    const TRect oldBounds = FBounds;
    const TPoint d = ToParentDisplacement(FParent, dx, dy);
    FLocal.X += d.X;
    FLocal.Y += d.Y;
    RecalcGeometry();
    ChildChanged();
    ReportAreas(oldBounds, oldArea, newArea);
}

// Takes an absolute position in the parent's coordinates; unlike MoveBy it neither calls
// ChildChanged nor reports areas.
void CData::SetPosition(int x, int y) {
    FLocal.X = x;
    FLocal.Y = y;
    RecalcGeometry();
}

void CData::MoveKeepingDynamics(int dx, int dy, int &oldX, int &oldY) {
    oldX = FLocal.X;
    oldY = FLocal.Y;
    const TPoint d = ToParentDisplacement(FParent, dx, dy);
    FLocal.X += d.X;
    FLocal.Y += d.Y;
    // Both axes are passed as changed so that their offsets are computed from the records' current
    // inputs instead of being taken from the stored ones.
    if (HasMoveX() || HasMoveY())
        ApplyMove(FMoveX ? FMoveX->FCurrentInput : 0, FMoveY ? FMoveY->FCurrentInput : 0, true, true);
    RecalcGeometry();
    ChildChanged();
}

void CData::ApplyMove(double x, double y, bool xChanged, bool yChanged) {
    const auto axis = [](const MoveRecord *r, double value, bool changed, double &current) -> double {
        if (!r || !r->FEnabled)
            return 0;
        // A range of zero width cannot be interpolated and yields the start offset.
        double offset = r->FStartOffset;
        const double span = r->FMaximum - r->FMinimum;
        if (span != 0) {
            // The input is held within the range, then scaled linearly. With a range of 0 to 100
            // and offsets 0 to 50, an input of 25 gives 12.5, which is added below as 200
            // sixteenths.
            const double in = value > r->FMaximum ? span : value >= r->FMinimum ? value - r->FMinimum : 0;
            offset = r->FStartOffset + in * (r->FEndOffset - r->FStartOffset) / span;
        }
        // An unchanged axis ignores its new value and returns the offset stored by the last
        // change.
        if (changed)
            current = offset;
        return current;
    };
    const bool moveX = HasMoveX(), moveY = HasMoveY();
    const double ox = axis(FMoveX.get(), x, xChanged, FCurrentMoveX);
    const double oy = axis(FMoveY.get(), y, yChanged, FCurrentMoveY);
    if (moveX)
        FLocal.X += static_cast<int>(ox * 16);
    if (moveY)
        FLocal.Y += static_cast<int>(oy * 16);
    FMoveBase = FLocal;
}

void CData::ResizeByHandle(TPoint anchor, TPoint oldHandle, TPoint newHandle, TRect &oldArea, TRect &newArea,
                           int handleKind) {
    const TRect oldBounds = FBounds;
    // The handle points arrive in pixels and MapFromDevice expects sixteenths.
    TPoint device[3] = {
        {anchor.X * 16, anchor.Y * 16}, {oldHandle.X * 16, oldHandle.Y * 16}, {newHandle.X * 16, newHandle.Y * 16}};
    TPoint local[3];
    MapFromDevice(3, device, local);
    const TPoint a = local[0], n = local[2];
    TPoint o = local[1];
    // Keeps the divisors below from being zero when the old handle is level with the anchor.
    if (o.X == a.X)
        ++o.X;
    if (o.Y == a.Y)
        ++o.Y;
    // The scale is the ratio of distances from the anchor: anchor 0, old handle 100 and new handle
    // 150 give 1.5.
    double sx = double(n.X - a.X) / (o.X - a.X);
    double sy = double(n.Y - a.Y) / (o.Y - a.Y);
    // Handles 4 and 6 sit in the middle of the sides that run along local x, so they change only
    // the height; 5 and 7 change only the width.
    if (handleKind == 4 || handleKind == 6)
        sx = 1;
    if (handleKind == 5 || handleKind == 7)
        sy = 1;
    GeometryBlock &l = FLocal;
    // The anchor's place in the parent before and after scaling the matrix columns.
    const double beforeX = l.A * a.X + l.B * a.Y, beforeY = l.C * a.X + l.D * a.Y;
    l.A *= sx;
    l.C *= sx;
    l.B *= sy;
    l.D *= sy;
    // Moves the offset by what the scaling shifted the anchor, so the anchor stays put. With A 1,
    // an anchor at x 100 and sx 2, it goes from 100 to 200 and X drops by 100.
    l.X += RoundNearest(beforeX - (l.A * a.X + l.B * a.Y));
    l.Y += RoundNearest(beforeY - (l.C * a.X + l.D * a.Y));
    RecalcGeometry();
    ChildChanged();
    ReportAreas(oldBounds, oldArea, newArea);
}

// Multiplies the local matrix from the left by m, read as rows m[0], m[1] and m[2], m[3]. A
// singular product returns 0 before anything is changed.
int CData::ApplyMatrix(const std::array<double, 4> &m, TPoint pivot) {
    GeometryBlock &l = FLocal;
    const double a = l.A * m[0] + l.C * m[1];
    const double b = l.B * m[0] + l.D * m[1];
    const double c = l.A * m[2] + l.C * m[3];
    const double d = l.B * m[2] + l.D * m[3];
    if (a * d - b * c == 0)
        return 0;
    TPoint tu;
    MapFromDevice(1, &pivot, &tu);
    const double t = tu.X, u = tu.Y;
    // Keeps the pivot in place and needs the old matrix, so it comes before the assignments below.
    // Doubling x on an identity matrix with the pivot at 10 moves X by -10.
    l.X = static_cast<int>(l.X + ((1 - m[0]) * l.A - m[1] * l.C) * t + ((1 - m[0]) * l.B - m[1] * l.D) * u);
    l.Y = static_cast<int>(l.Y + ((1 - m[3]) * l.C - m[2] * l.A) * t + ((1 - m[3]) * l.D - m[2] * l.B) * u);
    l.A = a;
    l.B = b;
    l.C = c;
    l.D = d;
    RecalcGeometry();
    return 1;
}

// The centre is in the parent's coordinates, like FLocal.X and Y, and the angle is in radians. A
// quarter turn takes (1,0) to (0,-1).
void CData::RotateAbout(int x, int y, double angle) {
    const double cs = std::cos(angle), sn = std::sin(angle);
    GeometryBlock &l = FLocal;
    const double a = l.A * cs + l.C * sn, b = l.B * cs + l.D * sn;
    const double c = -l.A * sn + l.C * cs, d = -l.B * sn + l.D * cs;
    const double rx = l.X - x, ry = l.Y - y;
    l.X = x + static_cast<int>(rx * cs + ry * sn);
    l.Y = y + static_cast<int>(-rx * sn + ry * cs);
    l.A = a;
    l.B = b;
    l.C = c;
    l.D = d;
    RecalcGeometry();
}

double CData::RotateByDrag(TPoint centre, TPoint start, TPoint end, TRect &oldArea, TRect &newArea) {
    if (FParent && FParent->IsLocked() && (FParent->FParent || IsLocked()))
        return 0;
    const TRect oldBounds = FBounds;
    TPoint points[3] = {centre, start, end};
    if (FParent)
        FParent->MapFromDevice(3, points, points);
    // X is passed first, so angles are measured from the Y axis, which gives the sign RotateAbout
    // expects: dragging from (0,1) to (1,0) about the origin is plus a quarter turn.
    const double angle = std::atan2(points[2].X - points[0].X, points[2].Y - points[0].Y) -
                         std::atan2(points[1].X - points[0].X, points[1].Y - points[0].Y);
    RotateAbout(points[0].X, points[0].Y, angle);
    ChildChanged();
    ReportAreas(oldBounds, oldArea, newArea);
    return angle;
}

void CData::RotateOrFlip(int kind) {
    GeometryBlock &l = FLocal;
    // Corners 0 and 2 are opposite, so their mean is the local centre; its place in the parent is
    // saved to be restored after the matrix changes.
    const double cx = (l.Corners[0].X + l.Corners[2].X) / 2.0, cy = (l.Corners[0].Y + l.Corners[2].Y) / 2.0;
    const double px = l.X + l.A * cx + l.B * cy, py = l.Y + l.C * cx + l.D * cy;
    const double a = l.A, b = l.B, c = l.C, d = l.D;
    // Kinds 1, 2 and 3 are one, two and three quarter turns, 1 taking (1,0) to (0,1). Kinds -1 and
    // -2 mirror along the parent's y and x axes. Another kind leaves the object untouched.
    switch (kind) {
    case 1:
        l.A = -c, l.B = -d, l.C = a, l.D = b;
        break;
    case 2:
        l.A = -a, l.B = -b, l.C = -c, l.D = -d;
        break;
    case 3:
        l.A = c, l.B = d, l.C = -a, l.D = -b;
        break;
    case -1:
        l.C = -c, l.D = -d;
        break;
    case -2:
        l.A = -a, l.B = -b;
        break;
    default:
        return;
    }
    l.X = RoundNearest(px - (l.A * cx + l.B * cy));
    l.Y = RoundNearest(py - (l.C * cx + l.D * cy));
    RecalcGeometry();
    ChildChanged();
}

bool CData::IsShownThroughParents() const {
    // Looks only at the enclosing groups, not at the object's own mode; without a parent the
    // answer is true.
    for (const CData *p = FParent; p; p = p->FParent)
        if (p->FDisplayMode == 0 || p->FDisplayMode == 5)
            return false;
    return true;
}

bool CData::IsEnabledThroughParents() const {
    for (const CData *p = FParent; p; p = p->FParent)
        if (p->FDisplayMode == 3)
            return false;
    return true;
}
