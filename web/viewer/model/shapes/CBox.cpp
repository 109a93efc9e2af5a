// The rectangle shape: its stored outline (the current layout and the five point pairs of
// documents older than 104), the rounded outline of 41 points, and the normalising and grid
// snapping of the screen editor.
#include "web/viewer/model/shapes/CBox.h"

#include "web/viewer/model/ScreenArchive.h"

#include <algorithm>
#include <cmath>

// Keeps a rectangle as explicit unit points plus two opposite corners, and derives the device
// points from them. The unit list stays empty until a document is loaded or an outline is built,
// while the device list exists from construction; both are sized through one shared capacity that
// only grows. Rounding rebuilds the points from the corners, whereas normalising goes the other
// way and derives points and corners from the handles. Moving a plain box ends with that
// normalising step.
static CObject *CreateBox() {
    return new CBox;
}

const CRuntimeClass CBox::classCBox = {"CBox", 100, &CPicture::classCPicture, CreateBox};

CBox::CBox() {
    FOutlineCapacity = PlainPoints;
    FDeviceOutline.assign(PlainPoints, TPoint{});
}

// Must run before anything is written by index. An empty unit list is left empty, since emptiness
// marks an outline not built yet.
void CBox::EnsureCapacity(int count) {
    if (count <= FOutlineCapacity)
        return;
    FOutlineCapacity = count;
    FDeviceOutline.resize(static_cast<size_t>(count));
    if (!FUnitOutline.empty())
        FUnitOutline.resize(static_cast<size_t>(count));
}

void CBox::Serialize(CScreenArchive &ar) {
    CPicture::Serialize(ar);
    if (ar.IsStoring()) {
        // Bounded by the points really present and never negative, so the count written always
        // matches the points that follow; spare capacity is not stored.
        const int count = std::min<int>(std::max(FOutlineCount, 0), static_cast<int>(FUnitOutline.size()));
        ar.WriteInt32(count);
        ar.WritePoint(FCornerA);
        ar.WritePoint(FCornerB);
        ar.WriteInt32(FRoundingX);
        ar.WriteInt32(FRoundingY);
        for (int i = 0; i < count; ++i)
            ar.WritePoint(FUnitOutline[static_cast<size_t>(i)]);
        return;
    }
    if (ar.VersionBelow(104)) {
        std::vector<TPoint> points;
        for (int i = 0; i < PlainPoints; ++i) {
            points.push_back(ar.ReadPoint());
            ar.ReadPoint(); // a second point the old layout carried along
        }
        EnsureCapacity(PlainPoints);
        FUnitOutline = points;
        FUnitOutline.resize(static_cast<size_t>(FOutlineCapacity));
        FOutlineCount = PlainPoints;
        // Points 0 and 2 lie diagonally opposite in the five-point outline.
        FCornerA = points[0];
        FCornerB = points[2];
        FRoundingX = FRoundingY = 0;
        return;
    }
    const int32_t count = ar.ReadInt32();
    FCornerA = ar.ReadPoint();
    FCornerB = ar.ReadPoint();
    FRoundingX = ar.ReadInt32();
    FRoundingY = ar.ReadInt32();
    // Read before anything is sized, so that a damaged count ends the load at the end of the
    // data rather than with a huge allocation.
    std::vector<TPoint> points;
    // A negative count reads nothing, and is stored as 0 below.
    for (int32_t i = 0; i < count; ++i)
        points.push_back(ar.ReadPoint());
    EnsureCapacity(count);
    FUnitOutline = std::move(points);
    // Pads up to the capacity, which may exceed the count if the shape held a longer outline
    // before.
    FUnitOutline.resize(static_cast<size_t>(FOutlineCapacity));
    FOutlineCount = std::max(count, 0);
}

// Stores the values only; the outline keeps its old form until BuildRoundedOutline runs.
void CBox::SetCornerRounding(int16_t x, int16_t y) {
    FRoundingX = x;
    FRoundingY = y;
}

