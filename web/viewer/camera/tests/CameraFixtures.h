// Test support of the camera views: JPEG files made with cjpeg, the camera stand-in on free
// loopback ports with its report lines collected, and waiting with the event loop running.
#pragma once

#include "outside/camera/CameraServer.h"
#include "testing/TempFolder.h"

#include <QColor>
#include <QImage>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A w x h JPEG, left half in one colour and right half in the other, written by cjpeg.
std::string MakeJpeg(const TTempFolder &temp, const std::string &name, int w, int h, QColor left, QColor right);

// Runs the event loop until done() holds or a generous limit passed; answers done().
bool WaitFor(const std::function<bool()> &done, int limitMs = 20000);

// True when the colours differ by at most tolerance in each channel.
bool Near(QRgb a, QColor b, int tolerance = 24);

class TStandInCamera {
public:
    explicit TStandInCamera(TCameraServerOptions options);
    ~TStandInCamera();
    TCameraServer &Server() { return *FServer; }
    std::string HttpAddress() const { return "127.0.0.1:" + std::to_string(FServer->HttpPort()); }
    std::string MelookAddress() const {
        return "127.0.0.1:" + std::to_string(FServer->MelookPort()) + ":" + std::to_string(FServer->CommandPort());
    }
    // Report lines so far, and how many start with prefix.
    std::vector<std::string> Lines();
    int Count(const std::string &prefix);

private:
    std::unique_ptr<TCameraServer> FServer;
    std::mutex FLock;
    std::vector<std::string> FLines;
};
