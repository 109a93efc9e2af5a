// The tally of trend definitions under the document root (see the header).
#include "web/server/gate/TrendDefinitionTally.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

// The ending is compared without regard to ASCII case, so "A.KDT" counts too.
bool IsTrendDefinitionName(const std::string &name) {
    return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".kdt") == 0;
}

} // namespace

bool TTrendDefinitionTally::BeginRecount(int64_t nowMs) {
    std::lock_guard<std::mutex> lock(FLock);
    // FWalks is tested because FLastWalkMs starts at 0: without it, a clock still below
    // RecountAfterMs would hold back the first walk. The minute runs from a walk's beginning, not
    // its end.
    if (FWalking || (FWalks > 0 && nowMs - FLastWalkMs < RecountAfterMs))
        return false;
    FWalking = true;
    FLastWalkMs = nowMs;
    ++FWalks;
    FCountDuringWalk = FBytesDuringWalk = 0;
    return true;
}

void TTrendDefinitionTally::Recount(const std::string &root) {
    namespace fs = std::filesystem;
    // The walk counts into locals without the lock, so uploads and readers are not held up by it.
    // An empty root counts as no definitions.
    long long count = 0, bytes = 0;
    std::error_code ec;
    if (!root.empty())
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec)) {
            std::error_code statError;
            // symlink_status looks at the entry itself, so a link to a definition is not counted.
            const fs::file_status status = it->symlink_status(statError);
            if (statError || !fs::is_regular_file(status) || !IsTrendDefinitionName(it->path().filename().string()))
                continue;
            // A file that vanished since it was listed fails here and is left out of both sums.
            const std::uintmax_t size = it->file_size(statError);
            if (!statError) {
                ++count;
                bytes += static_cast<long long>(size);
            }
        }
    std::lock_guard<std::mutex> lock(FLock);
    // What NoteStored gathered can be negative, when smaller definitions replaced larger ones,
    // hence the lower bound of 0.
    FCount = std::max(0LL, count + FCountDuringWalk);
    FBytes = std::max(0LL, bytes + FBytesDuringWalk);
    FWalking = false;
    FKnown = true;
    FCounted.notify_all();
}

bool TTrendDefinitionTally::Current(TCount &count) const {
    std::lock_guard<std::mutex> lock(FLock);
    // count is filled in either case; before the first walk ends it holds just what was stored so
    // far.
    count = {static_cast<std::size_t>(FCount), static_cast<std::size_t>(FBytes)};
    return FKnown;
}

bool TTrendDefinitionTally::WaitCounted(const std::function<bool()> &stopping) const {
    std::unique_lock<std::mutex> lock(FLock);
    while (!FKnown) {
        // Called with FLock held, so stopping() must not call back into the tally.
        if (stopping())
            return false;
        // Nothing signals FCounted when stopping() changes, so the wait wakes every 100 ms to ask
        // again.
        FCounted.wait_for(lock, std::chrono::milliseconds(100));
    }
    return true;
}

void TTrendDefinitionTally::NoteStored(bool replacing, std::size_t replaced, std::size_t size) {
    const long long added = replacing ? 0 : 1;
    // Replacing 500 bytes by 300 adds -200 bytes and no definition; a new file of 300 adds 300 and
    // one.
    const long long grown = static_cast<long long>(size) - static_cast<long long>(replacing ? replaced : 0);
    std::lock_guard<std::mutex> lock(FLock);
    FCount = std::max(0LL, FCount + added);
    FBytes = std::max(0LL, FBytes + grown);
    // The running walk will overwrite FCount and FBytes, so the change is also kept apart for
    // Recount to add.
    if (FWalking) {
        FCountDuringWalk += added;
        FBytesDuringWalk += grown;
    }
}

int TTrendDefinitionTally::Walks() const {
    std::lock_guard<std::mutex> lock(FLock);
    return FWalks;
}
