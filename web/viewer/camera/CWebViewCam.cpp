#include "web/viewer/camera/CWebViewCam.h"

#include "platform/net/Socket.h"
#include "platform/system/DebugLog.h"
#include "web/viewer/camera/protocol/CameraJpeg.h"
#include "web/viewer/camera/protocol/MjpegPartReader.h"

#include <arpa/inet.h>

namespace {

constexpr int WaitMs = 1000;
constexpr int CommandTimeoutMs = 3000;

} // namespace

CWebViewCam::~CWebViewCam() {
    StopStream();
}

int CWebViewCam::StartStream(const std::string &address) {
    StopStream();
    FAddress = address;
    RefreshClientSize();
    FStop = false;
    std::string host;
    int port = 80;
    SplitWebViewAddress(address, host, port);
    FThread = std::thread(&CWebViewCam::ReceiveThread, this, host, port, WebViewVideoPath(FResolution));
    return 1;
}

void CWebViewCam::StopStream() {
    FStop = true;
    if (FThread.joinable())
        FThread.join();
}

void CWebViewCam::ReceiveThread(std::string host, int port, std::string path) {
    TBackOff backOff;
    while (!FStop) {
        DebugTrace("DEBUG2020 DoReadMJPEG()\n");
        if (DoReadMJPEG(host, port, path))
            backOff.Succeeded();
        else if (!TBackOff::Pause(backOff.Failed(), FStop))
            break;
    }
    DebugTrace("DEBUG2020 End Bounce\n");
}

bool CWebViewCam::DoReadMJPEG(const std::string &host, int port, const std::string &path) {
    in_addr address{};
    if (!ParseDottedIPv4(host, address) && !ResolveIPv4(host, address)) {
        DebugTrace("DEBUG2020 gethostbyname err1\n");
        return false;
    }
    TSocket socket = ConnectCamera(address, port, FStop);
    if (!socket.Valid()) {
        DebugTrace("DEBUG2020 connect " + std::to_string(errno) + "\n");
        return false;
    }
    const std::string request = "GET " + path + " HTTP/1.0\r\n\r\n";
    if (!socket.SendAll(request.data(), request.size()))
        return false;
    TMjpegPartReader reader;
    bool delivered = false;
    char buffer[16384];
    for (;;) {
        if (FStop) {
            PutFrame(QImage());
            return delivered;
        }
        std::string picture, error;
        const TMjpegPartReader::TStep step = reader.Next(picture, error);
        if (step == TMjpegPartReader::Failed) {
            DebugTrace("DEBUG2020 " + error + "\n");
            return delivered;
        }
        if (step == TMjpegPartReader::Picture) {
            delivered = true;
            // A picture that would only wait behind an undisplayed one is not decoded.
            if (!MailboxFree())
                continue;
            std::string why;
            QImage frame = DecodeJpegFrame(reinterpret_cast<const unsigned char *>(picture.data()), picture.size(),
                                           &why);
            if (frame.isNull())
                NoteDamaged(why);
            else
                PutFrame(std::move(frame));
            continue;
        }
        const bool header = reader.InHeader();
        if (!socket.WaitReadable(WaitMs)) {
            DebugTrace(header ? "DEBUG2020 read err 001\n" : "DEBUG2020 read err 003\n");
            return delivered;
        }
        const long n = socket.Receive(buffer, sizeof buffer, WaitMs);
        if (n <= 0) {
            DebugTrace(header ? "DEBUG2020 read err 002\n" : "DEBUG2020 read err 004\n");
            return delivered;
        }
        reader.Feed(buffer, static_cast<size_t>(n));
    }
}

void CWebViewCam::SendCommand(const std::string &path) {
    std::string host;
    int port = 80;
    SplitWebViewAddress(FAddress, host, port);
    FCommands.Post([host, port, path] {
        static const std::atomic<bool> never{false};
        in_addr address{};
        if (!ResolveIPv4(host, address))
            return;
        TSocket s = ConnectCamera(address, port, never);
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n";
        if (!s.Valid() || !s.SendAll(request.data(), request.size()))
            return;
        // The status is read and not used.
        char status[256];
        s.Receive(status, sizeof status, CommandTimeoutMs);
    });
}

int CWebViewCam::SendPtz(int pan, int tilt, int zoom) {
    SendCommand(WebViewPtzPath(pan, tilt, zoom));
    return 1;
}

void CWebViewCam::GotoPosition(const std::string &query) {
    if (!query.empty())
        SendCommand("/-wvhttp-01-/control.cgi?" + query);
}