int CBox::GetCornerRounding(int16_t &x, int16_t &y) const {
    x = static_cast<int16_t>(FRoundingX);
    y = static_cast<int16_t>(FRoundingY);
    return 1;
}

int CBox::BuildRoundedOutline(bool apply, int16_t x, int16_t y) {
    if (apply) {
        FRoundingX = x;
        FRoundingY = y;
    }
    // The corners are sorted into minimum and maximum and written back even when apply is false;
    // the radii and edge points below rely on that order.
    const TPoint a{std::min(FCornerA.X, FCornerB.X), std::min(FCornerA.Y, FCornerB.Y)};
    const TPoint b{std::max(FCornerA.X, FCornerB.X), std::max(FCornerA.Y, FCornerB.Y)};
    FCornerA = a;
    FCornerB = b;
    // One unit of rounding is 8 coordinate units, limited to half the side: rounding 10 on a width
    // of 100 gives min(80, 50) = 50. If either radius is 0, the plain outline is used.
    const int rx = std::min(static_cast<int16_t>(FRoundingX) * 8, (b.X - a.X) / 2);
    const int ry = std::min(static_cast<int16_t>(FRoundingY) * 8, (b.Y - a.Y) / 2);
    const int n = rx != 0 && ry != 0 ? RoundedPoints : PlainPoints;
    EnsureCapacity(n);
    if (FUnitOutline.empty())
        FUnitOutline.assign(static_cast<size_t>(FOutlineCapacity), TPoint{});
    std::vector<TPoint> &target = apply ? FUnitOutline : FDeviceOutline;

    if (n == PlainPoints) {
        const TPoint points[PlainPoints] = {a, {b.X, a.Y}, b, {a.X, b.Y}, a};
        std::copy(points, points + PlainPoints, target.begin());
    } else {
        // Eight steps of 0.1570796 rad and a last one of 18 degrees: corner points at 0, 9,
        // ..., 72 and 90 degrees.
        int ox[9], oy[9];
        for (int k = 1; k <= 8; ++k) {
            const double angle = k * 0.1570796;
            // Offsets from the point where the straight edge ends. With both radii 100 and k = 4,
            // about 36 degrees, ox is 59 and oy is 19. Index 0 is never filled or read.
            ox[k] = static_cast<int>(std::sin(angle) * rx + 0.5);
            oy[k] = static_cast<int>(ry - std::cos(angle) * ry + 0.5);
        }
        // Ten points per corner, running from the top edge to the right, bottom and left. Every
        // second corner counts k downwards, because its arc is passed from the upright side
        // towards the level one.
        TPoint p[40];
        p[0] = {a.X + rx, a.Y};
        p[1] = {b.X - rx, a.Y};
        for (int k = 1; k <= 8; ++k)
            p[1 + k] = {b.X - rx + ox[k], a.Y + oy[k]};
        p[10] = {b.X, a.Y + ry};
        p[11] = {b.X, b.Y - ry};
        for (int k = 8; k >= 1; --k)
            p[20 - k] = {b.X - rx + ox[k], b.Y - oy[k]};
        p[20] = {b.X - rx, b.Y};
        p[21] = {a.X + rx, b.Y};
        for (int k = 1; k <= 8; ++k)
            p[21 + k] = {a.X + rx - ox[k], b.Y - oy[k]};
        p[30] = {a.X, b.Y - ry};
        p[31] = {a.X, a.Y + ry};
        for (int k = 8; k >= 1; --k)
            p[40 - k] = {a.X + rx - ox[k], a.Y + oy[k]};
        // The stored outline begins in the middle of the upper left arc: target[0] is p[36],
        // target[4] is p[0] and target[39] is p[35]. The last point repeats the first to close the
        // ring.
        for (int i = 0; i < 40; ++i)
            target[static_cast<size_t>(i)] = p[(36 + i) % 40];
        target[40] = p[36];
    }
    if (apply) {
        // Only an applied outline is mapped and counted; otherwise the device list holds the raw
        // points and both counts stay as they were.
        MapToDevice(n, FUnitOutline.data(), FDeviceOutline.data(), true);
        FOutlineCount = n;
        FDevicePointCount = n;
    }
    return n;
}

