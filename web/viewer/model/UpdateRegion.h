// UpdateRegion: the screen areas to repaint after an update cycle, as a union and a short list of
// rectangles; a list that would outgrow its capacity is dropped (count -1) and only the union
// stays valid. A log keeps every rectangle as it was added, to be added to a region later in the
// same order (an update done in parts gives the region of the update done at once).
#pragma once

#include "platform/ui/Types.h"

#include <vector>

class UpdateRegion {
public:
    explicit UpdateRegion(int capacity) : FCapacity(capacity) {}
    static UpdateRegion Log() {
        UpdateRegion log(0);
        log.FLog = true;
        return log;
    }

    void AddRect(const TRect &r);
    // Adds the rectangles of a log, in the order they were added to it.
    void AddLogged(const UpdateRegion &log);

    const TRect &Union() const { return FUnion; }
    // -1 after an overflow.
    int Count() const { return FCount; }
    const std::vector<TRect> &Rects() const { return FRects; }

private:
    TRect FUnion;
    std::vector<TRect> FRects;
    int FCount = 0;
    int FCapacity;
    bool FLog = false;
};
