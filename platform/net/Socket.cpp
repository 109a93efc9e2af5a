// POSIX socket calls behind TSocket; sends never raise SIGPIPE (MSG_NOSIGNAL), so a peer
// that goes away shows up as a failed send.
#include "platform/net/Socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

TSocket &TSocket::operator=(TSocket &&other) noexcept {
    // Without this test a self-move would close the very descriptor it should keep.
    if (this != &other) {
        Close();
        FFd = other.Release();
    }
    return *this;
}

// Ownership passes to the caller, who must close the descriptor; this object's destructor then
// does nothing.
int TSocket::Release() {
    int fd = FFd;
    FFd = -1;
    return fd;
}

void TSocket::Close() {
    if (FFd >= 0)
        ::close(FFd);
    // Makes a second Close harmless. The system reuses descriptor numbers, so closing the old one
    // again could hit an unrelated file or socket.
    FFd = -1;
}

// FFd is kept, so Valid() stays true until Close.
void TSocket::Shutdown() {
    if (FFd >= 0)
        ::shutdown(FFd, SHUT_RDWR);
}

bool TSocket::SendAll(const void *data, size_t length) {
    const char *p = static_cast<const char *>(data);
    while (length > 0) {
        // send may take only part of the data: if 4096 of 10000 bytes go, the loop carries on with
        // the remaining 5904.
        ssize_t sent = ::send(FFd, p, length, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        p += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

bool TSocket::WaitReadable(int timeoutMs) const {
    if (FFd < 0)
        return false;
    pollfd p{FFd, POLLIN, 0};
    for (;;) {
        int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        // A hang-up or socket error also counts as readable; the receive that follows reports
        // which it is.
        return n > 0;
    }
}

long TSocket::Receive(void *buffer, size_t length, int timeoutMs) {
    if (FFd < 0)
        return -1;
    if (timeoutMs >= 0 && !WaitReadable(timeoutMs)) {
        // A poll that runs out does not set errno, so it is set here; THttpRequest::ReceiveBytes
        // recognises a time-out by this value.
        errno = ETIMEDOUT;
        return -1;
    }
    for (;;) {
        ssize_t n = ::recv(FFd, buffer, length, 0);
        if (n < 0 && errno == EINTR)
            continue;
        return static_cast<long>(n);
    }
}

bool ParseDottedIPv4(const std::string &text, in_addr &address) {
    // Takes exactly four decimal parts; "localhost" and the short form "10.1" are both refused.
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool ResolveIPv4(const std::string &host, in_addr &address) {
    if (ParseDottedIPv4(host, address))
        return true;
    addrinfo hints{};
    // Limiting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    // Copied out before the list is freed, as the address lives inside it.
    address = reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

bool ParseIPv6(const std::string &text, in6_addr &address) {
    return ::inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

namespace {

TSocket ConnectTo(int family, const sockaddr *to, socklen_t size) {
    // SOCK_CLOEXEC keeps a program started with exec from inheriting the connection.
    TSocket sock(::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!sock.Valid())
        return sock;
    int rc;
    do
        rc = ::connect(sock.Fd(), to, size);
    while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        // Closing the socket can overwrite errno, from which THttpRequest::Send words its connect
        // error.
        const int cause = errno; // kept for the caller's message
        sock.Close();
        errno = cause;
    }
    return sock;
}

} // namespace

TSocket ConnectTcp(const in_addr &address, int port) {
    // Checked before the cast to 16 bits, which would wrap 65616 to port 80.
    if (port <= 0 || port > 65535)
        return TSocket();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr = address;
    return ConnectTo(AF_INET, reinterpret_cast<sockaddr *>(&to), sizeof to);
}

TSocket ConnectTcp(const in6_addr &address, int port) {
    if (port <= 0 || port > 65535)
        return TSocket();
    sockaddr_in6 to{};
    to.sin6_family = AF_INET6;
    to.sin6_port = htons(static_cast<uint16_t>(port));
    to.sin6_addr = address;
    return ConnectTo(AF_INET6, reinterpret_cast<sockaddr *>(&to), sizeof to);
}

// An IPv6 literal such as "::1" fails here, because the lookup is for IPv4 only; it has to go
// through ParseIPv6 and the in6_addr overload.
TSocket ConnectTcp(const std::string &host, int port) {
    in_addr address{};
    if (!ResolveIPv4(host, address))
        return TSocket();
    return ConnectTcp(address, port);
}

bool IsLoopbackHost(const std::string &host) {
    if (host.empty())
        return false;
    // No family is set, so IPv4 and IPv6 results both come back and both are checked.
    addrinfo hints{}, *found = nullptr;
    hints.ai_socktype = SOCK_STREAM;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    // One address elsewhere is enough to clear this for good. The empty list, which would leave it
    // true, has been turned away above.
    bool loopback = true;
    for (addrinfo *a = found; a; a = a->ai_next) {
        if (a->ai_family == AF_INET) {
            auto *in = reinterpret_cast<sockaddr_in *>(a->ai_addr);
            loopback &= (ntohl(in->sin_addr.s_addr) >> 24) == 127;
        } else if (a->ai_family == AF_INET6) {
            auto *in6 = reinterpret_cast<sockaddr_in6 *>(a->ai_addr);
            loopback &= IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) != 0;
        } else {
            loopback = false;
        }
    }
    freeaddrinfo(found);
    return loopback;
}
