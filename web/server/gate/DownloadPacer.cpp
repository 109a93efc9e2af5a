// Wait-for-download pacing of KvHttpGate.
#include "web/server/gate/DownloadPacer.h"

#include <strings.h>

void TDownloadPacer::Configure(bool enabled, int intervalMs, std::vector<std::string> extensions) {
    std::lock_guard<std::mutex> lock(FLock);
    // Worked out before the move below, which may leave the list empty.
    FEnabled = enabled && intervalMs > 0 && !extensions.empty();
    FIntervalMs = intervalMs;
    FExtensions = std::move(extensions);
    // Zero stands for "nothing recorded yet"; the next watched request is then recorded instead of
    // queued.
    FLastTick = 0;
    FPending.clear();
}

void TDownloadPacer::Note(const std::string &decodedPath, const TWebConnectionRef &c, uint32_t tick) {
    size_t dot = decodedPath.rfind('.');
    size_t separator = decodedPath.find_last_of("\\/");
    // A dot in a folder name is no extension: in "a.b\c" the separator follows the last dot.
    if (dot == std::string::npos || (separator != std::string::npos && separator > dot))
        return;
    // The dot is part of the extension, so the configured ones must be written like ".pdf".
    std::string extension = decodedPath.substr(dot);
    std::lock_guard<std::mutex> lock(FLock);
    if (!FEnabled)
        return;
    for (const std::string &watched : FExtensions) {
        if (strcasecmp(watched.c_str(), extension.c_str()) != 0)
            continue;
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
        // 32.
        if (FLastTick == 0 || tick - FLastTick > static_cast<uint32_t>(FIntervalMs)) {
            FLastTick = tick == 0 ? 1 : tick;
        } else {
            // Dead references are cleared at each insertion, so the queue does not fill with them
            // when no alarm page works it off.
            std::erase_if(FPending, [](const std::weak_ptr<TWebConnection> &w) { return w.expired(); });
            FPending.push_back(c);
        }
        return;
    }
}

std::vector<TWebConnectionRef> TDownloadPacer::TakePending() {
    std::lock_guard<std::mutex> lock(FLock);
    std::vector<TWebConnectionRef> alive;
    for (const std::weak_ptr<TWebConnection> &w : FPending)
        if (TWebConnectionRef c = w.lock())
            alive.push_back(c);
    FPending.clear();
    return alive;
}

bool TDownloadPacer::HasPending() {
    std::lock_guard<std::mutex> lock(FLock);
    return !FPending.empty();
}

bool TDownloadPacer::TryTakeTurn(uint32_t tick) {
    std::lock_guard<std::mutex> lock(FLock);
    if (!FPending.empty()) {
        // With interval 1000, last tick 5000 and a dead then a live entry, a try at 5500 fails.
        // One at 6001 drops the dead entry and fails too, and the next takes the live one and
        // records its tick.
        if (FLastTick != 0 && tick - FLastTick <= static_cast<uint32_t>(FIntervalMs))
            return false;
        bool alive = !FPending.front().expired();
        FPending.erase(FPending.begin());
        if (!alive && !FPending.empty())
            return false;
    }
    // An empty queue leads here without any wait. Tick 0 is stored as 1 because 0 means "none
    // recorded".
    FLastTick = tick == 0 ? 1 : tick;
    return true;
}
