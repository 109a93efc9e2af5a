// KvBaServer's engine: answers the viewer's requests from the model, keeps the records the
// viewer stores and the operations it sends, and pushes point changes to every subscriber.
// A heartbeat of empty 8483 messages keeps subscribers' watchdogs fed; Silent stops every push.
// A connection that neither sends nor takes a byte for IdleTimeoutMs is closed.
#pragma once

#include "outside/baserver/BaServerModel.h"
#include "platform/net/TcpServer.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

struct TBaRecord {
    int32_t Code = 0;
    std::string Payload;
};

class TBaServer {
public:
    explicit TBaServer(TBaServerModel model);
    ~TBaServer();

    int IdleTimeoutMs = 60000;
    // One line per operation request: its targets, user, host and items (called on the server's
    // thread, under its lock).
    std::function<void(const std::string &line)> OnOperation;

    // Port 0 picks a free one; false when the port cannot be bound.
    bool Start(int port, const std::string &address = "127.0.0.1");
    void Stop();
    int Port() const { return FServer.Port(); }

    // Interval of the empty 8483 heartbeat (0: none).
    void SetHeartbeatMs(int ms);
    // Sets a point's run state and pushes its entry; false for an unknown ID.
    bool SetRunState(const std::string &id, int32_t runState);
    // The inhibit word and run/stop capabilities the control status of a point or group reports
    // from now on, in place of the model's own; false for an unknown ID.
    bool SetControlWords(const std::string &id, int32_t inhibit, int32_t onOffCaps);
    // False for an unknown ID or a text longer than a message carries.
    bool SetAlarm(const std::string &id, int32_t kind, const std::string &text);
    // Pushes the entries of the given points as one 8483 message.
    void PushPoints(const std::vector<std::string> &ids);
    // 8305: the groups were edited.
    void PushGroupsEdited();
    // No more pushes (heartbeat included) while silent.
    void SetSilent(bool silent);
    // Closes every subscription.
    void DropSubscribers();
    size_t Subscribers();

    // What the viewer stored or sent, in arrival order.
    std::vector<TBaRecord> Records();
    // Requests answered, in order (codes only).
    std::vector<int32_t> RequestCodes();

    // The icon stream of one size: 205 kinds, PNGs for the kinds the model uses and 201..205.
    std::string IconStream(int size);

private:
    std::string Answer(TTcpServer::TClientId client, int32_t code, std::string_view payload);
    std::string PointStatesPayload(const std::vector<TPointInfo1 *> &points);
    void Push(const std::string &message);
    void HeartbeatLoop();
    void ApplyOperation(std::string_view payload);

    std::mutex FLock;
    TBaServerModel FModel;
    TTcpServer FServer;
    std::map<TTcpServer::TClientId, std::string> FBuffers;
    std::map<TTcpServer::TClientId, bool> FSubscribers;
    std::vector<TBaRecord> FRecords;
    // The rule documents stored, by the code that fetches them.
    std::map<int32_t, std::string> FRuleDocuments;
    std::map<std::string, std::pair<int32_t, int32_t>> FControlWords; // inhibit, run/stop capabilities
    std::vector<int32_t> FCodes;
    std::map<int, std::string> FIcons;
    int32_t FConnections = 0;
    bool FSilent = false;
    int FHeartbeatMs = 20000;
    std::atomic<bool> FStopping{false};
    std::condition_variable FWake;
    std::thread FHeartbeat;
};