int CBox::NormalizeToGrid(int gridX, int gridY) {
    if (FOutlineCount != PlainPoints || FRoundingX != 0 || FRoundingY != 0 ||
        FUnitOutline.size() < static_cast<size_t>(PlainPoints))
        return 0;
    // Brings the world matrix up to date before the axis test. The test maps into a local array,
    // so a refused box keeps its device points.
    ComposeWorld();
    TPoint device[PlainPoints];
    MapToDevice(PlainPoints, FUnitOutline.data(), device, false);
    const auto [minX, maxX] = std::minmax({device[0].X, device[1].X, device[2].X, device[3].X, device[4].X});
    const auto [minY, maxY] = std::minmax({device[0].Y, device[1].Y, device[2].Y, device[3].Y, device[4].Y});
    for (const TPoint &p : device)
        if ((p.X != minX && p.X != maxX) || (p.Y != minY && p.Y != maxY))
            return 0; // turned or skewed
    FLocal.A = 1;
    FLocal.B = 0;
    FLocal.C = 0;
    FLocal.D = 1;

    int largest = 0;
    const bool grid = gridX > 0 && gridY > 0;
    if (grid) {
        // Takes off the remainder of the division: 37 on a grid of 10 becomes 30 and reports 7.
        const auto snap = [&](TPoint &p) {
            const int rx = p.X % gridX, ry = p.Y % gridY;
            p.X -= rx;
            p.Y -= ry;
            largest = std::max({largest, rx, ry});
        };
        for (int i = 0; i < 4; ++i)
            snap(FHandles[static_cast<size_t>(i)]);
        if (FDeviceOutline.size() >= static_cast<size_t>(PlainPoints)) {
            for (int i = 0; i < 4; ++i)
                snap(FDeviceOutline[static_cast<size_t>(i)]);
            FDeviceOutline[4] = FDeviceOutline[0];
        }
    }
    TPoint corners[PlainPoints];
    // The handles are scaled by 16 to give the device coordinates that MapFromDevice takes.
    for (int i = 0; i < 4; ++i)
        corners[i] = {FHandles[static_cast<size_t>(i)].X * 16, FHandles[static_cast<size_t>(i)].Y * 16};
    corners[4] = corners[0];
    // The offset is cleared and the world matrix composed again before mapping back, so that the
    // box's position passes into its points. With the old matrix the points would not fit the new
    // one.
    FLocal.X = FLocal.Y = 0;
    ComposeWorld();
    MapFromDevice(PlainPoints, corners, FUnitOutline.data());
    std::copy(FUnitOutline.begin(), FUnitOutline.begin() + 4, FLocal.Corners.begin());
    if (grid)
        RecalcGeometry();
    FCornerA = FUnitOutline[0];
    FCornerB = FUnitOutline[2];
    return largest;
}

void CBox::MoveBy(int dx, int dy, TRect &oldArea, TRect &newArea, int gridX, int gridY, bool noSnap) {
    CData::MoveBy(dx, dy, oldArea, newArea);
    // Snapping applies only when the parent is the root group, that is, has no parent itself;
    // boxes in nested groups get the plain move.
    if (FOutlineCount != PlainPoints || !FParent || FParent->FParent || noSnap)
        return;
    // Snapping can shift the box beyond the areas the base computed, so both are widened by the
    // largest remainder plus 10: a remainder of 7 gives 17.
    const int widen = NormalizeToGrid(gridX, gridY) + 10;
    oldArea = InflateRect(oldArea, widen, widen);
    newArea = InflateRect(newArea, widen, widen);
}
