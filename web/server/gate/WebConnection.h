// The record of one accepted connection of KvHttpGate (WebConnection) and the tag entries of a
// live viewer session. Records are shared: the connection table, the relay and report threads
// and the core API's notifications each hold a reference, so none of them ever touches a
// destroyed record; the socket is closed when the last reference goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

enum TConnectionState : int {
    csReadingHeader = 0,
    csServingGet = 1,
    csLiveSession = 2,
    csTrendRequest = 3,
    csDataRequest = 4,
    csAlarmPage = 5,
    csReadingBody = 6,
    csRelay = 7,
    csDispatched = 8,
    csPolling = 9,
    csPollingFailed = 10,
};

// Core API type codes 5 and 8 carry text; 254 marks the alarm stream.
constexpr uint8_t TagTypeAlarmStream = 254;
inline bool IsStringTagType(uint8_t type) {
    return type == 5 || type == 8;
}

struct TSessionTag {
    // Numeric values as the core API delivered them (8 bytes); short-string mode keeps up to 16
    // bytes of text and a NUL.
    unsigned char Value[32] = {};
    std::string Name;
    std::string LongString;
    bool HasLongString = false;
    int Changed = 0;
    int32_t Id = -1;
    uint8_t Type = 0;
};

class TWebConnection {
public:
    TWebConnection(int fd, uint32_t peerAddress, uint64_t serial) : Fd(fd), PeerAddress(peerAddress), Serial(serial) {}
    ~TWebConnection();
    TWebConnection(const TWebConnection &) = delete;
    TWebConnection &operator=(const TWebConnection &) = delete;

    const int Fd;
    // IPv4 of the socket's peer, first octet in the low byte.
    const uint32_t PeerAddress;
    const uint64_t Serial;

    // Guards the send queue and the session fields against the notification, relay and report
    // threads; the window-thread-only fields below need no lock.
    std::mutex Lock;
    std::atomic<int> State{csReadingHeader};
    std::atomic<bool> Closing{false};
    // A relay or report thread answers this connection; the idle check leaves it alone.
    std::atomic<bool> WorkerOwned{false};
    std::atomic<int64_t> LastActivityMs{0};

    // Loop thread only.
    int SlotIndex = -1;
    std::string Root;
    long long ContentLength = 0;
    std::string HeaderText;
    std::string Body;
    bool WriteArmed = false;
    // The client shut its sending side after a whole request: its reply still goes out whole.
    bool ReadShut = false;
    // A refused request whose client may still be sending: what it sent is read away before the
    // close, so that the close is not a reset that takes the refusal with it.
    bool DrainOnClose = false;
    // When the header began (the accept) and when the body began: the request deadlines.
    int64_t AcceptedMs = 0;
    int64_t BodyStartMs = 0;
    // Bytes of Body counted against the server's limit for bodies still arriving.
    size_t BodyCharged = 0;
    // A GET whose client takes further requests on the connection: a file reply leaves the
    // connection open for the next one, whose bytes may already have come (Carry).
    bool KeepAlive = false;
    std::string Carry;
    // 1 for a data-row request, 0 for an SPC request: the flag word of the reply envelope.
    int DataFlag = 0;

    // Send queue (Lock). A file reply queues its header and leaves the file's bytes to be
    // sent from the file, a bounded piece at a time, once the queue has gone.
    std::string SendQueue;
    size_t Sent = 0;
    bool CloseAfterSend = true;
    // Once the queue and the file have gone, the connection reads its next request.
    bool ReuseAfterSend = false;
    int FileFd = -1;
    int64_t FileOffset = 0;
    size_t FileLeft = 0;

    // Live session (Lock).
    int SubscriptionHandle = -1;
    int32_t Token = 0;
    std::vector<TSessionTag> Tags;
    // A tag named several times is subscribed once: the subscription's position p stands for
    // the tags PositionFirst[p], SameNext[PositionFirst[p]], ... (-1 ends the chain). Empty
    // when positions and tags are one to one.
    std::vector<int32_t> PositionFirst;
    std::vector<int32_t> SameNext;
    bool LongStringMode = false;
    bool ChunkedFraming = false;
    bool StreamOpen = false;
    uint32_t LastFrameTick = 0;
    std::string PendingIdTable;
    bool PollAnswered = false;
    std::string ScreenName;

    // Alarm page request: history and table flags, the ids to acknowledge joined with ",".
    int AlarmHistory = 0;
    int AlarmTable = 0;
    std::string AlarmIds;

    // Report request.
    std::string ReportDefinition;
    std::string ReportDate;
    int ReportKind = 0;

    // Relay.
    std::string RelayHost;
    int RelayPort = 0;
    std::string RelayBody;
    int RelayMode = 0;
};

using TWebConnectionRef = std::shared_ptr<TWebConnection>;
