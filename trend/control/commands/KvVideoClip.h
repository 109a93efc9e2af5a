// The trend chart's video clip job: the camera recording around the time chosen on the plot
// is fetched on a worker thread (from the video server, or through the web server in a browser
// page) while the chart keeps serving its window, then played in the video box.
#pragma once

#include "platform/system/DateTime.h"
#include "shared/services/net/UrlUtil.h"
#include "shared/services/video/VideoClipFetch.h"
#include "shared/services/video/VideoPlayer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class TKvChart;
class TKvChartData;

// The fetch of one clip. It only fetches: every window and message belongs to the chart's
// thread, which reads fError once the worker has finished.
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

private:
    std::thread FThread;
    std::atomic<bool> FTerminated{false};
};

class TKvVideoClip {
public:
    TKvVideoClip(TKvChart &chart, TKvChartData *data);
    ~TKvVideoClip();
    TKvVideoClip(const TKvVideoClip &) = delete;
    TKvVideoClip &operator=(const TKvVideoClip &) = delete;

    // The video server's port for the direct road.
    int VideoPort = VideoServicePort;
    // Makes the box's player; empty: the platform's media player.
    std::function<std::unique_ptr<TVideoPlayer>()> MakePlayer;

    // The plot menu's video item: nothing while a job runs.
    void ShowVideoClip();
    bool Busy() const { return fWorker != nullptr; }

    // The web server of a browser page: httpserver, else the definition's address, else the
    // hosting page; "scheme://host:port".
    static std::string WebServerUrl(const std::string &httpServer, const std::string &webFilePath,
                                    const TSiteLocation &site);

    std::unique_ptr<TWorker> fWorker;

private:
    TKvChart &FChart;
    TKvChartData *FData;
};
