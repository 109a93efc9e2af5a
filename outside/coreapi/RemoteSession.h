// The shared-mode core API connection: a client of KvTagServer. The catalog comes at connect;
// reads, writes and subscriptions are requests; the link thread takes replies, value deliveries
// and alarms off the socket and hands deliveries to the delivery thread. When the link breaks
// (the server went away, or a reply came too late) the link thread connects again with growing
// pauses; a server that comes back with the same catalog gets every subscription and the alarm
// registration again, so callers keep their handles and their deliveries simply resume.
#pragma once

#include "outside/coreapi/ChangeFeed.h"
#include "outside/coreapi/CoreSession.h"
#include "outside/coreapi/Wire.h"

#include <atomic>
#include <condition_variable>
#include <map>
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
    bool TryRestore(std::string &error) override;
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
    TRemoteSession(std::string socketPath, int fd, TTagCatalog catalog, std::vector<unsigned char> rest);
    bool Request(TWireWriter &request, std::vector<unsigned char> &reply);
    bool RequestResult(TWireWriter &request, int32_t &result);
    void LinkLoop();
    void Serve(int fd, std::vector<unsigned char> buffer);
    void Handle(TWireKind kind, const std::vector<unsigned char> &payload);
    void SetBroken(int fd);

    const std::string FSocketPath;
    TTagCatalog FCatalog;
    TChangeFeed FFeed;
    std::mutex FRequestMutex; // one request at a time on the socket; held while the link is renewed
    std::mutex FMutex;        // the fields below
    std::condition_variable FReplied;
    std::condition_variable FLinkChanged;
    int FFd;
    std::vector<unsigned char> FPending; // bytes that came after the catalog
    bool FHaveReply = false;
    std::vector<unsigned char> FReply;
    // Replies to the requests that renewed the link, which nobody waits for.
    int FSkipReplies = 0;
    bool FClosing = false;
    std::atomic<bool> FBroken = false;
    std::atomic<bool> FAlarmOn = false;
    // The ids of every live subscription, to subscribe them again on a new link.
    std::map<int32_t, std::vector<int32_t>> FSubscribed;
    std::thread FLink;
};
