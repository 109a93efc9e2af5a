// Event-driven TCP server in the manner of the socket library's asynchronous select: one
// loop thread accepts, reads and writes for every client and reports accept, data and close
// to the owner's handlers. Sends are queued and may be made from any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class TTcpServer {
public:
    using TClientId = long long;
    std::function<void(TClientId)> OnAccept;
    std::function<void(TClientId, const char *, size_t)> OnRead;
    std::function<void(TClientId)> OnClose;

    TTcpServer() = default;
    ~TTcpServer() { Stop(); }
    TTcpServer(const TTcpServer &) = delete;
    TTcpServer &operator=(const TTcpServer &) = delete;

    // Binds address:port (port 0 picks a free one) and listens; set the handlers first.
    bool Listen(const std::string &address, int port, int backlog = 5);
    int Port() const { return FPort; }
    // Runs the loop on its own thread until Stop.
    void Start();
    // Ends the loop and closes every client (OnClose is not called for them) and the listener.
    void Stop();

    // Queues bytes for the client; false when it is gone.
    bool Send(TClientId client, std::string bytes);
    // Closes the client once its queued bytes are out.
    void CloseAfterSend(TClientId client);

private:
    struct TClient {
        int Fd = -1;
        std::string Out;
        bool Closing = false;
    };
    void Loop();
    void Wake();
    void DropClient(TClientId id);

    int FListenFd = -1;
    int FWake[2] = {-1, -1};
    int FPort = 0;
    bool FRunning = false;
    std::thread FThread;
    std::mutex FLock;
    std::map<TClientId, TClient> FClients;
    TClientId FNextId = 1;
    bool FStopOrder = false;
};
