// Request framing of the proxy. A request longer than the pending buffer is not served: it is
// skipped up to its ";" and answered with the error reply, so the client is never left waiting.
#include "web/server/dbproxy/ProxyConnection.h"

#include "web/server/dbproxy/ReplyBuffer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TProxyConnection::~TProxyConnection() {
    if (FSocket >= 0)
        ::close(FSocket);
}

bool TProxyConnection::ReadStep(int64_t nowMs, const TRequestHandler &handler) {
    char buffer[PendingBytes];
    ssize_t n = ::recv(FSocket, buffer, sizeof buffer, 0);
    if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            FClosed = true;
        return true;
    }
    FLastActivity = nowMs;
    FHeard = true;
    return Feed(buffer, static_cast<size_t>(n), handler);
}

bool TProxyConnection::Feed(const char *data, size_t length, const TRequestHandler &handler) {
    while (length > 0) {
        const char *end = static_cast<const char *>(std::memchr(data, ';', length));
        size_t part = end ? static_cast<size_t>(end - data) + 1 : length;
        if (!FOverflow && FPending.size() + part <= PendingBytes - 1)
            FPending.append(data, part);
        else
            FOverflow = true;
        data += part;
        length -= part;
        if (!end)
            break;
        std::string reply;
        if (FOverflow)
            reply.assign(TReplyBuffer::ErrorReply);
        else if (!handler(FPending, reply))
            return false;
        FPending.clear();
        FOverflow = false;
        if (FSent == FOut.size()) {
            FOut.clear();
            FSent = 0;
        }
        FOut += reply;
    }
    WriteStep(FLastActivity);
    return true;
}

void TProxyConnection::WriteStep(int64_t nowMs) {
    while (FSent < FOut.size()) {
        ssize_t n = ::send(FSocket, FOut.data() + FSent, FOut.size() - FSent, MSG_NOSIGNAL);
        if (n > 0) {
            FSent += static_cast<size_t>(n);
            FLastActivity = nowMs;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            FClosed = true;
        return;
    }
    FOut.clear();
    FSent = 0;
}
