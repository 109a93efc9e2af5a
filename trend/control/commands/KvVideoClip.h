// The trend chart's video clip job: the camera recording around the time chosen on the plot
// is fetched on a worker thread (from the video server, or through the web server in a browser
// page) while the chart keeps serving its window, then played in the video box.
#pragma once

#include "platform/system/DateTime.h"
#include "shared/services/net/UrlUtil.h"
#include "shared/services/video/VideoClipFetch.h"
#include "shared/services/video/VideoClipWorker.h"
#include "shared/services/video/VideoPlayer.h"

#include <functional>
#include <memory>
#include <string>

class TKvChart;
class TKvChartData;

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
