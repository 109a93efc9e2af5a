// The view of an RTSP camera: the stream is received and decoded by the library KvRTSP.DLL,
// which stores each frame (32-bit width, 32-bit height, then the pixels, 32 bits each, bottom
// row first) in the view's pending slot. The view takes a pending frame on its window thread every
// few milliseconds and gives the frame back to the library when the next one replaces it.
// Without the library the view stays grey.
#pragma once

#include "web/viewer/camera/CameraView.h"

#include <QTimer>

#include <string>

// The library's entry points, bound once per process; false when the library or RtspStart is missing.
bool RtspLibraryBound();

class CGeneralCam : public TCameraView {
    Q_OBJECT
public:
    CGeneralCam(int slot, QWidget *panel);
    ~CGeneralCam() override;

    // 0 when the library is not bound; 1 when the stream started.
    int StartStream(const std::string &url);
    void StopStream();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void TakePending();

    std::string FUrl;
    volatile int FStopFlag = 0;
    void *volatile FPending = nullptr;
    void *FFrame = nullptr;
    void *FStream = nullptr;
    int FClientWidth = 0;
    int FClientHeight = 0;
    QTimer FPoll;
};
