// Test support for KvHttpGate: a server in a temporary folder on a loopback port, raw HTTP
// exchanges over a socket, curl runs, and a KvTagServer for live sessions.
#pragma once

#include "web/server/gate/WebServer.h"

#include "platform/net/Socket.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct TLogLine {
    int Code;
    int Address;
    std::string Text;
};

class TGateFixture {
public:
    TGateFixture();
    ~TGateFixture();

    // Config ready for Start: root = Folder/root, loopback, port 0, the log collected.
    TGateConfig Config;
    TTempFolder Folder;
    std::shared_ptr<TWebServer> Server;

    bool Start();
    void Stop();
    int Port() const { return Server->Port(); }
    std::string Root() const { return Folder.File("root"); }
    void WriteFile(const std::string &relative, const std::string &bytes) const;

    std::vector<TLogLine> Logs();
    bool WaitForLog(int code, int timeoutMs = 3000);

    // Sends the bytes and reads until the server closes (or timeoutMs passes).
    std::string Exchange(const std::string &request, int timeoutMs = 5000) const;
    // curl with the arguments (URL relative to the server, e.g. "/a.htm"); its output.
    std::string Curl(const std::vector<std::string> &args, const std::string &path) const;

private:
    static int OnLog(void *context, int code, int address, void *connection, const char *text);
    std::mutex FLogLock;
    std::vector<TLogLine> FLogs;
    std::string FOldTmp;
};

// A raw client socket: send, then read exact byte counts with a time limit.
class TRawClient {
public:
    explicit TRawClient(int port);
    bool Valid() const { return FSocket.Valid(); }
    bool Send(const std::string &bytes) { return FSocket.SendAll(bytes.data(), bytes.size()); }
    // Reads until n bytes are buffered; false on close or time-out. Take() removes them.
    bool Need(size_t n, int timeoutMs = 5000);
    std::string Take(size_t n);
    // Reads up to and including "\r\n\r\n".
    bool ReadHeader(std::string &header, int timeoutMs = 5000);
    // True when the server closed the connection within the time.
    bool ClosedWithin(int timeoutMs);
    const std::string &Buffered() const { return FBuffer; }

private:
    TSocket FSocket;
    std::string FBuffer;
};

// KvTagServer on a socket in the folder, with the given tag file; KORVANE_TAGSERVER points at it.
class TTagServerProcess {
public:
    TTagServerProcess(const TTempFolder &folder, const std::string &tagsCsv);
    ~TTagServerProcess();
    bool Running() const { return FRunning; }
    // Writes through KvTagClient, another process of the tag server.
    bool Write(const std::string &tag, const std::string &value) const;
    // The tag's value as KvTagClient prints it; empty when it cannot be read.
    std::string Read(const std::string &tag) const;

private:
    std::string FSocket;
    TProcess FProcess;
    bool FRunning = false;
};

std::string LE32(int32_t value);
int32_t GetLE32(const std::string &data, size_t at);
double GetDouble(const std::string &data, size_t at);
// Waits for the condition, checking every 10 ms.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);
