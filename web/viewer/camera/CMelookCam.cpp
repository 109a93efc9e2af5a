#include "web/viewer/camera/CMelookCam.h"

#include "platform/net/Socket.h"
#include "platform/system/DebugLog.h"
#include "web/viewer/camera/protocol/CameraJpeg.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr int BlockWaitMs = 1000;
constexpr int ReplyWaitMs = 1000;

std::string Dotted(const in_addr &address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

// A listening socket on any local address and a port the system picks.
TSocket ListenAnyPort(int &port) {
    TSocket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!s.Valid())
        return s;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof local;
    if (::bind(s.Fd(), reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 || ::listen(s.Fd(), 1) != 0 ||
        ::getsockname(s.Fd(), reinterpret_cast<sockaddr *>(&local), &size) != 0)
        return TSocket();
    port = ntohs(local.sin_port);
    return s;
}

bool ReadFull(TSocket &s, char *buffer, size_t length, const std::atomic<bool> &stop) {
    size_t have = 0;
    while (have < length) {
        if (stop)
            return false;
        if (!s.WaitReadable(BlockWaitMs))
            continue;
        const long n = s.Receive(buffer + have, length - have, 0);
        if (n <= 0)
            return false;
        have += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

CMelookCam::CMelookCam(int slot, QWidget *panel) : TCameraView(slot, panel) {
    FClearOnLoss = true;
}

CMelookCam::~CMelookCam() {
    StopStream();
}

int CMelookCam::StartStream(const std::string &address) {
    StopStream();
    RefreshClientSize();
    FAddress = SplitMelookAddress(address);
    FStop = false;
    RecallPreset();
    FThread = std::thread(&CMelookCam::ReceiveThread, this, FAddress);
    return 1;
}

void CMelookCam::StopStream() {
    FStop = true;
    if (FThread.joinable())
        FThread.join();
}

int CMelookCam::RecallPreset() {
    if (FPreset <= 0)
        return 0;
    return SendMelookCommand(MelookPresetCommand(FPreset));
}

int CMelookCam::SendPtz(int pan, int tilt, int zoom) {
    return SendMelookCommand(MelookMoveCommand(pan, tilt, zoom));
}

int CMelookCam::SendMelookCommand(const std::string &command) {
    if (FAddress.Host.empty())
        return 0;
    // The name is looked up on the command thread, so a slow lookup never holds the window.
    FCommands.Post([host = FAddress.Host, port = FAddress.CommandPort, frame = MelookCommandFrame(command)] {
        in_addr address{};
        if (!ResolveIPv4(host, address))
            return;
        static const std::atomic<bool> never{false};
        TSocket s = ConnectCamera(address, port, never);
        if (!s.Valid() || !s.SendAll(frame.data(), frame.size()))
            return;
        char reply[64];
        s.Receive(reply, sizeof reply, ReplyWaitMs);
    });
    return 1;
}

void CMelookCam::ReceiveThread(TMelookAddress address) {
    TBackOff backOff;
    while (!FStop) {
        if (Attempt(address))
            backOff.Succeeded();
        else if (!TBackOff::Pause(backOff.Failed(), FStop))
            break;
    }
}

bool CMelookCam::Attempt(const TMelookAddress &address) {
    int callbackPort = 0;
    TSocket listener = ListenAnyPort(callbackPort);
    in_addr camera{};
    if (!listener.Valid() || !ResolveIPv4(address.Host, camera))
        return false;
    TSocket registration = ConnectCamera(camera, address.ImagePort, FStop);
    if (!registration.Valid()) {
        DebugTrace("Error connect\n");
        return false;
    }
    // The viewer's own address is the one this connection left from: the camera reaches it.
    sockaddr_in own{};
    socklen_t size = sizeof own;
    if (::getsockname(registration.Fd(), reinterpret_cast<sockaddr *>(&own), &size) != 0)
        return false;
    const std::string message = MelookRegistration(Dotted(camera), Dotted(own.sin_addr), callbackPort, FRefreshIndex);
    if (!registration.SendAll(message.data(), message.size()))
        return false;
    char reply[1024];
    registration.Receive(reply, sizeof reply, ReplyWaitMs);
    for (int waited = 0; waited < CallbackWaitMs && !FStop; waited += BlockWaitMs) {
        if (!listener.WaitReadable(BlockWaitMs))
            continue;
        sockaddr_in peer{};
        socklen_t peerSize = sizeof peer;
        TSocket connection(::accept4(listener.Fd(), reinterpret_cast<sockaddr *>(&peer), &peerSize, SOCK_CLOEXEC));
        if (!connection.Valid())
            continue;
        // Only the camera that was registered may push pictures.
        if (peer.sin_addr.s_addr != camera.s_addr) {
            DebugTrace("DEBUG2020 callback from " + Dotted(peer.sin_addr) + " refused\n");
            continue;
        }
        listener.Close();
        FDelivered = false;
        ReceiveMelookImages(connection);
        return FDelivered;
    }
    // No callback in time: register again at once.
    return true;
}

void CMelookCam::ReceiveMelookImages(TSocket &camera) {
    TMelookPictureReader reader;
    char block[MelookBlockSize];
    while (!FStop && ReadFull(camera, block, sizeof block, FStop)) {
        std::string jpeg, error;
        const TMelookPictureReader::TStep step = reader.AddBlock(block, jpeg, error);
        if (step == TMelookPictureReader::Failed) {
            DebugTrace("DEBUG2020 " + error + "\n");
            break;
        }
        if (!camera.SendAll("ACK", 3))
            break;
        if (step != TMelookPictureReader::Picture)
            continue;
        FDelivered = true;
        if (!MailboxFree() || SinceLastDisplayMs() <= MinPaintIntervalMs)
            continue;
        std::string why;
        QImage frame = DecodeJpegFrame(reinterpret_cast<const unsigned char *>(jpeg.data()), jpeg.size(), &why);
        if (frame.isNull()) {
            NoteDamaged(why);
            continue;
        }
        const QSize client = ClientSize();
        if (client.width() > 0 && client.height() > 0) {
            const QRect fit = FittedRect(frame.width(), frame.height(), client.width(), client.height());
            if (fit.width() > 0 && fit.height() > 0)
                frame = frame.scaled(fit.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        }
        PutFrame(std::move(frame));
    }
    PutFrame(QImage());
}
