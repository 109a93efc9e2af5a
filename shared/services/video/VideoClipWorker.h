// The fetch of one camera clip on a worker thread, for the controls that play the recording
// around an event (the trend chart, the event list): the window thread keeps serving its
// messages while the worker fetches, then reads the result.
#pragma once

#include "platform/system/DateTime.h"
#include "shared/services/net/UrlUtil.h"
#include "shared/services/video/VideoClipFetch.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// It only fetches: every window and message belongs to the caller's thread, which reads
// fLMediaFile and fError once the worker has finished.
class TWorker {
public:
    TWorker() = default;
    ~TWorker();
    TWorker(const TWorker &) = delete;
    TWorker &operator=(const TWorker &) = delete;

    std::string fCameraName;
    TDateTime fStart = 0;
    int fDuration = 0;
    bool fbInWeb = false;
    TSiteLocation fClientSite;
    std::string fUrl; // scheme "://" host ":" port of the web server
    int fPort = VideoServicePort;
    std::string fLMediaFile; // the fetched clip; empty when none
    std::string fError;      // why the fetch failed; empty when it did not

    // Runs Execute on its own thread; onFinished is called on that thread at the end.
    void Start(std::function<void()> onFinished);
    bool Terminated() const { return FTerminated; }
    void WaitFor();
    void Execute();
    // Start, serving the calling thread's events until the fetch has finished.
    void RunServingEvents();

private:
    std::thread FThread;
    std::atomic<bool> FTerminated{false};
};

// The web server of a browser page as "scheme://host:port": httpServer, else address (when it
// has a ':'), else the hosting page.
std::string VideoWebServerUrl(const std::string &httpServer, const std::string &address, const TSiteLocation &site);
