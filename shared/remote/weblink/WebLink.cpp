// The two link threads and the subscription steps. Every size read from the wire is held
// against MaxLinkHeaderBytes / MaxChangePacketBytes before a byte is gathered for it.
#include "shared/remote/weblink/WebLink.h"

#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "shared/remote/weblink/WebLinkPackets.h"
#include "shared/services/net/InternetRequest.h"

#include <cstring>

namespace {
// A poll reply is small and due at once; a server that stalls or drips it ends the link.
constexpr int PollTimeoutMs = 60000;
} // namespace

TAsync::~TAsync() {
    // The stop must be complete before the callback is forgotten.
    Stop();
    fthis = nullptr;
    func = nullptr;
}

// Sets readLength to the bytes still wanted: 0 when the header is whole, -1 to refuse it. The size
// at offset 4 counts itself and what follows, so the header is m + 4 bytes long: with m = 28 and 8
// bytes gathered, 24 more are asked for.
void TAsync::HeaderReader(std::string &stream, int &readLength) {
    if (stream.size() < 8) {
        readLength = static_cast<int>(8 - stream.size());
        return;
    }
    if (stream.compare(0, 2, "Kv") != 0) {
        readLength = -1;
        return;
    }
    uint32_t m = static_cast<uint32_t>(ReadLE32(stream, 4));
    // Read as unsigned, a negative size becomes huge and fails the upper bound. The lower bound
    // keeps the header from being shorter than the 8 bytes already gathered.
    if (m < 4 || m > MaxLinkHeaderBytes(fTagCount) - 4) {
        readLength = -1;
        return;
    }
    readLength = static_cast<int>(m + 4 - stream.size());
}

// Works in steps over the same stream: the 4 size bytes, then the rest, then decoding. The size
// includes its own 4 bytes, so a packet of 40 asks for 4 and then 36. Once handled, the stream is
// cleared and the next size asked for.
void TAsync::PacketReader(std::string &stream, int &readLength) {
    if (fbStopOrder)
        return;
    if (stream.size() < 4) {
        readLength = static_cast<int>(4 - stream.size());
        return;
    }
    uint32_t total = static_cast<uint32_t>(ReadLE32(stream, 0));
    if (total < 12 || total > MaxChangePacketBytes) {
        readLength = -1;
        return;
    }
    if (stream.size() < total) {
        readLength = static_cast<int>(total - stream.size());
        return;
    }
    int32_t count = 0;
    std::string entries;
    if (!ReadChangePacket(stream, fTagCount, fbLongStrings, count, entries)) {
        readLength = -1;
        return;
    }
    // The stop order is tested again because it may arrive while the packet is decoded. The
    // entries live in a local string, so the callback must copy whatever it wants to keep.
    if (count > 0 && !fbStopOrder && func)
        func(fthis, 0, count, entries.data());
    stream.clear();
    readLength = 4;
}

// A count of -1 with null data tells the subscriber that the link is lost; an ordered stop is not
// reported.
void TAsync::OnDisconnected() {
    if (fbStopOrder || !func)
        return;
    try {
        func(fthis, 0, -1, nullptr);
    } catch (...) {
    }
}

// fStop is set under the lock that Execute waits with, so the wake-up cannot fall between its test
// and its sleep. The join waits for a poll or callback in progress, so the callback must not
// destroy its own link.
TPolling::~TPolling() {
    {
        std::lock_guard<std::mutex> lock(fLock);
        fStop = true;
    }
    fStopped.notify_all();
    if (fThread.joinable())
        fThread.join();
}

