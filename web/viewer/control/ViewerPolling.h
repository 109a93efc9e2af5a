// The polling transport of the server link: the registration body is posted to POLLING every
// 10 seconds; each reply is the registration reply and one tag frame, which is posted to the
// control. A failed poll ends the thread and is posted as the session lost.
#pragma once

#include "web/viewer/control/LinkEvent.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class TViewerPolling {
public:
    static constexpr int IntervalMs = 10000;

    TViewerPolling(TLinkPoster poster, std::string host, int port, std::string body, size_t tagCount);
    ~TViewerPolling();
    TViewerPolling(const TViewerPolling &) = delete;
    TViewerPolling &operator=(const TViewerPolling &) = delete;

    // The first poll on the caller's thread: its registration reply goes to reply, its frame
    // is posted, and the polling thread starts.
    bool Start(std::string &reply);
    // Sets the stop event; the thread ends at its next wake-up.
    void Signal();

private:
    bool Poll(std::string &reply, std::string &frame) const;
    void Run();

    TLinkPoster FPoster;
    std::string FHost;
    int FPort;
    std::string FBody;
    size_t FTagCount;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FStop = false;
    std::thread FThread;
};
