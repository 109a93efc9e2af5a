// Connections of the data-logger link over the platform's blocking sockets.
#include "shared/services/logger/MelSocket.h"

#include <cerrno>

// Wraps the platform socket so that failures surface as EMelDLError, with receive errors sharing
// the one text built here. Connect must succeed before Send or ReadSome, which otherwise throw.
void ThrowRecvError(int code) {
    throw EMelDLError("Recv  err=" + std::to_string(code));
}

void TMelSocket::Connect(const std::string &host, int port) {
    in_addr address{};
    if (!ResolveIPv4(host, address))
        throw EMelDLError("getHost");
    fSock = ConnectTcp(address, port);
    if (!fSock.Valid())
        throw EMelDLError("Can not Connect " + host);
}

void TMelSocket::Send(const TMelBytes &bytes) {
    if (!fSock.Valid() || !fSock.SendAll(bytes.data(), bytes.size()))
        throw EMelDLError("Send");
}

size_t TMelSocket::ReadSome(TMelBytes &buffer, size_t most, int timeoutMs) {
    // most must be at least 1, since a receive of 0 bytes would look like a closed connection.
    if (!fSock.Valid())
        ThrowRecvError(ENOTCONN);
    if (!fSock.WaitReadable(timeoutMs)) {
        if (timeoutMs > 0)
            ThrowRecvError(ETIMEDOUT);
        return 0;
    }
    size_t old = buffer.size();
    buffer.resize(old + most);
    errno = 0;
    long n = fSock.Receive(buffer.data() + old, most, 0);
    int code = errno;
    // Trims the buffer to what really arrived before any throw, so no filler bytes stay behind on
    // an error.
    buffer.resize(old + size_t(n > 0 ? n : 0));
    if (n == 0)
        ThrowRecvError(ECONNRESET);
    if (n < 0) {
        // Passing conditions count as "nothing yet", and the caller may try again. errno was
        // cleared above, so 0 means that the failed receive gave no reason.
        if (code == EAGAIN || code == EWOULDBLOCK || code == EINTR || code == 0)
            return 0;
        ThrowRecvError(code);
    }
    return size_t(n);
}