// One exchange, used for the first request and for each poll. The reply is a header of m + 4 bytes
// and then a change packet that starts with its own size: with m = 28 and total = 40 the packet
// fills bytes 32 to 71. On failure both outputs are empty.
bool TPolling::DoPost(const std::string &url, const std::string &packet, std::string &errorText, std::string &header,
                      std::string &changePacket) {
    errorText.clear();
    header.clear();
    changePacket.clear();
    THttpRequest request;
    request.SetDeadline(PollTimeoutMs);
    bool ok = OpenHttpPost(url, packet, request);
    long long length = ok ? request.ContentLength() : -1;
    // The buffer is sized from Content-Length, so a reply without one is refused, and the bound is
    // checked before the resize.
    ok = ok && request.Status() == 200 && length > 0 && length <= MaxLinkHeaderBytes(fTagCount) + MaxChangePacketBytes;
    std::string reply;
    if (ok) {
        reply.resize(static_cast<size_t>(length));
        ok = request.ReadFull(reply.data(), reply.size()) == reply.size();
    }
    request.Close();
    if (ok) {
        size_t m = 0;
        ok = reply.size() >= 12 && reply.compare(0, 2, "Kv") == 0;
        if (ok) {
            m = static_cast<uint32_t>(ReadLE32(reply, 4));
            // The last test leaves 4 bytes behind the header for the packet size read below. It
            // cannot wrap, since the reply has at least 12 bytes.
            ok = m >= 4 && m <= MaxLinkHeaderBytes(fTagCount) && m + 4 <= reply.size() - 4;
        }
        if (ok) {
            header = reply.substr(0, m + 4);
            size_t at = m + 4;
            uint32_t total = static_cast<uint32_t>(ReadLE32(reply, at));
            int32_t count;
            std::string entries;
            ok = total >= 12 && total <= reply.size() - at;
            if (ok) {
                changePacket = reply.substr(at, total);
                // Decoded here only to validate the packet; Deliver decodes it again for the
                // callback.
                ok = ReadChangePacket(changePacket, fTagCount, true, count, entries);
            }
        }
    }
    if (!ok) {
        header.clear();
        changePacket.clear();
        errorText = "ERROR Status " + std::to_string(request.Status()) + " (" + url + ")";
    }
    return ok;
}

// The first exchange runs on the caller's thread, so header and error are ready on return. The
// thread starts only after success and after its fields are set. Call it once per object:
// assigning over a running std::thread terminates the process.
bool TPolling::DoRequst(const std::string &url, const std::string &packet, std::string &header,
                        std::string &errorText) {
    fURL = url;
    fOut = packet;
    if (!DoPost(fURL, fOut, errorText, header, fIn0))
        return false;
    fThread = std::thread([this] { Execute(); });
    return true;
}

void TPolling::Deliver(const std::string &changePacket) {
    // Poll replies carry their texts with their length.
    int32_t count = 0;
    std::string entries;
    if (func && ReadChangePacket(changePacket, fTagCount, true, count, entries))
        func(fthis, 0, count, entries.data());
}

// Callbacks of a polling link all come from this thread, one at a time, starting with the packet
// DoRequst stored.
void TPolling::Execute() {
    Deliver(fIn0);
    fIn0.clear();
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(fLock);
            // True only when a stop is ordered; running out the interval gives false and leads to
            // the next poll. The lock is released before DoPost, so a stop can be ordered during
            // the request.
            if (fStopped.wait_for(lock, std::chrono::milliseconds(fIntervalMs), [this] { return fStop; }))
                return;
        }
        std::string error, header, packet;
        if (!DoPost(fURL, fOut, error, header, packet)) {
            // Without this the subscriber would go on showing the last values as live.
            bool stopping;
            {
                // One failed poll ends the link: the loss is reported once, unless a stop was
                // ordered meanwhile, and nothing is retried.
                std::lock_guard<std::mutex> lock(fLock);
                stopping = fStop;
            }
            if (!stopping && func) {
                try {
                    func(fthis, 0, -1, nullptr);
                } catch (...) {
                }
            }
            return;
        }
        Deliver(packet);
    }
}

