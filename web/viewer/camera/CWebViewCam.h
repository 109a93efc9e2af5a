// The view of a Canon WebView camera: motion JPEG over HTTP on a receive thread that reconnects
// whenever a connection ends, and pan, tilt, zoom and position recall as HTTP requests.
#pragma once

#include "web/viewer/camera/CameraView.h"
#include "web/viewer/camera/CameraWorkers.h"

#include <string>
#include <thread>

// "/-wvhttp-01-/video.cgi?v=jpg" with the size of resolution index 0 to 5.
std::string WebViewVideoPath(int resolutionIndex);
// "/-wvhttp-01-/control.cgi" with the moves of the axes that are not 0, or the stop of all three.
std::string WebViewPtzPath(int pan, int tilt, int zoom);
// "host[:port]", port 80 when absent.
void SplitWebViewAddress(const std::string &address, std::string &host, int &port);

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
