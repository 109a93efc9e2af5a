// The frame of KvHttpGate: the listening socket, the table of connection records (1024 slots
// unless the settings say otherwise; clients past them wait in the listen queue), request
// reading under its deadlines and memory limits, the send queue through which every reply
// leaves, files sent from the file, the reaper and the one-second timer.
// One event loop thread (epoll) does all socket work; the relay and report threads and the core
// API's notification thread queue their replies through SendResponse, which any thread may call.
#pragma once

#include "web/server/gate/DownloadPacer.h"
#include "web/server/gate/GateConfig.h"
#include "web/server/gate/TrendDefinitionTally.h"
#include "web/server/gate/WebConnection.h"

#include "platform/net/AddressShares.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <netinet/in.h>

class TViewerSessions;
class TDriverPlugins;
class TDbRelayWatchdog;
class TWebDataAccess;
class TAlarmPages;

class TWebServer : public std::enable_shared_from_this<TWebServer> {
public:
    static std::shared_ptr<TWebServer> Create(TGateConfig config);
    ~TWebServer();
    TWebServer(const TWebServer &) = delete;
    TWebServer &operator=(const TWebServer &) = delete;

    // Loads the plug-ins, connects the core API, listens and starts the loop; false when the
    // port cannot be had (logged as "listen error errocode = %d").
    bool Start();
    // Closes every connection, ends the subscriptions, waits for worker threads at most
    // Limits.StopWaitMs. Safe to call twice.
    void Stop();
    int Port() const { return FPort; }
    const TGateConfig &Config() const { return FConfig; }
    bool Stopping() const { return FStopping.load(); }
    // The document root opened as a directory, for lookups that cannot leave it; -1 when absent.
    int RootFd() const { return FRootFd; }

    // Appends to the connection's send queue and sends what the socket takes; the rest leaves
    // when the socket is writable. A streaming connection whose unsent bytes pass the limit is
    // closed. Closes the connection once the queue is empty when close-after-send is set.
    void SendResponse(const TWebConnectionRef &connection, std::string bytes);
    // The same for a caller that holds connection->Lock.
    void SendLocked(const TWebConnectionRef &connection, std::string bytes);
    // Queues head, then size bytes of the open file fd (which the connection then owns),
    // sent from the file in bounded pieces; the connection closes after them, or with reuse
    // (loop thread, a keep-alive GET) reads its next request.
    void SendFile(const TWebConnectionRef &connection, std::string head, int fd, size_t size, bool reuse = false);
    // Marks the connection closing; the reaper destroys it on the loop thread.
    void CloseConnection(const TWebConnectionRef &connection);
    // Bytes queued and not yet sent.
    size_t Unsent(const TWebConnectionRef &connection);

    // The host's log callback (no-op without one); text in the ANSI code page.
    void Log(int code, const TWebConnection *connection, const std::string &text);
    // One line to the ".ini"-configured debug log file, opened and closed around it.
    void WriteDebugLog(const std::string &text);

    // Connections of the table (taken under the connection-table mutex).
    std::vector<TWebConnectionRef> Snapshot();
    int SlotCount() const { return static_cast<int>(FSlots.size()); }
    // Bytes held by bodies still arriving.
    size_t PendingBodyBytes() const { return FPendingBodyBytes; }
    // Runs body on a thread of its own that keeps the server alive; Stop waits for it (limited).
    void RunWorker(std::function<void()> body);

