// One connection of the data-logger link: connect with the raw socket unit's error texts,
// whole sends, and receives that end with an error after the time-out or when the logger
// closes, so that a half message never leaves the link waiting for ever.
#pragma once

#include "platform/net/Socket.h"
#include "shared/services/logger/MelProtocol.h"

#include <string>

class TMelSocket {
public:
    // "getHost" when the name does not resolve, "Can not Connect <host>" when the connect fails.
    void Connect(const std::string &host, int port);
    bool Connected() const { return fSock.Valid(); }
    int Handle() const { return fSock.Fd(); }
    void Close() { fSock.Close(); }
    // "Send" when the bytes cannot be sent.
    void Send(const TMelBytes &bytes);
    // One read of at most most bytes appended to buffer, waiting up to timeoutMs (0: not at
    // all). Answers the count read, 0 when nothing was waiting; "Recv  err=%d" when the logger
    // closed the connection (ECONNRESET), failed, or sent nothing within a positive time-out
    // (ETIMEDOUT).
    size_t ReadSome(TMelBytes &buffer, size_t most, int timeoutMs);

private:
    TSocket fSock;
};

// "Recv  err=%d" with the code.
[[noreturn]] void ThrowRecvError(int code);
