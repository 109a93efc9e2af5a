// CServerLink: the viewer control's live session with the web server. It registers a
// screen's tag names (CONNECT_LS, falling back to CONNECT), receives their ids, types and the
// screen's password digests, then delivers tag frames to the control through its poster; it
// also posts tag writes and keeps the connection log. It knows nothing of the screen model:
// it fills the ids and types of the tag list it is handed.
#pragma once

#include "platform/net/Socket.h"
#include "web/viewer/control/LinkEvent.h"
#include "web/viewer/control/LinkPackets.h"
#include "web/viewer/control/LinkSettings.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
class TViewerPolling;
class TViewerStream;

// What a session tells the control beside the tag ids.
struct TLinkSession {
    int32_t ReadDigest = 0;
    int32_t WriteDigest = 0;
    int32_t Flags = 0;
    int ReconnectSeconds = 5;        // RETRY2_INTERVAL when the settings key exists (0 without the value)
    std::string DisconnectMessage{}; // DISCONNECT_MESSAGE, emptied when the settings key exists
};

enum class TSocketRead { Incomplete, Complete, Lost };

class CServerLink {
public:
    // Protocol flag values: the long-string family (CONNECT_LS, KvWebScreenWriteLS) and the
    // fixed-string family (CONNECT, KvWebScreenWrite).
    static constexpr int LongStrings = 0;
    static constexpr int FixedStrings = 1;

    explicit CServerLink(TLinkPoster poster);
    ~CServerLink();
    CServerLink(const CServerLink &) = delete;
    CServerLink &operator=(const CServerLink &) = delete;

    // Blocks while it tries RETRY_COUNT times. True at once, without a request, for no tags.
    bool ConnectWithRetry(const std::string &host, uint16_t port, const std::string &screenName,
                          std::vector<TLinkTag> &tags, TLinkSession &session);
    // 0 when the server answered 200, -1 for another status, 1 when it could not be reached.
    int WriteTag(const std::string &host, uint16_t port, int count, int dataLength, const int32_t *ids,
                 const void *data);
    void Close();

    // Socket transport: assembles the frame that a read notification announced. Call again
    // after Complete: more frames may have come in the same read.
    TSocketRead ReadSocketFrame(std::string &frame);

    int ProtocolFlag() const { return FProtocolFlag; }
    uint32_t LastActivity() const { return FLastActivity; }
    void Touch() { FLastActivity = LinkTick(); }

    static void WriteLog(const char *format, ...) __attribute__((format(printf, 1, 2)));

private:
    bool ConnectOnce(TLinkTransport transport, const std::string &host, uint16_t port, const std::string &screen,
                     std::vector<TLinkTag> &tags, TLinkSession &session);
    bool ConnectStreaming(const std::string &host, uint16_t port, const std::string &body, std::vector<TLinkTag> &tags,
                          TLinkSession &session);
    bool ConnectByPolling(const std::string &host, uint16_t port, const std::string &body, std::vector<TLinkTag> &tags,
                          TLinkSession &session);
    bool ConnectBySocket(const std::string &host, uint16_t port, const std::string &body, std::vector<TLinkTag> &tags,
                         TLinkSession &session);
    bool TakeReply(const std::string &reply, std::vector<TLinkTag> &tags, TLinkSession &session);
    void CloseSocket();

    TLinkPoster FPoster;
    std::atomic<uint32_t> FLastActivity;
    int FProtocolFlag = LongStrings;
    bool FFallback = false;
    std::unique_ptr<TViewerStream> FStream;
    std::unique_ptr<TViewerPolling> FPolling;
    TSocket FSocket;
    std::unique_ptr<QSocketNotifier> FNotifier;
    std::string FReceived; // socket bytes of the frame being assembled
};
