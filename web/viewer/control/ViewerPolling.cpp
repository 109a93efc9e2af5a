// One poll and the polling thread. Both parts of a reply are checked against the bytes that
// came before either is used.
#include "web/viewer/control/ViewerPolling.h"

#include "platform/net/HttpClient.h"
#include "shared/remote/weblink/WebLinkPackets.h"
#include "web/viewer/control/LinkPackets.h"

namespace {
constexpr int ReceiveTimeoutMs = 30000;
constexpr int HttpsPort = 443;
} // namespace

TViewerPolling::TViewerPolling(TLinkPoster poster, std::string host, int port, std::string body, size_t tagCount)
    : FPoster(std::move(poster)), FHost(std::move(host)), FPort(port), FBody(std::move(body)), FTagCount(tagCount) {}

// Signal comes before the join, since otherwise the join would wait for a thread that has no
// reason to end. A poll in progress is not interrupted: FStop is looked at between polls. After a
// failed Start there is no thread to join.
TViewerPolling::~TViewerPolling() {
    Signal();
    if (FThread.joinable())
        FThread.join();
}

// The flag is set under the lock so that a stop cannot slip in between Run's test of it and its
// sleep, which would cost a full interval.
void TViewerPolling::Signal() {
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStop = true;
    }
    FWake.notify_all();
}

bool TViewerPolling::Poll(std::string &reply, std::string &frame) const {
    reply.clear();
    frame.clear();
    THttpRequest request;
    if (!request.Send(FHost, FPort, "POST", "/POLLING", "", FBody.data(), FBody.size(), ReceiveTimeoutMs,
                      FPort == HttpsPort))
        return false;
    // The announced length is bounded before a buffer of that size is allocated.
    long long length = request.ContentLength();
    if (request.Status() != 200 || length <= 0 || length > MaxLinkHeaderBytes(FTagCount) + MaxTagFrameBytes)
        return false;
    std::string data(static_cast<size_t>(length), '\0');
    if (request.ReadFull(data.data(), data.size()) != data.size())
        return false;
    // The second part starts with its own length, so four bytes must follow the first part: with
    // first = 100 the reply needs at least 104 bytes.
    uint32_t first = RegistrationReplySize(data, FTagCount);
    if (first == 0 || data.size() - 4 < first)
        return false;
    uint32_t second = static_cast<uint32_t>(ReadLE32(data, first));
    if (second < 12 || second > data.size() - first)
        return false;
    reply = data.substr(0, first);
    frame = data.substr(first, second);
    return true;
}

// The first frame is posted before the thread exists, so it precedes all later ones. On failure
// nothing is posted and no thread starts.
bool TViewerPolling::Start(std::string &reply) {
    std::string frame;
    if (!Poll(reply, frame))
        return false;
    FPoster(TLinkEvent{LinkEventPolled, std::move(frame), false});
    FThread = std::thread([this] { Run(); });
    return true;
}

void TViewerPolling::Run() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(FLock);
            if (FWake.wait_for(lock, std::chrono::milliseconds(IntervalMs), [this] { return FStop; }))
                return;
        }
        std::string reply, frame;
        if (!Poll(reply, frame)) {
            FPoster(TLinkEvent{LinkEventClosed, {}, false});
            return;
        }
        FPoster(TLinkEvent{LinkEventPolled, std::move(frame), false});
    }
}
