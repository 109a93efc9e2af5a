// UpdateRegion: the screen areas to repaint after an update cycle, as a union and a short list of
// rectangles. Rectangles beyond the list's capacity wait until the list is read: then, if all of
// them cover half their union's box or more, the box alone stands for them (it paints faster than
// they would one by one); otherwise each is merged into the listed one whose box grows least, or,
// when more wait than the list holds, those in each tile of the box give way to their own box: the
// list stays a region of at most that many rectangles. A log keeps every rectangle as it was
// added, to be added to a region later in the same order (an update done in parts gives the
// region of the update done at once).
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
    int Count() const { return static_cast<int>(Rects().size()); }
    const std::vector<TRect> &Rects() const;

private:
    void Settle() const;
    void Merge(const TRect &r) const;
    void Tile() const;

    TRect FUnion;
    mutable std::vector<TRect> FRects;
    mutable std::vector<TRect> FWaiting; // added beyond the capacity, not yet merged
    int FCapacity;
    bool FLog = false;
};
