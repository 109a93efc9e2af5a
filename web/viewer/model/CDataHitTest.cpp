// Hit testing of screen objects: by their bounding rectangle, and by the pixels the object
// leaves black when it draws itself for the test.
#include "web/viewer/model/CData.h"

#include "platform/ui/Canvas.h"

int CData::HitTestRect(const TRect &rect, int flags) {
    if (flags & HitCheckMode) {
        if (FDisplayMode == 0 || FDisplayMode == 5 || (FDisplayMode == 2 && !(flags & HitBlinkOn)))
            return 0;
    }
    TRect bounds{std::min(FBounds.Left, FBounds.Right), std::min(FBounds.Top, FBounds.Bottom),
                 std::max(FBounds.Left, FBounds.Right), std::max(FBounds.Top, FBounds.Bottom)};
    bounds = InflateRect(bounds, 1, 1);
    return IntersectRect(bounds, rect).IsEmpty() ? 0 : FHitValue;
}

CData *CData::HitTestByPixel(TCanvas &dc, int x, int y, CData **out) {
    DrawForHitTest(dc, x, y, 0);
    bool hit = false;
    for (int dy = -1; dy <= 1 && !hit; ++dy)
        for (int dx = -1; dx <= 1 && !hit; ++dx)
            hit = dc.Pixel(x + dx, y + dy) == 0;
    if (!hit)
        return nullptr;
    if (out)
        *out = GetActionFlags() == 3 || FDisplayMode == 0 || FDisplayMode == 5 ? nullptr : this;
    return this;
}

CData *CData::HitTestPixelAt(TCanvas &dc, int x, int y, CData *other) {
    DrawForHitTest(dc, x, y, 0);
    return dc.Pixel(x, y) == 0 ? this : other;
}
