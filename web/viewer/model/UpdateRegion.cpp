// Collecting repaint rectangles: nested rectangles are merged, disjoint ones listed.
#include "web/viewer/model/UpdateRegion.h"

#include <algorithm>

static bool Inside(const TRect &inner, const TRect &outer) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

static bool SameRect(const TRect &a, const TRect &b) {
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

void UpdateRegion::AddRect(const TRect &r) {
    if (FLog) {
        // The same rectangle again changes no region.
        if (FRects.empty() || !SameRect(FRects.back(), r))
            FRects.push_back(r);
        return;
    }
    if (FCount == 0) {
        FUnion = r;
        FRects.assign(1, r);
        FCount = 1;
        return;
    }
    FUnion = {std::min(FUnion.Left, r.Left), std::min(FUnion.Top, r.Top), std::max(FUnion.Right, r.Right),
              std::max(FUnion.Bottom, r.Bottom)};
    if (FCount < 0)
        return;
    for (TRect &stored : FRects) {
        if (Inside(r, stored))
            return;
        if (Inside(stored, r)) {
            stored = r;
            return;
        }
    }
    if (FCount + 1 > FCapacity) {
        FCount = -1;
        FRects.clear();
        return;
    }
    FRects.push_back(r);
    ++FCount;
}

void UpdateRegion::AddLogged(const UpdateRegion &log) {
    for (const TRect &r : log.FRects)
        AddRect(r);
}
