// Live viewer sessions of KvHttpGate: CONNECT and CONNECT_LS streams, POLLING requests that
// share one core API subscription (the polling master), tag writes, and the alarm stream
// "@@@@@". Core API notifications arrive on the core API's thread and reach a connection only
// through its token, so a reaped connection is never touched.
#pragma once

#include "web/server/gate/WebConnection.h"
#include "web/server/gate/WriteGuard.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class TWebServer;

// The alarm stream's counter after one more alarm event: it counts to 9999.0, then starts
// again at 0.0.
double NextAlarmCounter(double counter);

class TViewerSessions {
public:
    explicit TViewerSessions(TWebServer &server) : FServer(server) {}
    TViewerSessions(const TViewerSessions &) = delete;
    TViewerSessions &operator=(const TViewerSessions &) = delete;

    // Each answers true when the path end was its own.
    bool HandleConnect(const TWebConnectionRef &connection, const std::string &pathEnd);
    bool HandlePolling(const TWebConnectionRef &connection, const std::string &pathEnd);
    bool HandleTagWrite(const TWebConnectionRef &connection, const std::string &pathEnd);

    // A frame to every live session whose last frame lies more than a second back.
    void OnTimer();
    // Ends the connection's subscription; called by the reaper.
    void OnReap(const TWebConnectionRef &connection);
    void EndAlarmStream();
    // Destroys the polling master and its subscription.
    void Shutdown();

private:
    enum class TReadResult { Ok, NoReply, Close };
    enum class TPollResult { Ok, Failed, OverLimit };
    struct TPollingMaster {
        bool Exists = false;
        std::unordered_map<std::string, int> Map;
        std::vector<TSessionTag> Tags;
        // When a polling request last named each tag (by the index of Map).
        std::vector<int64_t> AskedMs;
        int64_t LastSweepMs = 0;
        int Handle = -1;
        int32_t Token = 0;
    };
    // A new subscription of the master: the names it keeps, with their last values.
    struct TMasterRebuild {
        int32_t Token = 0;
        int OldHandle = -1;
        std::vector<TSessionTag> Tags;
    };

    static void ValueRoutine(void *context, int32_t token, int32_t count, const void *entries);
    static void AlarmRoutine(void *context, void *context2, int32_t tagId, double value);

    // Live sessions hold their slots for as long as they like: they may take all but an eighth
    // of the slots, so that other clients always find one.
    int MaxLiveSessions() const;

    TReadResult ReadSessionRequest(const TWebConnectionRef &connection);
    void RefuseSessionRequest(const TWebConnectionRef &connection, TReadResult read);
    void EnsureCoreConnected();
    bool TakeAlarmStream(const TWebConnectionRef &connection);
    // False when the core API refused the subscription of known tags.
    bool SubscribeSessionTags(const TWebConnectionRef &connection);
    TPollResult ResolvePollingTags(const TWebConnectionRef &connection);
    // Caller holds FMasterLock. Drops the names nobody named within the keep time, adds the
    // new ones.
    TMasterRebuild RebuildMasterLocked(int64_t now, const std::vector<std::string> &added);
    bool SubscribeMaster(TMasterRebuild rebuild);
    // Once per keep time: the names nobody polls any more leave the subscription.
    void DropStalePollingTags();
    std::string BuildIdTable(TWebConnection &connection) const;
    // Caller holds connection->Lock, and FMasterLock for a polling connection.
    void SendViewerFramesLocked(const TWebConnectionRef &connection);
    // Positions map to tags one to one when positionFirst is empty, else through the chains.
    static void DeliverLocked(std::vector<TSessionTag> &tags, bool longStrings, int32_t count,
                              const unsigned char *data, const std::vector<int32_t> &positionFirst,
                              const std::vector<int32_t> &sameNext);
    void OnTagValues(int32_t token, int32_t count, const unsigned char *data);
    void DeliverToConnection(const TWebConnectionRef &connection, int32_t count, const unsigned char *data);
    void OnAlarmEvent();
    int32_t NewToken(const TWebConnectionRef &connection);
    void WriteTags(const TWebConnectionRef &connection, bool longStrings);

    TWebServer &FServer;
    // Connections in the live-session state (loop thread).
    int FLiveSessions = 0;
    std::mutex FTokenLock;
    std::unordered_map<int32_t, std::weak_ptr<TWebConnection>> FTokens;
    int32_t FNextToken = 1;

    // Lock order: FMasterLock before any connection's Lock; neither is held across a core call.
    std::mutex FMasterLock;
    TPollingMaster FMaster;

    std::mutex FAlarmLock;
    int FAlarmHandle = -1;

    TWriteGuard FWriteGuard;
};
