// The stand-in for the SCADA server's database service: the remote SQLite line protocol on
// a TCP port over one SQLite database file, many clients at once. Sockets are served by one
// event loop; each client's requests run in order on a worker of its own, so that a long
// query of one client does not hold up the others.
#pragma once

#include "outside/sqliteserver/RequestFramer.h"
#include "outside/sqliteserver/SqliteSession.h"
#include "platform/net/TcpServer.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TSqliteServer {
public:
    explicit TSqliteServer(std::string databaseFile) : FDatabase(std::move(databaseFile)) {}
    ~TSqliteServer() { Stop(); }

    bool Start(const std::string &address, int port);
    int Port() const { return FServer.Port(); }
    void Stop();

private:
    struct TClient {
        TRequestFramer Framer;
        std::deque<std::string> Queue;
        std::mutex Lock;
        std::condition_variable Ready;
        bool Closed = false;
        bool Done = false;
        std::thread Worker;
    };
    void Serve(TTcpServer::TClientId id, TClient &client);
    void Reap(bool all);

    std::string FDatabase;
    TTcpServer FServer;
    std::mutex FLock;
    std::map<TTcpServer::TClientId, std::shared_ptr<TClient>> FClients;
    std::deque<std::shared_ptr<TClient>> FGone;
};
