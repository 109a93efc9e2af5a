// ThttpSend: a POST whose reply streams for as long as the link lasts. The header of the
// reply is read on the caller's thread, the packets after it on the object's own thread;
// subclasses say through HeaderReader and PacketReader how many bytes they need next.
#pragma once

#include "platform/net/HttpClient.h"

#include <atomic>
#include <string>
#include <thread>

class ThttpSend {
public:
    ThttpSend() = default;
    virtual ~ThttpSend() { Stop(); }
    ThttpSend(const ThttpSend &) = delete;
    ThttpSend &operator=(const ThttpSend &) = delete;

    // Posts out to url and reads the reply header; on success the header goes to header
    // (when given) and the packet thread starts. A status other than 200 fails with the
    // error text "ERROR Status %d (%s)".
    bool DoRequst(const std::string &url, const std::string &out, std::string &errorText, std::string *header);
    // Posts out and closes the request at once, answering whether the server took it (200).
    bool DoPost(const std::string &url, const std::string &out, std::string &errorText);

    bool Running() const { return fbRun; }

    // The time DoRequst gives the reply's status and header, in all.
    static constexpr int DefaultHeaderWaitMs = 60000;
    int fHeaderWaitMs = DefaultHeaderWaitMs;

protected:
    // Reader protocol: readLength comes in as -1; answer a positive count of further bytes
    // wanted, 0 (header complete / nothing to read now) or a negative value (stop).
    virtual void HeaderReader(std::string &stream, int &readLength) = 0;
    virtual void PacketReader(std::string &stream, int &readLength) = 0;
    virtual void OnDisconnected() {}

    // Orders the packet thread to stop, ends its blocking read and waits for it. A subclass
    // calls it first in its destructor so that its readers are never called half-destroyed.
    void Stop();

    std::atomic<bool> fbRun{false};
    std::atomic<bool> fbStopOrder{false};
    std::string fRecvStream;

private:
    void Execute();
    bool ReadInto(size_t count, size_t piece, size_t &lastRead);

    THttpRequest fRequest;
    std::thread fThread;
};
