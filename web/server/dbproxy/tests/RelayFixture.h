// Test support for the database proxy: KvDbRelay started on a free loopback port over a
// database, and a client speaking its line protocol.
#pragma once

#include "platform/net/Socket.h"
#include "platform/system/Process.h"

#include <string>
#include <vector>

class TRelayProgram {
public:
    ~TRelayProgram();
    // Starts KvDbRelay with the connect string and the extra arguments and waits until it
    // accepts connections; false when it does not within a few seconds.
    bool Start(const std::string &connectString, const std::vector<std::string> &extra = {},
               const TProcessOptions &options = {});
    // Starts without waiting for the listener (for programs expected to end at once).
    bool Launch(const std::string &connectString, const std::vector<std::string> &extra = {},
                const TProcessOptions &options = {});
    int Port() const { return FPort; }
    TProcess &Process() { return FProcess; }

private:
    TProcess FProcess;
    int FPort = 0;
};

class TRelayClient {
public:
    bool Connect(int port);
    bool Send(const std::string &request);
    // One whole reply: the header and the lines it announces (trend replies have no names line,
    // which the count then leaves out). Empty when the reply did not come.
    std::string Reply();
    std::string Exchange(const std::string &request) { return Send(request) ? Reply() : std::string(); }
    // True when the peer closed the connection within the time.
    bool ClosedWithin(int timeoutMs);

private:
    bool Line(std::string &line);
    TSocket FSocket;
    std::string FBuffer;
};
