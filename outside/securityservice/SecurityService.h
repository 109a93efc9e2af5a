// The stand-in user-security service: on each TCP connection it sends an 8-byte greeting,
// expects the client's 8-byte protocol key, reads one request record (operation log 1000, user
// list 2000, login 2001, comment list 3000), answers it and closes. Bad or oversized records
// close the connection without touching the store.
#pragma once

#include "outside/securityservice/SecurityStore.h"
#include "platform/net/TcpServer.h"

#include <map>
#include <mutex>
#include <string>

class TSecurityService {
public:
    // Requests larger than this are refused unread (the clients' limit for log entries).
    static constexpr int32_t kRequestMax = 4096;

    explicit TSecurityService(TSecurityStore &store, std::string key = "LaIj8297");
    ~TSecurityService() { Stop(); }

    // Listens on address:port (0 picks a free port) and serves on a thread of its own.
    bool Start(const std::string &address, int port);
    void Stop();
    int Port() const { return FServer.Port(); }

    // The reply record to one request record; empty when the request is malformed.
    std::string Answer(const std::string &request);

private:
    struct TClient {
        std::string In;
        bool KeyChecked = false;
    };
    void Read(TTcpServer::TClientId id, const char *data, size_t length);

    TSecurityStore &FStore;
    std::string FKey;
    TTcpServer FServer;
    std::mutex FLock;
    std::map<TTcpServer::TClientId, TClient> FClients;
};
