// ProxyListener: the proxy's listening socket and its 256 connection slots, driven by one
// poll loop that also runs the stop watch every 200 ms. Everything runs on the calling thread,
// one request at a time, as the proxy's single database connection requires.
//
// Connections are closed after IdleMs without a byte either way. With every slot taken, a new
// connection takes the slot of a connection that has sent nothing yet (the oldest such) or has
// been idle for EvictIdleMs (the one idle longest); only when there is none is it closed at
// once. So connections that hold slots without using them cannot lock the web server out: its
// own connections send their request at once.
#pragma once

#include "web/server/dbproxy/ProxyConnection.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class TStopWatch;

class TProxyListener {
public:
    static constexpr size_t Slots = 256;
    static constexpr int64_t EvictIdleMs = 1000;

    // Called at each accept until it succeeds once; false ends the program.
    std::function<bool()> OnFirstClient;
    TProxyConnection::TRequestHandler OnRequest;

    explicit TProxyListener(int64_t idleMs) : FIdleMs(idleMs) {}
    ~TProxyListener();
    TProxyListener(const TProxyListener &) = delete;
    TProxyListener &operator=(const TProxyListener &) = delete;

    // Non-blocking stream socket bound to address:port (port 0 picks one), backlog 5.
    bool Listen(const std::string &address, int port);
    int Port() const { return FPort; }
    const std::string &LastError() const { return FLastError; }
    // Runs until the stop watch says so, a handler asks to end or the listener fails; answers
    // the exit code of the program (0 for a stop).
    int Run(TStopWatch &watch);

private:
    bool AcceptClients();
    // The slot a new connection may take when none is empty; Slots when there is none.
    size_t SlotToEvict(int64_t now) const;
    void Drop(size_t slot);

    int FSocket = -1;
    int FPort = 0;
    int64_t FIdleMs;
    bool FDatabaseReady = false;
    std::array<std::unique_ptr<TProxyConnection>, Slots> FSlots;
    std::string FLastError;
};
