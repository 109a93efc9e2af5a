// The network camera stand-in: serves the JPEG files of a folder, in name order and round
// again, as a Canon WebView camera (motion JPEG from video.cgi, commands to control.cgi) and
// as a MELOOK camera (registration, pictures pushed to the viewer's callback port in
// acknowledged 1024-byte blocks, commands with checksums). Switches make it drop connections,
// send slowly or damage a frame. Every request is reported as one line.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TCameraServerOptions {
    std::string Folder;
    int HttpPort = 0;    // 0 picks a free one
    int MelookPort = 0;  // the image service, 0 picks a free one
    int CommandPort = 0; // 0 picks a free one
    int IntervalMs = 40; // between frames
    int DropAfter = 0;   // frames per connection before it is closed; 0 never
    int DamageFrame = 0; // the n-th frame sent (from 1) has its data damaged; 0 none
    // Connections served at once over the three ports; past them a new one is closed at once.
    int MaxConnections = 64;
    // A request must come whole within RequestTimeoutMs; a peer that takes nothing or sends
    // nothing it was asked for within IdleTimeoutMs is dropped.
    int RequestTimeoutMs = 10000;
    int IdleTimeoutMs = 60000;
};

class TCameraServer {
public:
    explicit TCameraServer(TCameraServerOptions options);
    ~TCameraServer();
    TCameraServer(const TCameraServer &) = delete;
    TCameraServer &operator=(const TCameraServer &) = delete;

    // Loads the folder's pictures and listens; false with the reason in error.
    bool Start(std::string &error);
    void Stop();
    int HttpPort() const { return FHttpPort; }
    int MelookPort() const { return FMelookPort; }
    int CommandPort() const { return FCommandPort; }
    // Called with each report line ("video /-wvhttp-01-/...", "control ...", "register ...",
    // "command AA2000 ok", "ack 12", "refused"), from the server's threads.
    std::function<void(const std::string &)> OnReport;
    // Called by Start for each file of the folder that is no picture a viewer can show: an empty
    // one (left out) or one that does not decode as a JPEG (served as it is, as a camera would).
    std::function<void(const std::string &)> OnWarning;
    // Connections being served, and their threads not yet joined.
    int Connections() const { return FConnections; }
    int Threads();

private:
    struct TWorker {
        std::thread Thread;
        std::shared_ptr<std::atomic<bool>> Done;
    };
    void JoinEnded();
    void AcceptLoop(int listener, void (TCameraServer::*serve)(int));
    void ServeHttp(int fd);
    void ServeRegistration(int fd);
    void ServeCommand(int fd);
    // The next picture's bytes, damaged when it is the one chosen.
    std::string NextFrame();
    void Report(const std::string &line);
    bool Pause();

    TCameraServerOptions FOptions;
    std::vector<std::string> FFrames;
    std::atomic<size_t> FNext{0};
    std::atomic<bool> FStop{false};
    int FListeners[3] = {-1, -1, -1};
    int FHttpPort = 0, FMelookPort = 0, FCommandPort = 0;
    std::atomic<int> FConnections{0};
    std::vector<TWorker> FThreads;
    std::mutex FThreadLock;
    std::mutex FReportLock;
};
