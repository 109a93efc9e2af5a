// The stand-in user-security service: on each TCP connection it sends an 8-byte greeting,
// expects the client's 8-byte protocol key, reads one request record (operation log 1000, user
// list 2000, login 2001, comment list 3000), answers it and closes. Bad or oversized records,
// and connections that do not deliver their record within the time-out, are closed without
// touching the store. Requests are answered on worker threads, so that the password hashing of
// many logins does not hold up the socket loop; password guessing is slowed per user name and
// per client address, and every refused login is written to the operation log.
#pragma once

#include "outside/securityservice/LoginBackOff.h"
#include "outside/securityservice/SecurityStore.h"
#include "platform/net/TcpServer.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TSecurityService {
public:
    // Requests larger than this are refused unread (the clients' limit for log entries).
    static constexpr int32_t kRequestMax = 4096;
    static constexpr int kRequestTimeoutMs = 10000;
    static constexpr int kWorkers = 4;
    // Failures that cost nothing before the back-off starts, per user name and per address (all
    // users behind the web server's relay share its address).
    static constexpr int kFreeFailuresPerUser = 5;
    static constexpr int kFreeFailuresPerAddress = 20;
    // The kind byte of the operation-log rows the service writes itself.
    static constexpr int kLoginLogKind = 'S';

    explicit TSecurityService(TSecurityStore &store, std::string key = "LaIj8297",
                              int requestTimeoutMs = kRequestTimeoutMs);
    ~TSecurityService() { Stop(); }

    // Listens on address:port (0 picks a free port) and serves on threads of its own.
    bool Start(const std::string &address, int port);
    void Stop();
    int Port() const { return FServer.Port(); }

    // The reply record to one request record from the client at peer; empty when the request is
    // malformed.
    std::string Answer(const std::string &request, const std::string &peer = "");

private:
    using TClock = std::chrono::steady_clock;
    struct TClient {
        std::string In;
        bool KeyChecked = false;
        TClock::time_point Deadline;
    };
    struct TJob {
        TTcpServer::TClientId Id;
        std::string Request, Peer;
    };
    void Read(TTcpServer::TClientId id, const char *data, size_t length);
    void Work();
    void Watch();
    std::string Login(const std::string &user, const std::string &password, const std::string &peer);
    void LogRefusal(const std::string &user, const std::string &peer, int failures, const char *what);
    static double Seconds();

    TSecurityStore &FStore;
    std::mutex FStoreLock;
    std::string FKey;
    std::chrono::milliseconds FRequestTimeout;
    TLoginBackOff FUserBackOff{kFreeFailuresPerUser}, FAddressBackOff{kFreeFailuresPerAddress};
    TTcpServer FServer;

    std::mutex FLock; // the clients, the jobs and the stop order
    std::condition_variable FWork, FWatch;
    std::map<TTcpServer::TClientId, TClient> FClients;
    std::deque<TJob> FJobs;
    bool FStopping = false;
    std::vector<std::thread> FThreads;
};
