/*
 * Runs one clip fetch on its own thread and leaves either a file name or an error text.
 * RunServingEvents calls Start, whose thread runs Execute, sets the finished flag and then calls
 * the callback. WaitFor joins that thread, and after the join the result strings can be read
 * without racing it.
 */
#include "shared/services/video/VideoClipWorker.h"

#include <QEventLoop>

TWorker::~TWorker() {
    WaitFor();
}

void TWorker::Start(std::function<void()> onFinished) {
    FThread = std::thread([this, onFinished = std::move(onFinished)] {
        Execute();
        // Set before the callback: the callback wakes RunServingEvents, which tests this flag
        // again and would go back into exec() with no further quit to come.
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

void TWorker::RunServingEvents() {
    // The end is posted to this loop, so an end before exec() is not lost; the loop outlives
    // the worker's thread.
    QEventLoop loop;
    Start([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    while (!Terminated())
        loop.exec();
    WaitFor();
}

std::string VideoWebServerUrl(const std::string &httpServer, const std::string &address, const TSiteLocation &site) {
    const std::string &base = httpServer.empty() ? address : httpServer;
    TUrlInfo info;
    if (base.find(':') != std::string::npos)
        CrackUrl(base, info);
    // The hosting page is asked only when neither configured address yielded a host name.
    if (info.HostName.empty() && site) {
        info = TUrlInfo{};
        CrackUrl(site(), info);
    }
    return info.Scheme + "://" + info.HostName + ":" + std::to_string(info.port);
}
