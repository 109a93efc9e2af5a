// A minimal blocking TCP client for the live sheet's registration service: one IPv4 connection
// and one request-and-reply exchange whose reply announces its own length in its first int32.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "platform/net/Socket.h"

class TKTCPException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TClientSocket {
public:
    TClientSocket() = default;
    ~TClientSocket() { Close(); }
    TClientSocket(const TClientSocket &) = delete;
    TClientSocket &operator=(const TClientSocket &) = delete;

    // "host unknown", or "connect "host:port" error=N" with the system's error code.
    void Connect(const std::string &host, int port);
    void Close();
    bool Connected() const { return FSocket.Valid(); }

    // Sends all of src and answers the whole reply; with bRaise false a failure answers nothing.
    std::optional<std::string> SendRecv(const std::string &src, bool bRaise);

    // Transfers of the live sheet's own exchange; false (and the socket closed) when the peer
    // is gone or the call fails.
    bool SendAll(const std::string &bytes);
    // One receive of at most max bytes appended to into; false on a failure, the peer's close or
    // when nothing came within WaitMs.
    bool ReceiveSome(std::string &into, size_t max);

    // The longest wait for the next reply bytes: a service that accepts and never answers must
    // not hold the caller, the live sheet's OK button among them, for good.
    int WaitMs = 30000;

private:
    std::string Exchange(const std::string &src);

    TSocket FSocket;
};

// Pieces of a send or a receive.
constexpr size_t ClientSocketPiece = 16385;
