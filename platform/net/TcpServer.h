// Event-driven TCP server in the manner of the socket library's asynchronous select: one
// loop thread accepts, reads and writes for every client and reports accept, data and close
// to the owner's handlers. Sends are queued and may be made from any thread; owners that
// stream large replies watch Queued and OnWritten to hold back, and pause reading a client
// that sends faster than it reads.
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
    // After bytes of the client went out, with the number still queued.
    std::function<void(TClientId, size_t)> OnWritten;

    // While the process has no descriptor left, accepting pauses; it is tried again when a
    // client closes or after this long.
    static constexpr int AcceptRetryMs = 250;

    // Set before Start. While more than MaxQueued bytes wait for a client, its reading pauses,
    // so a client that does not read its replies cannot make them pile up (0: no limit). A
    // client that neither sent nor took a byte for IdleTimeoutMs is closed (0: never).
    size_t MaxQueued = 0;
    int IdleTimeoutMs = 0;
    // A client that has been sent nothing this long after its accept is closed: its request
    // did not come whole in time, however steadily it trickled (0: never).
    int RequestTimeoutMs = 0;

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
    // Closes the client now, dropping what is queued; OnClose follows on the loop.
    void Close(TClientId client);
    // Bytes queued for the client and not yet sent (0 when it is gone).
    size_t Queued(TClientId client);
    // Stops or resumes reading the client; unread bytes wait in the socket.
    void SetReading(TClientId client, bool reading);
    // The client's dotted IPv4 address, empty when it is gone.
    std::string PeerAddress(TClientId client);

private:
    struct TClient {
        int Fd = -1;
        std::string Out;
        size_t Sent = 0; // bytes of Out already written
        bool Closing = false;
        bool Abort = false;
        bool Reading = true;
        long long AcceptedMs = 0;
        long long LastActiveMs = 0;
        bool Answered = false;
        std::string Peer;
    };
    void Loop();
    void Wake();
    void DropClient(TClientId id);
    void AcceptClients();

    int FListenFd = -1;
    int FWake[2] = {-1, -1};
    int FPort = 0;
    bool FRunning = false;
    bool FAcceptPaused = false;
    long long FAcceptRetryAt = 0; // steady milliseconds
    std::thread FThread;
    std::mutex FLock;
    std::map<TClientId, TClient> FClients;
    TClientId FNextId = 1;
    bool FStopOrder = false;
};
