// The stand-in for the SCADA server's database service: the remote SQLite line protocol on
// a TCP port over one SQLite database file, many clients at once. Sockets are served by one
// event loop; each client's requests run in order on a worker of its own, so that a long
// query of one client does not hold up the others. A client that sends without reading its
// replies is held back: its worker waits while HighWaterBytes of its replies are queued, and
// the loop stops reading it while MaxQueuedRequests requests wait. A client that goes away
// interrupts its running statement. At most MaxClients are served at once, ClientsPerAddress of
// them from one address, and the last quarter only for addresses that have none: a client past
// them, or one whose worker cannot be started, gets an error line and is closed, and the others
// go on. A client that asks nothing or takes nothing of its reply for IdleTimeoutMs is closed.
#pragma once

#include "outside/sqliteserver/RequestFramer.h"
#include "outside/sqliteserver/SqliteSession.h"
#include "platform/net/AddressShares.h"
#include "platform/net/TcpServer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TSqliteServer {
public:
    static constexpr size_t HighWaterBytes = 1u << 20;
    static constexpr size_t MaxQueuedRequests = 16;

    // Set before Start.
    int MaxClients = 64;
    int ClientsPerAddress = 32;
    int IdleTimeoutMs = 120000;

    explicit TSqliteServer(std::string databaseFile, size_t maxReplyBytes = TSqliteSession::DefaultMaxReplyBytes)
        : FDatabase(std::move(databaseFile)), FMaxReplyBytes(maxReplyBytes) {}
    ~TSqliteServer() { Stop(); }

    bool Start(const std::string &address, int port);
    int Port() const { return FServer.Port(); }
    void Stop();

private:
    struct TClient {
        TRequestFramer Framer;
        std::deque<std::string> Queue;
        std::mutex Lock;
        std::condition_variable Ready; // a request arrived or the client is gone
        std::condition_variable Room;  // queued reply bytes went out
        std::atomic<bool> Closed{false};
        bool Paused = false; // the loop does not read the client
        bool Done = false;
        std::string Address; // the client's, for its share
        std::thread Worker;
    };
    void Admit(TTcpServer::TClientId id);
    void Serve(TTcpServer::TClientId id, TClient &client);
    void Answer(TTcpServer::TClientId id, TClient &client);
    std::shared_ptr<TClient> Find(TTcpServer::TClientId id);
    void Reap(bool all);

    std::string FDatabase;
    size_t FMaxReplyBytes;
    TTcpServer FServer;
    std::mutex FLock;
    std::map<TTcpServer::TClientId, std::shared_ptr<TClient>> FClients;
    std::deque<std::shared_ptr<TClient>> FGone;
    // Clients connected and gone whose worker has not ended yet, which still hold their thread.
    TAddressShares FShares;
};
