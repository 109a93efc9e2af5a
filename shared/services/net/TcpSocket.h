// TTCPSock: a thin blocking TCP socket for the data-logger link, with a text writer and a
// reader of one complete HTTP/1.x response (header, then a body of known length or chunked).
#pragma once

#include "platform/net/Socket.h"

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

class ETCPSockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TTCPSock {
public:
    // Waits for each receive of ReadRes; a silent peer fails with "recv" after it.
    int ReadTimeoutMs = 30000;

    TTCPSock();
    // Listens on every local address; onConnectionWaiting runs on a watcher thread whenever a
    // connection waits to be accepted (on Handle()).
    TTCPSock(int port, std::function<void()> onConnectionWaiting);
    ~TTCPSock();
    TTCPSock(const TTCPSock &) = delete;
    TTCPSock &operator=(const TTCPSock &) = delete;

    int Handle() const { return fSock.Fd(); }

    // Raises "getHost" for a name that does not resolve, "Can not Connect <host>" when the
    // connect fails.
    void Connect(const std::string &host, int port);
    // Raises "Send" when the text cannot be sent.
    void WriteStr(const std::string &text);
    // Reads one HTTP response; raises "recv" on a failed or timed-out receive and on a
    // broken chunked body. The body is decoded when it was chunked.
    void ReadRes(std::string &header, std::string &body);

private:
    long Receive(std::string &into, size_t most);

    TSocket fSock;
    std::thread fWatcher;
    std::atomic<bool> fStop{false};
};

// Decodes a complete chunked body into decoded. 1: complete; 0: more bytes are needed;
// -1: the body is malformed.
int DecodeChunked(const std::string &body, std::string &decoded);
