// Request exchange with the user-security service over TCP or through the web server's relay.
#include "web/security/KvSecTransport.h"

#include "platform/net/HttpClient.h"
#include "platform/net/Socket.h"
#include "platform/system/DebugLog.h"
#include "web/security/KvSecRecords.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The socket layer connects without a limit; a service host that does not answer must not
// hold the caller's user-interface thread for minutes.
TSocket ConnectWithin(const sockaddr_in &address, int timeoutMs) {
    TSocket sock(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!sock.Valid())
        return sock;
    int rc = ::connect(sock.Fd(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
    if (rc < 0 && errno != EINPROGRESS) {
        sock.Close();
        return sock;
    }
    if (rc < 0) {
        pollfd p{sock.Fd(), POLLOUT, 0};
        int n;
        do
            n = ::poll(&p, 1, timeoutMs);
        while (n < 0 && errno == EINTR);
        int error = 0;
        socklen_t size = sizeof error;
        if (n <= 0 || ::getsockopt(sock.Fd(), SOL_SOCKET, SO_ERROR, &error, &size) < 0 || error != 0) {
            sock.Close();
            return sock;
        }
    }
    int flags = ::fcntl(sock.Fd(), F_GETFL);
    ::fcntl(sock.Fd(), F_SETFL, flags & ~O_NONBLOCK);
    return sock;
}

bool ReceiveExactly(TSocket &sock, char *buffer, size_t length, int timeoutMs) {
    size_t have = 0;
    while (have < length) {
        long n = sock.Receive(buffer + have, length - have, timeoutMs);
        if (n <= 0)
            return false;
        have += static_cast<size_t>(n);
    }
    return true;
}

bool SaneLength(int32_t total) {
    return total >= kKvSecReplyMin && total <= kKvSecReplyMax;
}

} // namespace

int32_t KvSecTcpExchange(const sockaddr_in &address, const TKvSecSettings &settings, const std::string &request,
                         std::optional<std::string> &reply) {
    reply.reset();
    TSocket sock = ConnectWithin(address, settings.ConnectTimeoutMs);
    if (!sock.Valid()) {
        DebugTrace("DEBUG2016S connect error\n");
        return -1;
    }
    char greeting[8];
    if (!ReceiveExactly(sock, greeting, sizeof greeting, settings.ReplyTimeoutMs))
        return -1;
    if (!sock.SendAll(settings.ProtocolKey.data(), settings.ProtocolKey.size()))
        return -1;
    int32_t requestLength = KvSecRecordLength(request);
    if (requestLength < 8 || static_cast<size_t>(requestLength) > request.size() ||
        !sock.SendAll(request.data(), static_cast<size_t>(requestLength)))
        return -1;
    std::string arrived;
    char chunk[1024];
    while (arrived.size() < 4) {
        long n = sock.Receive(chunk, sizeof chunk, settings.ReplyTimeoutMs);
        if (n <= 0)
            return -1;
        arrived.append(chunk, static_cast<size_t>(n));
    }
    int32_t total = KvSecRecordLength(arrived);
    if (!SaneLength(total))
        return -1;
    std::string body = arrived.substr(0, static_cast<size_t>(total));
    size_t have = body.size();
    body.resize(static_cast<size_t>(total));
    if (!ReceiveExactly(sock, body.data() + have, body.size() - have, settings.ReplyTimeoutMs))
        return -1;
    reply = std::move(body);
    return total;
}

int32_t HttpRelayRequest(const std::string &host, int port, const TKvSecSettings &settings, const std::string &request,
                         std::optional<std::string> &reply) {
    reply.reset();
    int32_t requestLength = KvSecRecordLength(request);
    if (requestLength < 8 || static_cast<size_t>(requestLength) > request.size())
        return 0;
    THttpRequest http;
    // TLS on the standard secure port, in the clear otherwise, as the web server listens.
    if (!http.Send(host, port, "POST", "/KvSSecurity", "", request.data(), static_cast<size_t>(requestLength),
                   settings.ReplyTimeoutMs, port == 443))
        return 0;
    if (http.Status() != 200)
        return 0;
    std::string arrived;
    char chunk[1024];
    while (arrived.size() < 4) {
        size_t n = http.Read(chunk, sizeof chunk);
        if (n == 0)
            break;
        arrived.append(chunk, n);
    }
    int32_t total = KvSecRecordLength(arrived);
    if (!SaneLength(total))
        return 0;
    std::string body = arrived.substr(0, static_cast<size_t>(total));
    size_t have = body.size();
    body.resize(static_cast<size_t>(total));
    if (http.ReadFull(body.data() + have, body.size() - have) != body.size() - have)
        return 0;
    reply = std::move(body);
    return total;
}

int32_t KvSecSendRequest(TKvSecContext &context, const std::string &request, std::optional<std::string> &reply) {
    reply.reset();
    const TKvSecProcessBlock &block = context.Block();
    switch (block.Transport) {
    case ktDirectTcp: {
        sockaddr_in address{};
        std::memcpy(&address, block.ServiceAddress, sizeof address);
        return KvSecTcpExchange(address, ReadKvSecSettings(), request, reply);
    }
    case ktWebRelay: {
        std::string host(block.WebHost, strnlen(block.WebHost, sizeof block.WebHost));
        return HttpRelayRequest(host, block.WebPort, ReadKvSecSettings(), request, reply);
    }
    default:
        return -1;
    }
}
