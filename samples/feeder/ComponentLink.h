// The components as the feeder binds them: calls by dispatch id sent to the component host at
// host:port. The link connects at the first call and again after a break; a call that cannot be
// sent is dropped and a get without a good reply gives Empty, since the feeder examines no
// result. The first failure of a break is printed on stderr once, naming the host and cause, and
// once only when both links break alike.
// The server control starts no server on a tag definition file that lacks a slot tag.
#pragma once

#include "outside/feederhost/SlotProtocol.h"
#include "platform/net/Socket.h"
#include "samples/feeder/KvComApi.h"

#include <string>
#include <vector>

class TDispatchLink {
public:
    TDispatchLink(std::string host, int port, int replyTimeoutMs = 2000);
    void Call(TSlotCallKind kind, std::int32_t dispId, const std::vector<TVariant> &args);
    TVariant Get(std::int32_t dispId, const std::vector<TVariant> &args);

private:
    bool Send(const std::vector<unsigned char> &frame);
    bool ReceiveAll(unsigned char *data, size_t size);
    void Break(const std::string &cause);

    std::string FHost;
    int FPort;
    int FReplyTimeoutMs;
    TSocket FSocket;
    bool FReported = false;
};

class TKvComApiLink : public TKvComApi {
public:
    TKvComApiLink(std::string host, int port) : FLink(std::move(host), port) {}
    void SetNodeName(const std::string &name) override;
    void SetTagName(std::int32_t slot, const std::string &tagName) override;
    void Connect() override;
    TVariant Value(std::int16_t slot) override;
    void SetValue(std::int16_t slot, const TVariant &value) override;
    void SetBlockWrite(bool on) override;
    void Flush() override;
    void Disconnect() override;

private:
    TDispatchLink FLink;
};

class TKvSrvCtlLink : public TKvSrvCtl {
public:
    TKvSrvCtlLink(std::string host, int port) : FLink(std::move(host), port) {}
    void SetDataSource(const std::string &name, const std::string &databaseFile) override;
    void StartServer(const std::string &tagFile, const std::string &serverName) override;
    void StopServer() override;

private:
    TDispatchLink FLink;
};
