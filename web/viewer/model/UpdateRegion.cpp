// Collecting repaint rectangles: nested rectangles are merged, disjoint ones listed; beyond the
// capacity the cheapest merges keep the repainted area small.
#include "web/viewer/model/UpdateRegion.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Cells across the union's box when the waiting rectangles' cover is measured.
constexpr int CoverCells = 256;

bool Inside(const TRect &inner, const TRect &outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

bool SameRect(const TRect &a, const TRect &b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

TRect BoundingBox(const TRect &a, const TRect &b) {
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

int64_t Area(const TRect &r) {
    return static_cast<int64_t>(r.Right - r.Left) * (r.Bottom - r.Top);
}

// Whether the rectangles cover half the box or more, counted on a grid of cells over the box:
// a cell is covered when a rectangle holds its centre.
bool CoverHalf(const TRect &box, const std::vector<TRect> &a, const std::vector<TRect> &b) {
    const int64_t w = box.Right - box.Left, h = box.Bottom - box.Top;
    if (w <= 0 || h <= 0)
        return false;
    const int64_t cell = std::max<int64_t>(1, (std::max(w, h) + CoverCells - 1) / CoverCells);
    const int64_t columns = (w + cell - 1) / cell, rows = (h + cell - 1) / cell;
    std::vector<uint8_t> covered(static_cast<size_t>(columns * rows));
    // The cells whose centres box.Left + k * cell + cell / 2 lie in [from, to).
    const auto cells = [cell](int64_t from, int64_t to, int64_t origin, int64_t count) {
        const int64_t half = cell / 2;
        const int64_t first = std::max<int64_t>(0, (from - origin - half + cell - 1) / cell);
        const int64_t end = std::min<int64_t>(count, (to - origin - half + cell - 1) / cell);
        return std::pair{first, end};
    };
    int64_t marked = 0;
    for (const std::vector<TRect> *list : {&a, &b})
        for (const TRect &r : *list) {
            const auto [x0, x1] = cells(r.Left, r.Right, box.Left, columns);
            const auto [y0, y1] = cells(r.Top, r.Bottom, box.Top, rows);
            for (int64_t y = y0; y < y1; ++y)
                for (int64_t x = x0; x < x1; ++x) {
                    uint8_t &c = covered[static_cast<size_t>(y * columns + x)];
                    marked += c == 0;
                    c = 1;
                }
        }
    return marked * 2 >= columns * rows;
}

} // namespace

void UpdateRegion::AddRect(const TRect &r) {
    if (FLog) {
        // The same rectangle again changes no region.
        if (FRects.empty() || !SameRect(FRects.back(), r))
            FRects.push_back(r);
        return;
    }
    if (FRects.empty()) {
        FUnion = r;
        FRects.assign(1, r);
        return;
    }
    FUnion = BoundingBox(FUnion, r);
    if (!FWaiting.empty()) {
        FWaiting.push_back(r);
        return;
    }
    for (TRect &stored : FRects) {
        if (Inside(r, stored))
            return;
        if (Inside(stored, r)) {
            stored = r;
            return;
        }
    }
    if (Count() < FCapacity)
        FRects.push_back(r);
    else
        FWaiting.push_back(r);
}

const std::vector<TRect> &UpdateRegion::Rects() const {
    if (!FWaiting.empty())
        Settle();
    return FRects;
}

void UpdateRegion::Settle() const {
    if (CoverHalf(FUnion, FRects, FWaiting))
        FRects.assign(1, FUnion);
    else if (FWaiting.size() > static_cast<size_t>(FCapacity))
        Tile();
    else
        for (const TRect &r : FWaiting)
            Merge(r);
    FWaiting.clear();
}

// Into the listed rectangle whose box with r adds the least area beyond the two (one holding r
// first, then overlapping ones); the box then takes in the listed rectangles it covers.
void UpdateRegion::Merge(const TRect &r) const {
    size_t best = 0;
    int64_t least = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < FRects.size(); ++i)
        if (const int64_t added = Area(BoundingBox(FRects[i], r)) - Area(FRects[i]) - Area(r); added < least) {
            least = added;
            best = i;
        }
    const TRect box = BoundingBox(FRects[best], r);
    if (box == FRects[best])
        return;
    FRects[best] = box;
    size_t kept = 0;
    for (size_t i = 0; i < FRects.size(); ++i)
        if (i == best || !Inside(FRects[i], box))
            FRects[kept++] = FRects[i];
    FRects.resize(kept);
}

// More rectangles wait than the list holds, and merging each would cost more than it saves: the
// union's box is cut into as many tiles as the capacity allows, and the rectangles whose centres
// fall in a tile give way to their box.
void UpdateRegion::Tile() const {
    int across = 1;
    while ((across + 1) * (across + 1) <= FCapacity)
        ++across;
    const int64_t w = std::max(1, FUnion.Right - FUnion.Left), h = std::max(1, FUnion.Bottom - FUnion.Top);
    std::vector<TRect> tiles(static_cast<size_t>(across * across));
    std::vector<uint8_t> used(tiles.size());
    for (const std::vector<TRect> *list : {&FRects, &FWaiting})
        for (const TRect &r : *list) {
            const int64_t cx = (static_cast<int64_t>(r.Left) + r.Right) / 2 - FUnion.Left;
            const int64_t cy = (static_cast<int64_t>(r.Top) + r.Bottom) / 2 - FUnion.Top;
            const int64_t x = std::clamp<int64_t>(cx * across / w, 0, across - 1);
            const int64_t y = std::clamp<int64_t>(cy * across / h, 0, across - 1);
            const size_t k = static_cast<size_t>(y * across + x);
            tiles[k] = used[k] ? BoundingBox(tiles[k], r) : r;
            used[k] = 1;
        }
    FRects.clear();
    for (size_t k = 0; k < tiles.size(); ++k)
        if (used[k])
            FRects.push_back(tiles[k]);
}

void UpdateRegion::AddLogged(const UpdateRegion &log) {
    for (const TRect &r : log.FRects)
        AddRect(r);
}
