// The view of a Canon WebView camera: motion JPEG over HTTP on a receive thread that reconnects
// whenever a connection ends, and pan, tilt, zoom and position recall as HTTP requests.
#pragma once

#include "web/viewer/camera/CameraView.h"
#include "web/viewer/camera/CameraWorkers.h"
#include "web/viewer/camera/protocol/WebViewRequests.h"

#include <string>
#include <thread>


class CWebViewCam : public TCameraView {
    Q_OBJECT
public:
    CWebViewCam(int slot, QWidget *panel) : TCameraView(slot, panel) {}
    ~CWebViewCam() override;

    void SetResolutionIndex(int index) { FResolution = index; }
    int StartStream(const std::string &address);
    void StopStream();
    // Queued to the camera's command thread; answers 1 (a failed request is dropped).
    int SendPtz(int pan, int tilt, int zoom);
    void GotoPosition(const std::string &query);
    // Waits until the commands sent so far have gone out.
    void FlushCommands() { FCommands.Drain(); }

private:
    void ReceiveThread(std::string host, int port, std::string path);
    // One connection; true when it delivered at least one picture.
    bool DoReadMJPEG(const std::string &host, int port, const std::string &path);
    void SendCommand(const std::string &path);

    std::string FAddress;
    int FResolution = 0;
    std::thread FThread;
    TCommandQueue FCommands;
};
