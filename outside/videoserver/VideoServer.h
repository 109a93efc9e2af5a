// The stand-in for the video recording service: answers clip requests (over TCP, or posted
// over HTTP to "/KvSVmsServer" as the suite's web server passes them on) with an 8-byte head
// and the MP4 file "<camera>.mp4" of its clip folder; an unknown camera gets an empty clip.
// Clips leave from the file a piece at a time as the client takes them; a request must come
// whole within MaxRequestBytes and RequestTimeoutMs, and a silent connection is closed after
// IdleTimeoutMs.
#pragma once

#include "platform/net/TcpServer.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct TVideoRequest {
    std::string Camera;
    double Start = 0;
    int Duration = 0;
};

class TVideoServer {
public:
    explicit TVideoServer(std::string folder) : FFolder(std::move(folder)) {}
    ~TVideoServer() { Stop(); }
    TVideoServer(const TVideoServer &) = delete;
    TVideoServer &operator=(const TVideoServer &) = delete;

    // Announces this many bytes more than it sends, then hangs up: a service that broke off.
    int AnnounceExtra = 0;
    static constexpr size_t MaxRequestBytes = 16384;
    int RequestTimeoutMs = 10000;
    int IdleTimeoutMs = 60000;
    // The most recent requests kept for Requests().
    static constexpr size_t KeptRequests = 64;

    bool Start(int port = 3802, const std::string &address = "127.0.0.1");
    void Stop();
    int Port() const { return FServer.Port(); }
    std::vector<TVideoRequest> Requests();

private:
    // A clip on its way out: the open file and the bytes of it still to queue.
    struct TClip {
        int Fd = -1;
        long long Offset = 0;
        long long Left = 0;
    };
    void OnRead(long long client, const char *data, size_t length);
    // The 8-byte head of the reply to one request body, the clip opened into clip; empty when
    // the body is not a clip request.
    std::string Answer(const std::string &request, TClip &clip);
    void Reply(long long client, std::string head, TClip clip);
    void QueueClip(long long client);
    void EndClip(long long client);

    std::string FFolder;
    TTcpServer FServer;
    std::mutex FLock;
    std::deque<TVideoRequest> FRequests;
    // Loop thread only.
    std::map<long long, std::string> FIn;
    std::map<long long, TClip> FClips;
};
