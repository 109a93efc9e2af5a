// The live sheet's registration service as a stand-in: it takes registration requests on TCP,
// checks their header, keeps each one (in memory, and as a file in a spool folder when given)
// and acknowledges it with an 8-byte reply before closing the connection.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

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

    // spoolFolder: where each request lands as "request-N.bin" (none when empty). replyBytes:
    // how much of the acknowledgement is sent before the close (8 acknowledges; fewer is the
    // failure a client must notice).
    explicit TExcelLogServer(std::string spoolFolder = {}, int replyBytes = 8);
    ~TExcelLogServer();

    bool Listen(const std::string &address, int port);
    int Port() const { return FServer.Port(); }
    void Start() { FServer.Start(); }
    void Stop() { FServer.Stop(); }

    // The requests taken so far, and the refusals with their reasons.
    std::vector<std::string> Requests();
    std::vector<std::string> Refusals();

private:
    void Take(TTcpServer::TClientId client, const char *data, size_t length);

    TTcpServer FServer;
    std::string FSpool;
    int FReplyBytes;
    std::mutex FLock;
    std::vector<std::pair<TTcpServer::TClientId, std::string>> FPending;
    std::vector<std::string> FRequests, FRefusals;
};
