// The connect loop with its fallback from the long-string to the fixed-string family, the
// streaming and polling transports, tag writes and the connection log.
#include "web/viewer/control/ServerLink.h"

#include "platform/net/HttpClient.h"
#include "shared/remote/weblink/WebLinkPackets.h"
#include "web/viewer/control/ConnectionLog.h"
#include "web/viewer/control/ViewerPolling.h"
#include "web/viewer/control/ViewerStream.h"

#include <QSocketNotifier>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

namespace {
// The port alone picks the scheme: 443 gives https here and sets the last argument of Send in
// WriteTag, and other ports use http.
constexpr int HttpsPort = 443;
constexpr int WriteTimeoutMs = 30000;

// The port is written out even when it is the scheme's default, so object CONNECT on port 443 ends
// in ":443/CONNECT".
std::string ServerUrl(const std::string &host, uint16_t port, const char *object) {
    return std::string(port == HttpsPort ? "https://" : "http://") + host + ":" + std::to_string(port) + "/" + object;
}
} // namespace

// Empty until a caller assigns a function through the returned reference; from then on LinkTick
// takes its time from that function instead of the steady clock.
std::function<uint32_t()> &LinkClock() {
    static std::function<uint32_t()> clock;
    return clock;
}

uint32_t LinkTick() {
    if (const std::function<uint32_t()> &clock = LinkClock())
        return clock();
    using namespace std::chrono;
    // Cut to 32 bits, the milliseconds wrap to 0 after about 49.7 days, so an elapsed time has to
    // be taken by unsigned subtraction: 5 - 4294967290 gives 11.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

CServerLink::CServerLink(TLinkPoster poster) : FPoster(std::move(poster)), FLastActivity(LinkTick()) {}

CServerLink::~CServerLink() {
    // The transports' threads are joined here, so nothing of this link is posted afterwards;
    // the control drops what was queued before (it knows the link by its serial).
    FStream.reset();
    FPolling.reset();
    // Both transport pointers are null by now, so Close has just the received bytes and the socket
    // left to release.
    Close();
}

void CServerLink::WriteLog(const char *format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    // A text longer than 4095 characters is cut there, and the log gets the shortened line.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    TConnectionLog::Process().WriteText(text);
}

// The transport is chosen once for all attempts. Each attempt registers with the long strings and,
// if that sets FFallback, with the fixed strings at once, without a pause. A RetryCount of 3
// sleeps at most twice, before attempts 1 and 2; a count of 0 or less sends nothing and returns
// false.
bool CServerLink::ConnectWithRetry(const std::string &host, uint16_t port, const std::string &screenName,
                                   std::vector<TLinkTag> &tags, TLinkSession &session) {
    if (tags.empty())
        return true;
    TLinkSettings settings = ReadLinkSettings();
    TConnectionLog::Process().SetPath(settings.LogPath);
    // Without the settings key the session keeps the values the caller passed in.
    if (settings.KeyFound) {
        session.ReconnectSeconds = settings.ReconnectSeconds;
        session.DisconnectMessage = settings.DisconnectMessage;
    }
    TLinkTransport transport = ChooseTransport();
    for (int attempt = 0; attempt < settings.RetryCount; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(settings.RetryIntervalMs));
        WriteLog("Try to connect %d\r\n", attempt);
        // Each attempt starts again with the long strings, even if the last one ended on the fixed
        // ones. The family that succeeds stays in FProtocolFlag, where WriteTag reads it.
        FProtocolFlag = LongStrings;
        FFallback = false;
        if (ConnectOnce(transport, host, port, screenName, tags, session)) {
            WriteLog("INIT success try=%d\r\n", attempt);
            return true;
        }
        if (FFallback) {
            // Drops any transport still held before the second registration. If that fails too,
            // the loop goes on to its next attempt.
            Close();
            FProtocolFlag = FixedStrings;
            if (ConnectOnce(transport, host, port, screenName, tags, session)) {
                WriteLog("INIT success try=%d\r\n", attempt);
                return true;
            }
        }
    }
    int attempts = std::max(settings.RetryCount, 0);
    WriteLog("ERROR Try connect %d\r\n", attempts);
    if (!settings.FailurePath.empty()) {
        // Mode "wb" empties the file first, so it holds the latest failure alone.
        if (std::FILE *file = std::fopen(settings.FailurePath.c_str(), "wb")) {
            std::fprintf(file, "ERROR connect try %d\r\n", attempts);
            std::fclose(file);
        }
    }
    return false;
}

