// The wait-for-download bookkeeping of KvHttpGate: requests for the watched file extensions
// within the interval after the last recorded one are queued for the alarm pages to work off.
// The queue holds weak references, so a connection reaped meanwhile simply drops out of it.
#pragma once

#include "web/server/gate/WebConnection.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TDownloadPacer {
public:
    void Configure(bool enabled, int intervalMs, std::vector<std::string> extensions);
    bool Enabled() const { return FEnabled; }
    // Bookkeeping for one file request; the request itself goes on either way.
    void Note(const std::string &decodedPath, const TWebConnectionRef &connection, uint32_t tick);
    // The queued connections still alive, in order; the queue is emptied.
    std::vector<TWebConnectionRef> TakePending();
    bool HasPending();
    // One try of an alarm page for its turn: once more than the interval has passed since the
    // last paced send, the queue's head is taken; the turn is had when that request is still
    // alive or the queue has run empty, and the tick is recorded as the last paced send.
    bool TryTakeTurn(uint32_t tick);

private:
    // The wait-file mutex.
    std::mutex FLock;
    bool FEnabled = false;
    int FIntervalMs = 0;
    std::vector<std::string> FExtensions;
    uint32_t FLastTick = 0;
    std::vector<std::weak_ptr<TWebConnection>> FPending;
};