// A registry error counts as not installed, which makes WebConnectTags choose the streamed link.
bool WebRunControlInstalled() {
    try {
        return TRegistry(THive::HKCR).KeyExists("CLSID\\{02D4BFF9-F136-4EA2-BB4A-DEEBBD86565F}");
    } catch (...) {
        return false;
    }
}

// Subscribes the tags named in the caller's table and writes the ids received back into its rows.
// The link returned owns the subscription; null means there is none, and with no names errorText
// stays empty as well.
std::unique_ptr<TWebLink> WebConnectTags(const TSiteLocation &site, const std::string &serverUrl,
                                         const std::string &documentName, bool alternativePath, std::string &errorText,
                                         TWebLinkCallback callback, void *context, int idOffset, int nameOffset,
                                         int stride, void *base, int count, bool streamedOnly, int replyWaitMs) {
    errorText.clear();
    std::vector<std::string> names = TableTagNames(base, count, stride, nameOffset);
    if (names.empty())
        return nullptr;
    std::string packet = BuildSubscriptionPacket(ClientAddress(), Utf8ToAnsi(documentName), names);
    std::string host;
    int port = 80;
    if (!WebServerHostPort(serverUrl.empty() ? documentName : serverUrl, site, host, port)) {
        errorText = "ERROR bad server address (" + (serverUrl.empty() ? documentName : serverUrl) + ")";
        return nullptr;
    }
    std::string prefix = "http://" + host + ":" + std::to_string(port) + "/";
    std::string header;
    std::unique_ptr<TWebLink> link;
    if (!streamedOnly && WebRunControlInstalled()) {
        auto polling = std::make_unique<TPolling>(context, callback, names.size());
        if (!polling->DoRequst(prefix + "POLLING", packet, header, errorText))
            return nullptr;
        link = std::move(polling);
    } else {
        auto async = std::make_unique<TAsync>(context, callback, names.size(), alternativePath);
        async->fHeaderWaitMs = replyWaitMs;
        if (!async->DoRequst(prefix + (alternativePath ? "CONNECT_LS" : "CONNECT"), packet, errorText, &header))
            return nullptr;
        link = std::move(async);
    }
    bool known = false;
    // Ids begin at byte 20, one every 8 bytes: three tags need 44 bytes, with ids at 20, 28 and
    // 36. A shorter header leaves known false, so no link is returned.
    if (header.size() >= 20 + 8 * names.size()) {
        char *table = static_cast<char *>(base);
        for (size_t i = 0; i < names.size(); ++i) {
            int32_t id = ReadLE32(header, 20 + 8 * i);
            // A negative idOffset skips the write, and the second test keeps the 4 bytes inside
            // the row: with a stride of 16 the last offset allowed is 12.
            if (idOffset >= 0 && idOffset + 4 <= stride)
                std::memcpy(table + i * static_cast<size_t>(stride) + idOffset, &id, 4);
            // An id of -1 marks a tag as unknown; a single known tag is enough to keep the link.
            known = known || id != -1;
        }
    }
    if (!known)
        return nullptr; // the link stops as it is destroyed
    return link;
}

void WebDisconnect(std::unique_ptr<TWebLink> &link) {
    // Moving first empties the caller's pointer before the stop, which may block until a callback
    // returns.
    std::unique_ptr<TWebLink> stopping = std::move(link);
    stopping.reset();
}

bool WebRunWrite(const TSiteLocation &site, const std::string &serverUrl, int count, const void *values,
                 const int32_t *ids, int dataLength, const std::string &path) {
    // Null pointers are accepted only where the matching size is 0.
    if (count < 0 || dataLength < 0 || (count > 0 && !ids) || (dataLength > 0 && !values))
        return false;
    std::string host;
    int port = 80;
    if (!WebServerHostPort(serverUrl, site, host, port))
        return false;
    std::string request = BuildWriteRequest(count, values, ids, dataLength);
    return GetDataFromInternet("http://" + host + ":" + std::to_string(port) + "/" + path, request.data(),
                               request.size(), nullptr) == 200;
}
