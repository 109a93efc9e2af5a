// The socket transport of the server link: a hand-made HTTP/1.0 POST over a plain TCP socket
// (through the internet options' proxy when one applies), whose frames are announced to the
// control by read notifications and assembled by ReadSocketFrame. Every wait has a time
// limit, so a silent server cannot hold the control's thread.
#include "web/viewer/control/ServerLink.h"

#include "shared/remote/weblink/WebLinkPackets.h"
#include "web/viewer/control/ProxyResolve.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int SocketTimeoutMs = 30000;
constexpr size_t MaxHeadBytes = 4096;
constexpr size_t HeadPiece = 8; // never read past the blank line into the body
constexpr size_t FrameHeadBytes = 12;
} // namespace

void CServerLink::CloseSocket() {
    FNotifier.reset();
    FSocket.Close();
}

bool CServerLink::ConnectBySocket(const std::string &host, uint16_t port, const std::string &body,
                                  std::vector<TLinkTag> &tags, TLinkSession &session) {
    char head[1024];
    std::snprintf(head, sizeof head, "POST http://%s:%d/%s HTTP/1.0 \r\nPragma: no-cache\r\nContent-Length: %d\r\n\r\n",
                  host.c_str(), port, FProtocolFlag == LongStrings ? "CONNECT_LS" : "CONNECT",
                  static_cast<int>(body.size()));
    sockaddr_in address{};
    if (!ResolveServerAddress(host, port, address))
        return false;
    const unsigned char *a = reinterpret_cast<const unsigned char *>(&address.sin_addr);
    int target = ntohs(address.sin_port);
    WriteLog("KvWebScreen try to Connect  = %d.%d.%d.%d %d\n", a[0], a[1], a[2], a[3], target);
    TSocket socket = ConnectTcp(address.sin_addr, target);
    if (!socket.Valid()) {
        WriteLog("KvWebScreen Connect Error retry = %d %d\n", -1, errno);
        return false;
    }
    if (!socket.SendAll(head, std::strlen(head)) || !socket.SendAll(body.data(), body.size()))
        return false;
    std::string reply;
    char piece[HeadPiece];
    while (reply.find("\r\n\r\n") == std::string::npos) {
        long got = reply.size() < MaxHeadBytes ? socket.Receive(piece, HeadPiece, SocketTimeoutMs) : 0;
        if (got <= 0) {
            FFallback = FProtocolFlag == LongStrings;
            return false;
        }
        reply.append(piece, static_cast<size_t>(got));
    }
    size_t space = reply.find(' ');
    if (space == std::string::npos || std::atoi(reply.c_str() + space + 1) != 200)
        return false;
    reply.erase(0, reply.find("\r\n\r\n") + 4);
    // The head was read in 8-byte pieces, so no byte past the registration reply has come yet.
    char buffer[4096];
    auto need = [&](size_t n) {
        while (reply.size() < n) {
            long got = socket.Receive(buffer, std::min(sizeof buffer, n - reply.size()), SocketTimeoutMs);
            if (got <= 0)
                return false;
            reply.append(buffer, static_cast<size_t>(got));
        }
        return true;
    };
    uint32_t size = 0;
    if (!need(8) || (size = RegistrationReplySize(reply, tags.size())) == 0 || !need(size) ||
        !TakeReply(reply, tags, session))
        return false;
    WriteLog("KvWebScreen connected success\r\n");
    Touch();
    FSocket = std::move(socket);
    FReceived.clear();
    FNotifier = std::make_unique<QSocketNotifier>(FSocket.Fd(), QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [poster = FPoster] {
        poster(TLinkEvent{LinkEventRead, {}, true});
    });
    return true;
}

TSocketRead CServerLink::ReadSocketFrame(std::string &frame) {
    if (!FSocket.Valid())
        return TSocketRead::Lost;
    char buffer[4096];
    for (;;) {
        size_t want = FrameHeadBytes - std::min(FrameHeadBytes, FReceived.size());
        if (FReceived.size() >= 4) {
            uint32_t length = static_cast<uint32_t>(ReadLE32(FReceived, 0));
            if (length < FrameHeadBytes || length > MaxTagFrameBytes)
                return TSocketRead::Lost;
            if (FReceived.size() >= length) {
                frame = FReceived.substr(0, length);
                FReceived.erase(0, length);
                return TSocketRead::Complete;
            }
            want = std::min(sizeof buffer, length - FReceived.size());
        }
        if (!FSocket.WaitReadable(0))
            return TSocketRead::Incomplete;
        long got = FSocket.Receive(buffer, want, 0);
        if (got <= 0)
            return TSocketRead::Lost; // readable with nothing to read: the server closed
        FReceived.append(buffer, static_cast<size_t>(got));
    }
}
