/*
 * Makes two-colour JPEG frames, polls for conditions while Qt events are served, compares colours
 * with a tolerance, and runs a camera server whose reports are collected. The server's callback
 * appends each line under a lock that the readers also take. Tests can therefore poll the reports
 * through WaitFor while the server is running.
 */
#include "web/viewer/camera/tests/CameraFixtures.h"


#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>


std::string MakeJpeg(const TTempFolder &temp, const std::string &name, int w, int h, QColor left, QColor right) {
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    ppm.reserve(ppm.size() + size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QColor &c = x < w / 2 ? left : right;
            ppm += char(c.red());
            ppm += char(c.green());
            ppm += char(c.blue());
        }
    temp.Write(name + ".ppm", ppm);
    const std::string jpeg = temp.File(name);
    EXPECT_EQ(RunProgram({"cjpeg", "-quality", "90", "-outfile", jpeg, temp.File(name + ".ppm")}), 0);
    std::remove(temp.File(name + ".ppm").c_str());
    return jpeg;
}

bool WaitFor(const std::function<bool()> &done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds whatever the
    // limit.
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

bool Near(QRgb a, QColor b, int tolerance) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

TStandInCamera::TStandInCamera(TCameraServerOptions options) : FServer(std::make_unique<TCameraServer>(options)) {
    // Set before Start, so that the first report is not lost.
    FServer->OnReport = [this](const std::string &line) {
        std::lock_guard lock(FLock);
        FLines.push_back(line);
    };
    std::string error;
    EXPECT_TRUE(FServer->Start(error)) << error;
}

TStandInCamera::~TStandInCamera() {
    // Members are destroyed in reverse order, FLines and FLock before FServer, and the server's
    // callback uses both. The server is therefore stopped before any member goes.
    FServer->Stop();
}

std::vector<std::string> TStandInCamera::Lines() {
    std::lock_guard lock(FLock);
    return FLines;
}

int TStandInCamera::Count(const std::string &prefix) {
    std::lock_guard lock(FLock);
    int n = 0;
    // rfind with position 0 can match only at the start of the line.
    for (const std::string &l : FLines)
        n += l.rfind(prefix, 0) == 0;
    return n;
}
