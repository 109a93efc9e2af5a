// The shared-mode core API connection: a client of KvTagServer. The catalog comes once at
// connect; reads, writes and subscriptions are requests; a reader thread takes replies, value
// deliveries and alarms off the socket and hands deliveries to the delivery thread.
#pragma once

#include "outside/coreapi/ChangeFeed.h"
#include "outside/coreapi/CoreSession.h"
#include "outside/coreapi/Wire.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TRemoteSession : public TCoreSession {
public:
    // nullptr with the reason in error when the server cannot be reached.
    static std::unique_ptr<TRemoteSession> TryConnect(const std::string &socketPath, std::string &error);
    ~TRemoteSession() override;

    const TTagCatalog &Catalog() const override { return FCatalog; }
    bool Broken() const override { return FBroken; }
    bool OnOwnThread() const override;
    bool Read(std::span<const int32_t> ids, std::vector<std::optional<TStoredTagValue>> &values) override;
    bool Write(std::span<const std::pair<int32_t, TStoredTagValue>> items) override;
    int32_t Subscribe(TKvAsyncCallback callback, void *context, int32_t value, int32_t mode,
                      std::span<const int32_t> ids) override;
    bool Unsubscribe(int32_t id) override;
    int32_t RegisterAlarm(TKvAlarmCallback callback, void *context, void *context2) override;
    bool RemoveAlarm(int32_t id) override;
    bool RaiseAlarm(int32_t tagId) override;

private:
    TRemoteSession(int fd, TTagCatalog catalog, std::vector<unsigned char> rest);
    bool Request(TWireWriter &request, std::vector<unsigned char> &reply);
    bool RequestResult(TWireWriter &request, int32_t &result);
    void ReadLoop();
    void Handle(TWireKind kind, const std::vector<unsigned char> &payload);
    void SetBroken();

    int FFd;
    TTagCatalog FCatalog;
    std::vector<unsigned char> FPending; // bytes after the catalog
    TChangeFeed FFeed;
    std::mutex FRequestMutex; // one request at a time on the socket
    std::mutex FMutex;
    std::condition_variable FReplied;
    bool FHaveReply = false;
    std::vector<unsigned char> FReply;
    std::atomic<bool> FBroken = false;
    std::atomic<bool> FAlarmOn = false;
    std::thread FReader;
};
