// The chart's video clip job: the chart-side steps that wait for the fetch while serving the
// window, play the clip and report a failure.
#include "trend/control/commands/KvVideoClip.h"

#include "platform/system/MessageBox.h"
#include "shared/services/video/FormVideoBox.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"

#include <QCoreApplication>

TKvVideoClip::TKvVideoClip(TKvChart &chart, TKvChartData *data) : FChart(chart), FData(data) {}

TKvVideoClip::~TKvVideoClip() {
    if (fWorker)
        fWorker->WaitFor();
}

std::string TKvVideoClip::WebServerUrl(const std::string &httpServer, const std::string &webFilePath,
                                       const TSiteLocation &site) {
    return VideoWebServerUrl(httpServer, webFilePath, site);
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

    w.RunServingEvents();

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
