// The stand-in for the video recording service: answers clip requests (over TCP, or posted
// over HTTP to "/KvSVmsServer" as the suite's web server passes them on) with an 8-byte head
// and the MP4 file "<camera>.mp4" of its clip folder; an unknown camera gets an empty clip.
#pragma once

#include "platform/net/TcpServer.h"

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

    bool Start(int port = 3802, const std::string &address = "127.0.0.1");
    void Stop() { FServer.Stop(); }
    int Port() const { return FServer.Port(); }
    std::vector<TVideoRequest> Requests();

    // The reply to one request body; empty when the body is not a clip request.
    std::string Reply(const std::string &request);

private:
    void OnRead(long long client, const char *data, size_t length);

    std::string FFolder;
    TTcpServer FServer;
    std::mutex FLock;
    std::map<long long, std::string> FIn;
    std::vector<TVideoRequest> FRequests;
};
