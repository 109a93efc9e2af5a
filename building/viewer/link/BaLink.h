// One BA server connection's exchanges: a request and its one reply, over raw TCP (a fresh
// connection per request, the greeting read first) or over the web server's "/ReVAdServer"
// relay; and the push subscription, whose socket (raw) or stream thread (HTTP) stays open.
#pragma once

#include "building/viewer/link/RyxSock.h"
#include "building/viewer/link/SyncThread.h"

#include <memory>
#include <string>

class TBaLink {
public:
    enum class TMode { Raw, Http };
    TBaLink(TMode mode, std::string host, int port = 3999);
    ~TBaLink();

    TMode Mode() const { return FMode; }
    const std::string &Host() const { return FHost; }
    int Port() const { return FPort; }

    // Sends one whole message and answers the reply's payload. Every transport failure raises;
    // an HTTP status other than 200 or an empty relay reply raises too, so a failed store or
    // fetch is never taken for an empty answer.
    std::string Request(const std::string &message, TRyxSocket &window, bool openPush = false);

    // The raw push socket (-1 when none); after a subscription the caller watches it.
    int PushSocket() const { return FPushSocket; }
    void ForgetPushSocket() { FPushSocket = -1; }
    // Closes the push socket or ends the push thread.
    void ClosePush(TRyxSocket &window);

    // Raw receives wait at most this long (the server answers well within it).
    int ReceiveTimeoutSeconds = 60;

private:
    std::string RawRequest(const std::string &message, bool openPush, TRyxSocket &window);
    std::string HttpRequest(const std::string &message, bool openPush, TRyxSocket &window);

    TMode FMode;
    std::string FHost;
    int FPort;
    int FPushSocket = -1;
    std::unique_ptr<TSyncThread> FPushThread;
};