bool CServerLink::ConnectOnce(TLinkTransport transport, const std::string &host, uint16_t port,
                              const std::string &screen, std::vector<TLinkTag> &tags, TLinkSession &session) {
    // Cleared on every try, so a flag left by an earlier one cannot start a fallback.
    FFallback = false;
    WriteLog("Start connect\r\n");
    Touch();
    // The socket transport always sends the long form; the server takes either for both objects.
    bool longForm = FProtocolFlag == LongStrings || transport == TLinkTransport::Socket;
    std::string body = BuildRegistrationBody(longForm, ClientAddress(), screen, tags);
    Touch();
    switch (transport) {
    case TLinkTransport::Polling:
        return ConnectByPolling(host, port, body, tags, session);
    case TLinkTransport::Socket:
        return ConnectBySocket(host, port, body, tags, session);
    case TLinkTransport::Streaming:
        break;
    }
    return ConnectStreaming(host, port, body, tags, session);
}

// The session is written after the reply has been accepted, so a rejected reply leaves its digests
// and flags as they were.
bool CServerLink::TakeReply(const std::string &reply, std::vector<TLinkTag> &tags, TLinkSession &session) {
    TRegistrationReply head;
    if (!ApplyRegistrationReply(reply, tags, head))
        return false;
    session.ReadDigest = head.ReadDigest;
    session.WriteDigest = head.WriteDigest;
    session.Flags = head.Flags;
    return true;
}

bool CServerLink::ConnectStreaming(const std::string &host, uint16_t port, const std::string &body,
                                   std::vector<TLinkTag> &tags, TLinkSession &session) {
    // The stream stays local until the reply is accepted; each early return destroys it and leaves
    // FStream untouched.
    auto stream = std::make_unique<TViewerStream>(FPoster, tags.size());
    std::string reply;
    WriteLog("Try QueryInfoStatusCode\r\n");
    TViewerStream::TOpen opened =
        stream->Open(ServerUrl(host, port, FProtocolFlag == LongStrings ? "CONNECT_LS" : "CONNECT"), body, reply);
    if (opened != TViewerStream::TOpen::Started) {
        // A refusal of the long-string object asks for the fallback. Other failures, and a refusal
        // of the fixed object, are left to the retry loop.
        FFallback = opened == TViewerStream::TOpen::Refused && FProtocolFlag == LongStrings;
        return false;
    }
    if (!TakeReply(reply, tags, session))
        return false;
    WriteLog("KvWebScreen connected success\r\n");
    Touch();
    FStream = std::move(stream);
    return true;
}

// This path does not set FFallback, so a failed registration waits for the next attempt and the
// body is in the long form each time.
bool CServerLink::ConnectByPolling(const std::string &host, uint16_t port, const std::string &body,
                                   std::vector<TLinkTag> &tags, TLinkSession &session) {
    auto polling = std::make_unique<TViewerPolling>(FPoster, host, port, body, tags.size());
    std::string reply;
    if (!polling->Start(reply) || !TakeReply(reply, tags, session))
        return false;
    WriteLog("KvWebScreen connected success\r\n");
    Touch();
    FPolling = std::move(polling);
    return true;
}

int CServerLink::WriteTag(const std::string &host, uint16_t port, int count, int dataLength, const int32_t *ids,
                          const void *data) {
    // Bad arguments give 1, the same result as a request that could not be sent. A null pointer is
    // accepted when its count or length is 0.
    if (count < 0 || dataLength < 0 || (count > 0 && !ids) || (dataLength > 0 && !data))
        return 1;
    std::string body = BuildWriteRequest(count, data, ids, dataLength);
    THttpRequest request;
    const char *object = FProtocolFlag == LongStrings ? "/KvWebScreenWriteLS" : "/KvWebScreenWrite";
    if (!request.Send(host, port, "POST", object, "", body.data(), body.size(), WriteTimeoutMs, port == HttpsPort))
        return 1;
    return request.Status() == 200 ? 0 : -1;
}

// Can be called repeatedly, since the pointers are null after the first call. FReceived is emptied
// so that half a frame from the old session cannot be joined to bytes of the next. FProtocolFlag
// is kept.
void CServerLink::Close() {
    FReceived.clear();
    CloseSocket();
    if (FStream)
        FStream->Halt();
    FStream.reset();
    if (FPolling)
        FPolling->Signal();
    FPolling.reset();
}
