// The stand-in host of the SCADA product's tag-access component `KvComApi` and server-control
// component `KvSrvCtl`, as the demo feeder reaches them over TCP (SlotProtocol.h). The server
// control starts and stops the tag server program on a tag definition file; the tag access binds
// numbered slots of each connection to tag names and reads and writes them through the core API
// stand-in's tag server. One loop thread serves every connection.
//
// A frame that cannot be read is refused: the cause goes to the log, naming the peer, and the
// connection is closed (the feeder connects again at its next call). A well-formed call with
// wrong arguments is logged and skipped; a get that cannot be answered gets Empty.
#pragma once

#include "outside/feederhost/SlotProtocol.h"
#include "platform/net/TcpServer.h"
#include "platform/system/Process.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class TRemoteSession;
struct TStoredTagValue;

struct TComponentHostOptions {
    std::string SocketPath;       // where the tag server listens
    std::string TagServerProgram; // KvTagServer
    int StartWaitMs = 5000;       // for the started tag server to answer
};

class TComponentHost {
public:
    using TLog = std::function<void(const std::string &)>;
    TComponentHost(TComponentHostOptions options, TLog log);
    ~TComponentHost();
    TComponentHost(const TComponentHost &) = delete;
    TComponentHost &operator=(const TComponentHost &) = delete;

    // Binds address:port (0 picks a free one); false with the reason in error.
    bool Listen(const std::string &address, int port, std::string &error);
    int Port() const { return FServer.Port(); }
    void Start() { FServer.Start(); }
    // Ends serving and stops a tag server this host started.
    void Stop();

private:
    struct TClient;

    void Read(TTcpServer::TClientId id, const char *data, size_t size);
    void Handle(TTcpServer::TClientId id, TClient &client, const TSlotCall &call);
    void Refuse(TTcpServer::TClientId id, const std::string &cause);
    void Log(TTcpServer::TClientId id, const std::string &message);

    // Server control.
    void SetDataSource(const std::string &name, const std::string &databaseFile);
    void StartServer(const std::string &tagFile, const std::string &serverName);
    void StopServer();

    // Tag access.
    void Connect(TTcpServer::TClientId id, TClient &client);
    void Bind(TTcpServer::TClientId id, TClient &client, int slot);
    TVariant Value(TClient &client, int slot);
    void SetValue(TTcpServer::TClientId id, TClient &client, int slot, const TVariant &value);
    void Flush(TTcpServer::TClientId id, TClient &client);
    void Write(TTcpServer::TClientId id, TClient &client, const std::map<int, TStoredTagValue> &values);

    TComponentHostOptions FOptions;
    TLog FLog;
    TTcpServer FServer;
    std::map<TTcpServer::TClientId, std::unique_ptr<TClient>> FClients;
    TProcess FTagServer;
    std::string FServerName;
};
