// UpdateRegion: the screen areas to repaint after an update cycle, as a union and a short list of
// rectangles; a list that would outgrow its capacity is dropped (count -1) and only the union
// stays valid.
#pragma once

#include "platform/ui/Types.h"

#include <vector>

class UpdateRegion {
public:
    explicit UpdateRegion(int capacity) : FCapacity(capacity) {}

    void AddRect(const TRect &r);

    const TRect &Union() const { return FUnion; }
    // -1 after an overflow.
    int Count() const { return FCount; }
    const std::vector<TRect> &Rects() const { return FRects; }

private:
    TRect FUnion;
    std::vector<TRect> FRects;
    int FCount = 0;
    int FCapacity;
};
