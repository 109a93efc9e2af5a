// The chart's video clip job: the worker thread that fetches, and the chart-side steps that
// wait for it while serving the window, play the clip and report a failure.
#include "trend/control/commands/KvVideoClip.h"

#include "platform/system/MessageBox.h"
#include "shared/services/video/FormVideoBox.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"

#include <QCoreApplication>
#include <QEventLoop>

TWorker::~TWorker() {
    WaitFor();
}

void TWorker::Start(std::function<void()> onFinished) {
    FThread = std::thread([this, onFinished = std::move(onFinished)] {
        Execute();
        FTerminated = true;
        if (onFinished)
            onFinished();
    });
}

void TWorker::WaitFor() {
    if (FThread.joinable())
        FThread.join();
}

void TWorker::Execute() {
    // Camera names are UTF-8 throughout the suite already.
    try {
        if (fbInWeb)
            FetchVideoClipHttp(fClientSite, fUrl, fCameraName, fLMediaFile, fDuration, fStart);
        else
            FetchVideoClipTcp(fCameraName, fDuration, fLMediaFile, fStart, fPort);
    } catch (const std::exception &e) {
        fLMediaFile.clear();
        fError = e.what();
        if (fError.empty())
            fError = "Video error";
    }
}

TKvVideoClip::TKvVideoClip(TKvChart &chart, TKvChartData *data) : FChart(chart), FData(data) {}

TKvVideoClip::~TKvVideoClip() {
    if (fWorker)
        fWorker->WaitFor();
}

std::string TKvVideoClip::WebServerUrl(const std::string &httpServer, const std::string &webFilePath,
                                       const TSiteLocation &site) {
    const std::string &address = httpServer.empty() ? webFilePath : httpServer;
    TUrlInfo info;
    if (address.find(':') != std::string::npos)
        CrackUrl(address, info);
    if (info.HostName.empty() && site) {
        info = TUrlInfo{};
        CrackUrl(site(), info);
    }
    return info.Scheme + "://" + info.HostName + ":" + std::to_string(info.port);
}

void TKvVideoClip::ShowVideoClip() {
    TKvChart &c = FChart;
    if (fWorker)
        return;
    TFormVideoBox box(&c, MakePlayer ? MakePlayer() : nullptr);
    fWorker = std::make_unique<TWorker>();
    TWorker &w = *fWorker;
    c.fVideoBusy = true;
    w.fCameraName = c.fCameraName;
    w.fStart = c.fdtOccur - c.fiPrevSec / 86400.0;
    w.fDuration = c.fiPrevSec + c.fiAfterSec;
    w.fbInWeb = c.FbInWeb;
    w.fPort = VideoPort;
    if (c.FbInWeb) {
        TSiteLocation site = FData ? FData->FSite : TSiteLocation();
        w.fUrl = WebServerUrl(c.FHTTPServ, c.fWebFilePath, site);
        // The host's site lives on this thread: the worker gets the page's address as it is now.
        std::string page = site ? site() : std::string();
        w.fClientSite = [page] { return page; };
    }

    // The worker's end is posted to this loop, so an end before exec() is not lost; the loop
    // outlives the worker's thread.
    QEventLoop loop;
    w.Start([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    while (!w.Terminated())
        loop.exec();
    w.WaitFor();

    struct TJobEnd {
        TKvVideoClip &clip;
        ~TJobEnd() {
            clip.fWorker.reset();
            clip.FChart.fVideoBusy = false;
        }
    } end{*this};
    if (!w.fError.empty())
        KvMessageBox(w.fError, QCoreApplication::applicationName().toStdString(), MB_OK | MB_ICONERROR);
    else if (!w.fLMediaFile.empty())
        box.DoPlay(c.fVideoTitle, w.fLMediaFile, w.fStart);
}
