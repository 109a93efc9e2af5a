// The count and bytes of the trend definitions under the document root, for the bound on trend
// uploads. A walk of the root, a worker's job since it may take seconds, sets them at start and
// again once a minute has passed since the last; each stored upload adds to them in between, so
// that a save neither walks the root nor waits for a walk on the loop thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class TTrendDefinitionTally {
public:
    struct TCount {
        std::size_t Count = 0, Bytes = 0;
    };
    static constexpr int64_t RecountAfterMs = 60000;

    // True, and the walk marked begun, when no walk runs and none began within RecountAfterMs
    // before nowMs.
    bool BeginRecount(int64_t nowMs);
    // Walks root (links not followed) and takes what it found, plus what was stored meanwhile.
    void Recount(const std::string &root);
    // The tally; false before the first walk has ended.
    bool Current(TCount &count) const;
    // Waits for the end of the first walk; false when stopping() turns true first.
    bool WaitCounted(const std::function<bool()> &stopping) const;
    // An upload stored size bytes, over replaced bytes when it replaced a definition.
    void NoteStored(bool replacing, std::size_t replaced, std::size_t size);
    // Held by a save from its check to its note, so that two saves never take the same room.
    std::mutex &SaveLock() { return FSaveLock; }
    // The walks begun so far.
    int Walks() const;

private:
    mutable std::mutex FLock;
    mutable std::condition_variable FCounted;
    bool FKnown = false, FWalking = false;
    int FWalks = 0;
    int64_t FLastWalkMs = 0;
    long long FCount = 0, FBytes = 0;
    // Stored while a walk runs, which may not have seen them: added to its result, so that the
    // bound errs on the side of refusing until the next walk.
    long long FCountDuringWalk = 0, FBytesDuringWalk = 0;
    std::mutex FSaveLock;
};
