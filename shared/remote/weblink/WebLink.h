// The live link of a control inside a web page: it subscribes to tags through the suite's
// web server and hands every change packet to the subscriber's callback on the link's own
// thread. TAsync reads one streamed reply (/CONNECT, /CONNECT_LS); TPolling, used when the
// web runtime viewer control is installed, posts /POLLING every 10 seconds.
#pragma once

#include "shared/services/net/HttpSend.h"
#include "shared/services/net/UrlUtil.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// (context, always 0, entry count, entries). A count of -1 with no entries: the link ended.
using TWebLinkCallback = void (*)(void *context, int32_t zero, int32_t count, const void *entries);

// A running link; destroying it stops its thread before it returns.
class TWebLink {
public:
    virtual ~TWebLink() = default;
};

class TAsync : public ThttpSend, public TWebLink {
public:
    // longStrings: the stream of /CONNECT_LS, whose texts come with their length.
    TAsync(void *context, TWebLinkCallback callback, size_t tagCount, bool longStrings = false)
        : fthis(context), func(callback), fTagCount(tagCount), fbLongStrings(longStrings) {}
    ~TAsync() override;

protected:
    void HeaderReader(std::string &stream, int &readLength) override;
    void PacketReader(std::string &stream, int &readLength) override;
    void OnDisconnected() override;

private:
    void *fthis;
    TWebLinkCallback func;
    size_t fTagCount;
    bool fbLongStrings;
};

class TPolling : public TWebLink {
public:
    // Time between polls; the link's users keep the default.
    int fIntervalMs = 10000;

    TPolling(void *context, TWebLinkCallback callback, size_t tagCount)
        : fthis(context), func(callback), fTagCount(tagCount) {}
    ~TPolling() override;

    // The first poll, on the caller's thread; on success the polling thread starts.
    bool DoRequst(const std::string &url, const std::string &packet, std::string &header, std::string &errorText);
    // One poll: the reply header and its change packet, both checked.
    bool DoPost(const std::string &url, const std::string &packet, std::string &errorText, std::string &header,
                std::string &changePacket);

private:
    void Execute();
    void Deliver(const std::string &changePacket);

    void *fthis;
    TWebLinkCallback func;
    size_t fTagCount;
    std::string fURL;
    std::string fOut;
    std::string fIn0;
    std::mutex fLock;
    std::condition_variable fStopped;
    bool fStop = false;
    std::thread fThread;
};

// True when the web runtime viewer control's class is registered.
bool WebRunControlInstalled();

// Subscribes the tags of the caller's table (count entries of stride bytes, names at
// nameOffset, ids stored at idOffset when it is not negative). The server comes from
// serverUrl, else from the document name, else from the hosting page. nullptr when the link
// could not be made or the server knows none of the tags; errorText may say why. streamedOnly
// keeps to the streamed /CONNECT reply even where the polling viewer control is installed;
// replyWaitMs bounds the wait for the streamed reply's status and header.
std::unique_ptr<TWebLink> WebConnectTags(const TSiteLocation &site, const std::string &serverUrl,
                                         const std::string &documentName, bool alternativePath, std::string &errorText,
                                         TWebLinkCallback callback, void *context, int idOffset, int nameOffset,
                                         int stride, void *base, int count, bool streamedOnly = false,
                                         int replyWaitMs = ThttpSend::DefaultHeaderWaitMs);
void WebDisconnect(std::unique_ptr<TWebLink> &link);

// Posts the values for the tag ids to the path (KvWebRunWrite unless a control's copy names its
// own); the reply is not read. Answers whether the server took the request (status 200).
bool WebRunWrite(const TSiteLocation &site, const std::string &serverUrl, int count, const void *values,
                 const int32_t *ids, int dataLength, const std::string &path = "KvWebRunWrite");
