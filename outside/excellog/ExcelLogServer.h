// The live sheet's registration service as a stand-in: it takes registration requests on TCP,
// checks their header, keeps each one and acknowledges it with an 8-byte reply before closing
// the connection. With a spool folder a request goes to disk as it arrives and is kept as
// "request-N.bin" (flushed, never over another file, numbered on after the highest there)
// before it is acknowledged; without one the latest requests stay in memory. The requests in
// progress are bounded in number and in bytes, and a connection that sends nothing for
// IdleTimeoutMs, or has not sent its whole request within RequestTimeoutMs, is closed.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/AddressShares.h"
#include "platform/net/TcpServer.h"

// The header of a registration request: "0000", total length, command, record count.
struct TExcelLogHeader {
    int32_t Length = 0;
    int32_t Command = 0;
    int32_t Count = 0;
};

// Reads the header of a request; false, with the reason, when the bytes are none.
bool ReadExcelLogHeader(const std::string &bytes, TExcelLogHeader &header, std::string &error);

class TExcelLogServer {
public:
    static constexpr int32_t MaxRequest = 16 * 1024 * 1024;
    static constexpr size_t HeaderBytes = 16;
    // Without a spool folder, the latest requests kept in memory.
    static constexpr size_t MaxRequestsInMemory = 64;
    static constexpr size_t MaxRefusalsKept = 100;

    // Set before Start. Past MaxConnections, or past ConnectionsPerAddress of one address, a new
    // connection is closed at once, and the last quarter of them is kept for addresses that have
    // none; a request whose length would take the requests in progress past MaxPendingBytes is
    // refused.
    int MaxConnections = 32;
    int ConnectionsPerAddress = 8;
    size_t MaxPendingBytes = 64u << 20;
    int IdleTimeoutMs = 30000;
    int RequestTimeoutMs = 120000;

    // spoolFolder: where each request lands as "request-N.bin" (none when empty). replyBytes:
    // how much of the acknowledgement is sent before the close (8 acknowledges; fewer is the
    // failure a client must notice).
    explicit TExcelLogServer(std::string spoolFolder = {}, int replyBytes = 8);
    ~TExcelLogServer();

    bool Listen(const std::string &address, int port);
    int Port() const { return FServer.Port(); }
    void Start();
    void Stop();

    // The requests this run kept, oldest first (read back from the spool), and the latest
    // refusals with their reasons.
    std::vector<std::string> Requests();
    std::vector<std::string> Refusals();
    // Connections open now, and the bytes their requests announced.
    size_t Connections();
    size_t PendingBytes();

private:
    // One connection's request while it arrives.
    struct TIncoming {
        std::string Head;
        size_t Length = 0; // announced, once the header is in
        size_t Got = 0;
        int File = -1;     // the unnamed spool file it streams to
        std::string Bytes; // without a spool
        std::string Address;
    };
    void Accept(TTcpServer::TClientId client);
    void Take(TTcpServer::TClientId client, const char *data, size_t length);
    // Starts the request once its header is in; false when it was refused.
    bool Begin(TTcpServer::TClientId client, TIncoming &in);
    // Keeps the whole request; false, with the reason, when it cannot.
    bool Keep(TIncoming &in, std::string &error);
    void Refuse(TTcpServer::TClientId client, const std::string &reason);
    // Forgets the connection's request, freeing its file and its share of the pending bytes.
    void Drop(TTcpServer::TClientId client);
    std::string NextName() const;

    TTcpServer FServer;
    std::string FSpool;
    int FReplyBytes;
    std::mutex FLock;
    std::map<TTcpServer::TClientId, TIncoming> FIncoming;
    size_t FPendingBytes = 0;
    TAddressShares FShares;          // of the connections in FIncoming
    long long FFirst = 1, FNext = 1; // the spool numbers of this run
    std::deque<std::string> FInMemory;
    std::deque<std::string> FRefusals;
};
