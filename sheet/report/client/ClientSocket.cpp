#include "sheet/report/client/ClientSocket.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/system/CodePage.h"

void TClientSocket::Connect(const std::string &host, int port) {
    in_addr address{};
    if (!ResolveIPv4(Utf8ToAnsi(host), address))
        throw TKTCPException("host unknown");
    errno = 0;
    TSocket socket = ConnectTcp(address, port);
    if (!socket.Valid()) {
        char message[512];
        std::snprintf(message, sizeof message, "connect \"%s:%d\" error=%d", host.c_str(), port, errno);
        throw TKTCPException(message);
    }
    FSocket = std::move(socket);
}

void TClientSocket::Close() {
    if (FSocket.Valid())
        FSocket.Close();
}

bool TClientSocket::SendAll(const std::string &bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const size_t piece = std::min(ClientSocketPiece, bytes.size() - sent);
        if (!FSocket.SendAll(bytes.data() + sent, piece)) {
            Close();
            return false;
        }
        sent += piece;
    }
    return true;
}

bool TClientSocket::ReceiveSome(std::string &into, size_t max) {
    std::string buffer(std::min(max, ClientSocketPiece), '\0');
    const long got = FSocket.Receive(buffer.data(), buffer.size(), WaitMs);
    if (got <= 0) {
        Close();
        return false;
    }
    into.append(buffer.data(), static_cast<size_t>(got));
    return true;
}

std::string TClientSocket::Exchange(const std::string &src) {
    if (!FSocket.Valid())
        throw TKTCPException("エラー メッセージ1");
    if (!SendAll(src))
        throw TKTCPException("エラー メッセージ2");
    std::string reply;
    while (reply.size() < 4)
        if (!ReceiveSome(reply, ClientSocketPiece))
            throw TKTCPException("エラー メッセージ3");
    int32_t length = 0;
    std::memcpy(&length, reply.data(), 4);
    // The length is the peer's word: room grows with what really arrives beyond the first piece.
    if (length > 0)
        reply.reserve(std::min(static_cast<size_t>(length), ClientSocketPiece) + 16);
    // A length at or below what is held (also a negative one) ends the exchange at once.
    while (length > 0 && reply.size() < static_cast<size_t>(length))
        if (!ReceiveSome(reply, std::min(static_cast<size_t>(length) - reply.size(), ClientSocketPiece)))
            throw TKTCPException("エラー メッセージ4");
    return reply;
}

std::optional<std::string> TClientSocket::SendRecv(const std::string &src, bool bRaise) {
    try {
        return Exchange(src);
    } catch (const TKTCPException &) {
        if (bRaise)
            throw;
        return std::nullopt;
    }
}
