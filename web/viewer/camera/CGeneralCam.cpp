#include "web/viewer/camera/CGeneralCam.h"

#include "platform/system/DebugLog.h"
#include "platform/system/DynamicLibrary.h"

#include <QPainter>

#include <cstdint>
#include <cstring>
#include <thread>

namespace {

using TRtspStart = void *(*)(const char *url, volatile int *stopFlag, void *volatile *pendingSlot, void *window,
                             unsigned message, int *width, int *height);
using TRtspIsLive = int (*)(void *stream);
using TRtspDoFree = void (*)(void *frame);

constexpr unsigned FrameMessage = 0x8064;
constexpr int PollMs = 5;
// Longest wait for the library to end a stream's work.
constexpr int StopLimitMs = 3000;

struct TRtspLibrary {
    TDynamicLibrary Library;
    TRtspStart Start = nullptr;
    TRtspIsLive IsLive = nullptr;
    TRtspDoFree DoFree = nullptr;

    TRtspLibrary() {
        if (!Library.Load("KvRTSP.DLL")) {
            DebugTrace("DEBUG2017c KvRTSP: " + Library.LastError() + "\n");
            return;
        }
        Start = Library.Bind<TRtspStart>("RtspStart");
        IsLive = Library.Bind<TRtspIsLive>("RtspIsLive");
        DoFree = Library.Bind<TRtspDoFree>("RtspDoFree");
    }
};

TRtspLibrary &Rtsp() {
    static TRtspLibrary library;
    return library;
}

} // namespace

bool RtspLibraryBound() {
    return Rtsp().Start != nullptr;
}

CGeneralCam::CGeneralCam(int slot, QWidget *panel) : TCameraView(slot, panel) {
    FSelectsOnClick = false;
    Rtsp();
    connect(&FPoll, &QTimer::timeout, this, &CGeneralCam::TakePending);
}

CGeneralCam::~CGeneralCam() {
    StopStream();
}

int CGeneralCam::StartStream(const std::string &url) {
    FClientWidth = width();
    FClientHeight = height();
    TRtspLibrary &rtsp = Rtsp();
    if (!rtsp.Start)
        return 0;
    FUrl = url;
    FStopFlag = 0;
    FStream = rtsp.Start(url.substr(0, 1023).c_str(), &FStopFlag, &FPending, this, FrameMessage, &FClientWidth,
                         &FClientHeight);
    FPoll.start(PollMs);
    return 1;
}

void CGeneralCam::StopStream() {
    TRtspLibrary &rtsp = Rtsp();
    FPoll.stop();
    if (!rtsp.Start)
        return;
    FStopFlag = 1;
    if (FStream && rtsp.IsLive)
        for (int waited = 0; waited < StopLimitMs && rtsp.IsLive(FStream); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    FStream = nullptr;
    if (rtsp.DoFree) {
        if (FFrame)
            rtsp.DoFree(FFrame);
        if (FPending)
            rtsp.DoFree(FPending);
    }
    FFrame = nullptr;
    FPending = nullptr;
    update();
}

void CGeneralCam::TakePending() {
    void *pending = FPending;
    if (!pending)
        return;
    if (FFrame && Rtsp().DoFree)
        Rtsp().DoFree(FFrame);
    FFrame = pending;
    FPending = nullptr;
    repaint();
}

void CGeneralCam::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(CameraBackground));
    if (FFrame) {
        int32_t fw = 0, fh = 0;
        std::memcpy(&fw, FFrame, 4);
        std::memcpy(&fh, static_cast<const char *>(FFrame) + 4, 4);
        if (fw > 0 && fh > 0 && fw <= 16384 && fh <= 16384) {
            // Rows come bottom-up, as a bottom-up 32-bit bitmap holds them.
            const QImage rows(static_cast<const uchar *>(FFrame) + 8, fw, fh, fw * 4, QImage::Format_RGB32);
            const QImage frame = rows.mirrored(false, true);
            const float s = std::min(float(width()) / fw, float(height()) / fh);
            const int tw = int(fw * s), th = int(fh * s);
            p.drawImage(QRect((width() - tw) / 2, (height() - th) / 2, tw, th), frame);
        }
    }
    FClientWidth = width();
    FClientHeight = height();
}
