// Blocking TCP sockets over POSIX for the suite's clients: name resolution, connect, whole
// sends, receives with a time limit. The HTTP client, the raw socket unit and the line client
// of the remote database build on these; nothing above calls the socket API directly.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <stdexcept>
#include <string>

class ENetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Owns one socket descriptor; closes it on destruction.
class TSocket {
public:
    TSocket() = default;
    explicit TSocket(int fd) : FFd(fd) {}
    ~TSocket() { Close(); }
    TSocket(const TSocket &) = delete;
    TSocket &operator=(const TSocket &) = delete;
    TSocket(TSocket &&other) noexcept : FFd(other.Release()) {}
    TSocket &operator=(TSocket &&other) noexcept;

    int Fd() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    int Release();
    void Close();
    // Ends blocking reads and writes on another thread without freeing the descriptor.
    void Shutdown();

    // Sends every byte; false when the peer is gone or the send fails.
    bool SendAll(const void *data, size_t length);
    // One receive: bytes read, 0 when the peer closed, -1 on an error (errno says which) or when
    // timeoutMs (negative: wait without limit) ran out first (errno ETIMEDOUT).
    long Receive(void *buffer, size_t length, int timeoutMs = -1);
    // True when data (or the peer's close) is waiting within timeoutMs.
    bool WaitReadable(int timeoutMs) const;

private:
    int FFd = -1;
};

// A dotted IPv4 address as it stands, with no name lookup.
bool ParseDottedIPv4(const std::string &text, in_addr &address);
// The first IPv4 address of a host name (or the dotted address itself).
bool ResolveIPv4(const std::string &host, in_addr &address);

// True when every address the name resolves to is this machine ("localhost", 127.0.0.0/8, ::1):
// where a secret may go in clear.
bool IsLoopbackHost(const std::string &host);

// An IPv6 address as it stands ("::1"), with no name lookup.
bool ParseIPv6(const std::string &text, in6_addr &address);

// A blocking connect to address:port; an invalid socket when it fails.
TSocket ConnectTcp(const in_addr &address, int port);
TSocket ConnectTcp(const in6_addr &address, int port);
// Resolves then connects; an invalid socket when either fails.
TSocket ConnectTcp(const std::string &host, int port);