    TViewerSessions &Sessions() { return *FSessions; }
    TDriverPlugins &Plugins() { return *FPlugins; }
    TDownloadPacer &Pacer() { return FPacer; }
    // The database of the data services (loop thread only).
    TWebDataAccess &DataAccess() { return *FDataAccess; }
    // The alarm pages' templates and maps (loop thread only).
    TAlarmPages &AlarmPages() { return *FAlarmPages; }
    // The trend definitions under the root, recounted on a worker thread (any thread).
    TTrendDefinitionTally &TrendDefinitions() { return FTrendDefinitions; }
    bool CoreConnected() const { return FCoreConnected; }
    void SetCoreConnected(bool connected) { FCoreConnected = connected; }

private:
    explicit TWebServer(TGateConfig config);
    bool StartListener();
    void ListenerLog(const std::string &line);
    void Loop();
    void Accept();
    void Place(int fd, const sockaddr_in &from);
    bool EvictOldestUnfinished(int64_t now);
    void PauseAccept(bool paused);
    void CheckDeadlines(int64_t now);
    void OnSocketEvent(uint32_t events, const TWebConnectionRef &connection);
    void OnReadable(const TWebConnectionRef &connection);
    // Takes received bytes in the connection's state; false once the request is handed on or
    // refused.
    bool TakeBytes(const TWebConnectionRef &connection, const char *data, size_t size);
    void KeepNextRequestBytes(TWebConnection &connection, const char *data, size_t size);
    // A keep-alive connection whose reply has gone goes back to reading a header.
    void Resume(const TWebConnectionRef &connection);
    void HeaderComplete(const TWebConnectionRef &connection, size_t headerEnd, long long contentLength, bool chunked,
                        bool keepAlive);
    bool AppendBody(const TWebConnectionRef &connection, const char *data, size_t size);
    void ReleaseBody(TWebConnection &connection);
    void Refuse(const TWebConnectionRef &connection, const char *reply);
    void FlushLocked(const TWebConnectionRef &connection);
    void WantWrite(const TWebConnectionRef &connection);
    void ArmWrite(const TWebConnectionRef &connection, bool on);
    void RequestReap();
    void Reap();
    void OnTimer();
    void RecountTrendDefinitions(int64_t now);
    void Wake();
    bool OnLoopThread() const { return std::this_thread::get_id() == FLoopThreadId; }

    TGateConfig FConfig;
    int FListenFd = -1;
    int FRootFd = -1;
    int FEpollFd = -1;
    int FWakeFd = -1;
    int FPort = 0;
    std::thread FLoopThread;
    std::thread::id FLoopThreadId;
    std::atomic<bool> FStopOrder{false};
    std::atomic<bool> FStopping{false};
    bool FStarted = false;
    bool FCoreConnected = false;

    // The connection-table mutex: the loop changes the table under it; others read under it.
    std::mutex FTableLock;
    std::vector<TWebConnectionRef> FSlots;
    // Empty slots, the lowest first (loop thread).
    std::priority_queue<int, std::vector<int>, std::greater<int>> FFreeSlots;
    // Accepted while every slot was taken: they get the next slots that free up.
    std::deque<std::pair<int, sockaddr_in>> FWaiting;
    // Slots and waiting places held per client address (loop thread). Clients past the slots
    // wait for one, so only the share of one address refuses them.
    TAddressShares FPerAddress;
    bool FAcceptPaused = false;
    uint64_t FNextSerial = 1;
    std::atomic<size_t> FPendingBodyBytes{0};
    std::atomic<bool> FReapWanted{false};
    std::mutex FReapLock;
    std::vector<TWebConnectionRef> FToReap;
    std::vector<TWebConnectionRef> FToResume;

    std::mutex FPostLock;
    std::vector<TWebConnectionRef> FWriteWanted;

    std::mutex FWorkerLock;
    std::condition_variable FWorkerDone;
    int FWorkers = 0;

    std::mutex FLogLock;

    TDownloadPacer FPacer;
    TTrendDefinitionTally FTrendDefinitions;
    std::unique_ptr<TViewerSessions> FSessions;
    std::unique_ptr<TDriverPlugins> FPlugins;
    std::unique_ptr<TDbRelayWatchdog> FWatchdog;
    std::unique_ptr<TWebDataAccess> FDataAccess;
    std::unique_ptr<TAlarmPages> FAlarmPages;
};

int64_t GateNowMs();
// 32-bit tick in milliseconds that wraps as the system tick does.
uint32_t GateTick();
