// The event loop of KvHttpGate: accept into the first free slot (or keep the client waiting
// while none is free), read the header and the body under the size limits and deadlines, hand
// complete requests to the dispatcher, drain send queues and files on writable sockets a piece
// per turn, reap closed connections and run the one-second timer.
#include "web/server/gate/WebServer.h"

#include "web/server/gate/AlarmPages.h"
#include "web/server/gate/CoreBinding.h"
#include "web/server/gate/DbRelayWatchdog.h"
#include "web/server/gate/DriverPlugins.h"
#include "web/server/gate/RequestDispatch.h"
#include "web/server/gate/RequestFraming.h"
#include "web/server/gate/ViewerSessions.h"
#include "web/server/gate/WebDataAccess.h"

#include "platform/system/DebugLog.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint64_t ListenerKey = ~0ull;
constexpr uint64_t WakeKey = ~0ull - 1;
constexpr uint32_t ReadEvents = EPOLLIN | EPOLLRDHUP;
constexpr int SlotBits = 20;
static_assert(MaxConnectionSlots <= 1 << SlotBits);
// A file leaves in pieces of this size, one per connection and turn of the loop, so a large
// download neither sits in memory nor holds up the other connections.
constexpr size_t FilePiece = 256 * 1024;
// Files up to this size travel in one buffer with their header.
constexpr size_t SmallFile = 16 * 1024;
// While every slot is taken, an unfinished request at least this old gives its slot to a new
// client, so that slow senders cannot lock everybody else out.
constexpr int64_t EvictableAfterMs = 1000;

uint32_t PeerOf(const sockaddr_in &from) {
    uint32_t peer;
    std::memcpy(&peer, &from.sin_addr, 4); // network order puts the first octet in the low byte
    return peer;
}

std::string AddressText(uint32_t peer) {
    char text[INET_ADDRSTRLEN] = "";
    ::inet_ntop(AF_INET, &peer, text, sizeof text);
    return text;
}

uint64_t KeyOf(const TWebConnection &c) {
    return (c.Serial << SlotBits) | static_cast<uint64_t>(c.SlotIndex);
}

// sendfile has no MSG_NOSIGNAL: on the threads that send files a peer that went away must come
// back as EPIPE, not end the host program.
void BlockBrokenPipeSignal() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

bool Unfinished(const TWebConnection &c) {
    int state = c.State;
    return state == csReadingHeader || state == csReadingBody;
}

// Ends the reply with a FIN and reads away what the client has sent so far, at most a bounded
// amount and without waiting.
void DrainBeforeClose(int fd) {
    ::shutdown(fd, SHUT_WR);
    char sink[16384];
    for (size_t drained = 0; drained < (4u << 20);) {
        ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
        if (n <= 0)
            break;
        drained += static_cast<size_t>(n);
    }
}

std::string Format(const char *format, int value) {
    char line[128];
    std::snprintf(line, sizeof line, format, value);
    return line;
}

} // namespace

int64_t GateNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32_t GateTick() {
    return static_cast<uint32_t>(GateNowMs());
}

TWebConnection::~TWebConnection() {
    if (FileFd >= 0)
        ::close(FileFd);
    if (Fd >= 0)
        ::close(Fd);
}

std::shared_ptr<TWebServer> TWebServer::Create(TGateConfig config) {
    return std::shared_ptr<TWebServer>(new TWebServer(std::move(config)));
}

TWebServer::TWebServer(TGateConfig config) : FConfig(std::move(config)) {
    FSlots.resize(static_cast<size_t>(std::clamp(FConfig.Limits.ConnectionSlots, 1, MaxConnectionSlots)));
    for (int i = 0; i < SlotCount(); ++i)
        FFreeSlots.push(i);
    FPerAddress.SetShare({INT_MAX, FConfig.Limits.SlotsPerAddress, false});
    FSessions = std::make_unique<TViewerSessions>(*this);
    FPlugins = std::make_unique<TDriverPlugins>();
    FWatchdog = std::make_unique<TDbRelayWatchdog>();
    FDataAccess = std::make_unique<TWebDataAccess>(*this);
    FAlarmPages = std::make_unique<TAlarmPages>(*this);
}

TWebServer::~TWebServer() {
    Stop();
}

bool TWebServer::Start() {
    if (FStarted)
        return false;
    FStarted = true;
    {
        char resolved[PATH_MAX];
        FConfig.DocumentRootReal = ::realpath(FConfig.DocumentRoot.c_str(), resolved) ? resolved : "";
        FRootFd = ::open(FConfig.DocumentRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    FPlugins->Load(FConfig.ProgramFolder + "/drivers/", FConfig.ConnectString);
    if (strncasecmp(FConfig.ConnectString.c_str(), "DSN=*DSN=", 9) == 0) {
        FWatchdog->Launch(FConfig.ProgramFolder, FConfig.ConnectString);
        FWatchdog->Check();
    }
    FPacer.Configure(FConfig.WaitFileEnabled, FConfig.WaitFileInterval, FConfig.WaitFileExtensions);
    FAlarmPages->Initialise();
    FCoreConnected = CoreConnectNet() != 0;
    if (!CoreBindingGaps().empty())
        Log(0, nullptr, "KvHttpGate: " + CoreBindingGaps() + "\n");
    FEpollFd = ::epoll_create1(EPOLL_CLOEXEC);
    FWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FEpollFd < 0 || FWakeFd < 0)
        return false;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = WakeKey;
    ::epoll_ctl(FEpollFd, EPOLL_CTL_ADD, FWakeFd, &wake);
    RecountTrendDefinitions(GateNowMs());
    bool listening = StartListener();
    // The timer runs even when the listener failed, as the window and its timer do.
    FLoopThread = std::thread([this] { Loop(); });
    return listening;
}

void TWebServer::ListenerLog(const std::string &line) {
    WriteDebugLog(line);
    Log(0, nullptr, line);
}

bool TWebServer::StartListener() {
    ListenerLog(Format("try bind gPort=%d\n", FConfig.Port));
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(FConfig.Port));
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    bool ok = FConfig.Port >= 0 && FConfig.Port <= 65535 &&
              (FConfig.ListenAddress.empty() || inet_pton(AF_INET, FConfig.ListenAddress.c_str(), &at.sin_addr) == 1);
    socklen_t len = sizeof at;
    // A deeper backlog than the product's 5: clients past the slots wait here, not refused.
    if (!ok || ::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) < 0 || ::listen(fd, SOMAXCONN) < 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &len) < 0) {
        ListenerLog(Format("listen error errocode = %d\n", errno));
        ::close(fd);
        return false;
    }
    FPort = ntohs(at.sin_port);
    ListenerLog(Format("listen success gPort=%d\n", FPort));
    FListenFd = fd;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = ListenerKey;
    ::epoll_ctl(FEpollFd, EPOLL_CTL_ADD, FListenFd, &ev);
    return true;
}

void TWebServer::Stop() {
    if (!FStarted || FStopping.exchange(true))
        return;
    FWatchdog->Stop();
    FSessions->EndAlarmStream();
    FStopOrder = true;
    Wake();
    if (FLoopThread.joinable())
        FLoopThread.join();
    {
        std::lock_guard<std::mutex> lock(FTableLock);
        for (TWebConnectionRef &c : FSlots)
            if (c) {
                CloseConnection(c);
                ::shutdown(c->Fd, SHUT_RDWR);
            }
    }
    Reap();
    for (auto &[fd, from] : FWaiting)
        ::close(fd);
    FWaiting.clear();
    FPerAddress.Clear();
    FSessions->Shutdown();
    {
        std::unique_lock<std::mutex> lock(FWorkerLock);
        FWorkerDone.wait_for(lock, std::chrono::milliseconds(FConfig.Limits.StopWaitMs),
                             [this] { return FWorkers == 0; });
    }
    if (FListenFd >= 0)
        ::close(FListenFd);
    if (FRootFd >= 0)
        ::close(FRootFd);
    FRootFd = -1;
    if (FWakeFd >= 0)
        ::close(FWakeFd);
    if (FEpollFd >= 0)
        ::close(FEpollFd);
    FListenFd = FWakeFd = FEpollFd = -1;
    if (FCoreConnected)
        CoreDisconnectNet();
    FCoreConnected = false;
}

void TWebServer::Wake() {
    if (FWakeFd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(FWakeFd, &one, sizeof one);
    }
}

void TWebServer::Loop() {
    FLoopThreadId = std::this_thread::get_id();
    BlockBrokenPipeSignal();
    epoll_event events[256];
    int64_t nextTick = GateNowMs() + 1000;
    while (!FStopOrder) {
        int64_t now = GateNowMs();
        // Work queued while reaping (a kept connection's next request) is not left for the timer.
        int wait = nextTick > now && !FReapWanted ? static_cast<int>(nextTick - now) : 0;
        int n = ::epoll_wait(FEpollFd, events, 256, wait);
        if (n < 0 && errno != EINTR)
            break;
        for (int i = 0; i < n; ++i) {
            uint64_t key = events[i].data.u64;
            if (key == ListenerKey) {
                Accept();
            } else if (key == WakeKey) {
                uint64_t count;
                [[maybe_unused]] ssize_t r = ::read(FWakeFd, &count, sizeof count);
                std::vector<TWebConnectionRef> wanted;
                {
                    std::lock_guard<std::mutex> lock(FPostLock);
                    wanted.swap(FWriteWanted);
                }
                for (const TWebConnectionRef &c : wanted)
                    if (!c->Closing && c->SlotIndex >= 0)
                        ArmWrite(c, true);
            } else {
                size_t slot = static_cast<size_t>(key & ((1u << SlotBits) - 1));
                TWebConnectionRef c = slot < FSlots.size() ? FSlots[slot] : nullptr;
                if (c && c->Serial == (key >> SlotBits))
                    OnSocketEvent(events[i].events, c);
            }
        }
        if (GateNowMs() >= nextTick) {
            nextTick = GateNowMs() + 1000;
            OnTimer();
        }
        if (FReapWanted.exchange(false))
            Reap();
    }
}

void TWebServer::Accept() {
    // Connections closed in this turn give their slots and their address's share back first:
    // a client that reconnects at once must not find its own closed connection still counted.
    if (FReapWanted.exchange(false))
        Reap();
    while (!FAcceptPaused) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        int fd = ::accept4(FListenFd, reinterpret_cast<sockaddr *>(&from), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        if (FPerAddress.Take(AddressText(PeerOf(from))) != TShareVerdict::Admit) {
            // One address past its share is refused at once, so that it cannot take every slot.
            static const char Busy[] = "HTTP/1.0 503 Service Unavailable\r\n\r\n";
            [[maybe_unused]] ssize_t sent = ::send(fd, Busy, sizeof Busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
            continue;
        }
        if (FFreeSlots.empty() && !EvictOldestUnfinished(GateNowMs())) {
            // Every slot serves a request: this client takes the next slot that frees up, the
            // ones after it wait in the listen queue.
            FWaiting.emplace_back(fd, from);
            PauseAccept(true);
            return;
        }
        Place(fd, from);
    }
}

void TWebServer::Place(int fd, const sockaddr_in &from) {
    int slot = FFreeSlots.top();
    FFreeSlots.pop();
    auto c = std::make_shared<TWebConnection>(fd, PeerOf(from), FNextSerial++);
    c->SlotIndex = slot;
    c->Root = FConfig.DocumentRoot;
    c->AcceptedMs = GateNowMs();
    c->LastActivityMs = c->AcceptedMs;
    {
        std::lock_guard<std::mutex> lock(FTableLock);
        FSlots[static_cast<size_t>(slot)] = c;
    }
    epoll_event ev{};
    ev.events = ReadEvents;
    ev.data.u64 = KeyOf(*c);
    ::epoll_ctl(FEpollFd, EPOLL_CTL_ADD, fd, &ev);
}

bool TWebServer::EvictOldestUnfinished(int64_t now) {
    TWebConnectionRef oldest;
    for (const TWebConnectionRef &c : FSlots)
        if (c && !c->Closing && Unfinished(*c) && now - c->AcceptedMs >= EvictableAfterMs &&
            (!oldest || c->AcceptedMs < oldest->AcceptedMs))
            oldest = c;
    if (!oldest)
        return false;
    CloseConnection(oldest);
    Reap();
    return !FFreeSlots.empty();
}

void TWebServer::PauseAccept(bool paused) {
    if (FAcceptPaused == paused || FListenFd < 0)
        return;
    FAcceptPaused = paused;
    epoll_event ev{};
    ev.events = paused ? 0u : static_cast<uint32_t>(EPOLLIN);
    ev.data.u64 = ListenerKey;
    ::epoll_ctl(FEpollFd, EPOLL_CTL_MOD, FListenFd, &ev);
}

void TWebServer::OnSocketEvent(uint32_t events, const TWebConnectionRef &c) {
    if (c->Closing)
        return;
    if (events & EPOLLOUT) {
        std::lock_guard<std::mutex> lock(c->Lock);
        if (c->Sent < c->SendQueue.size() || c->FileLeft > 0)
            FlushLocked(c);
        else
            ArmWrite(c, false);
    }
    if (c->ReadShut) {
        if (events & (EPOLLHUP | EPOLLERR))
            CloseConnection(c);
        return;
    }
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
        OnReadable(c);
}

void TWebServer::OnReadable(const TWebConnectionRef &c) {
    char buffer[16384];
    for (;;) {
        if (c->Closing)
            return;
        ssize_t n = ::recv(c->Fd, buffer, sizeof buffer, 0);
        if (n == 0 && !Unfinished(*c) && c->State != csLiveSession) {
            // A half-close after a whole request: the reply still leaves; only reading stops.
            c->ReadShut = true;
            epoll_event ev{};
            ev.events = c->WriteArmed ? static_cast<uint32_t>(EPOLLOUT) : 0u;
            ev.data.u64 = KeyOf(*c);
            ::epoll_ctl(FEpollFd, EPOLL_CTL_MOD, c->Fd, &ev);
            return;
        }
        if (n == 0 && c->State == csReadingBody) {
            // The body ends before its Content-Length: nothing of it is kept, and a client
            // that still reads is told so.
            Refuse(c, "HTTP/1.0 400 Bad Request\r\n\r\n");
            return;
        }
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            CloseConnection(c);
            return;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        c->LastActivityMs = GateNowMs();
        if (!TakeBytes(c, buffer, static_cast<size_t>(n)))
            return;
    }
}

bool TWebServer::TakeBytes(const TWebConnectionRef &c, const char *data, size_t got) {
    int state = c->State;
    if (state == csReadingHeader) {
        size_t old = c->HeaderText.size();
        c->HeaderText.append(data, got);
        TRequestFrame frame;
        switch (FrameRequestHead(c->HeaderText, FConfig.Limits.MaxHeaderBytes, FConfig.Limits.MaxContentLength, frame,
                                 old)) {
        case TFrameStatus::NeedMore:
            return true;
        case TFrameStatus::HeaderTooLarge:
        case TFrameStatus::BadContentLength:
            Refuse(c, "HTTP/1.0 400 Bad Request\r\n\r\n");
            return false;
        case TFrameStatus::BodyTooLarge:
            Refuse(c, "HTTP/1.0 413 Request Entity Too Large\r\n\r\n");
            return false;
        case TFrameStatus::Complete:
            break;
        }
        HeaderComplete(c, frame.HeaderEnd, frame.ContentLength, frame.ChunkedFraming, frame.KeepAlive);
        if (c->State != csReadingBody)
            return false;
    } else if (state == csReadingBody) {
        size_t missing = static_cast<size_t>(c->ContentLength) - c->Body.size();
        if (!AppendBody(c, data, std::min(missing, got)))
            return false;
        if (got > missing)
            KeepNextRequestBytes(*c, data + missing, got - missing);
    } else {
        // Bytes after the request: the next request of a keep-alive client, else dropped.
        KeepNextRequestBytes(*c, data, got);
        return true;
    }
    if (c->State == csReadingBody && c->Body.size() >= static_cast<size_t>(c->ContentLength)) {
        ReleaseBody(*c);
        c->State = csDispatched;
        DispatchHttpRequest(*this, c);
        return false;
    }
    return true;
}

void TWebServer::KeepNextRequestBytes(TWebConnection &c, const char *data, size_t size) {
    if (!c.KeepAlive || size == 0)
        return;
    if (c.Carry.size() + size > FConfig.Limits.MaxHeaderBytes) {
        // More than a header's worth ahead of its reply: the connection ends after this one.
        c.KeepAlive = false;
        std::string().swap(c.Carry);
        return;
    }
    c.Carry.append(data, size);
}

void TWebServer::Resume(const TWebConnectionRef &c) {
    if (c->Closing)
        return;
    if (c->ReadShut) {
        CloseConnection(c);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(c->Lock);
        c->CloseAfterSend = true;
    }
    c->State = csReadingHeader;
    c->HeaderText.clear();
    std::string().swap(c->Body);
    c->ContentLength = 0;
    c->ChunkedFraming = false;
    c->KeepAlive = false;
    // The header deadline runs from here: a connection kept for nothing goes after it.
    c->AcceptedMs = GateNowMs();
    c->LastActivityMs = c->AcceptedMs;
    std::string next;
    next.swap(c->Carry);
    if (!next.empty())
        TakeBytes(c, next.data(), next.size());
}

void TWebServer::HeaderComplete(const TWebConnectionRef &c, size_t end, long long contentLength, bool chunked,
                                bool keepAlive) {
    std::string rest = c->HeaderText.substr(end + 4);
    c->HeaderText.resize(end);
    c->ContentLength = contentLength;
    c->ChunkedFraming = chunked;
    // Only file GETs stay open; the wait-for-download pacing counts a download done when its
    // connection ends, so it keeps every connection to one request.
    c->KeepAlive = keepAlive && !FPacer.Enabled() && strncasecmp(c->HeaderText.c_str(), "GET /", 5) == 0;
    c->State = csReadingBody;
    c->BodyStartMs = GateNowMs();
    size_t taken = std::min(rest.size(), static_cast<size_t>(contentLength));
    if (contentLength > 0 && !AppendBody(c, rest.data(), taken))
        return;
    KeepNextRequestBytes(*c, rest.data() + taken, rest.size() - taken);
}

bool TWebServer::AppendBody(const TWebConnectionRef &c, const char *data, size_t size) {
    size_t wanted = c->Body.size() + size;
    if (wanted > c->Body.capacity()) {
        // Bodies grow as their bytes arrive; what they hold together stays under one limit.
        size_t grown = std::max(wanted, std::min(c->Body.capacity() * 2, static_cast<size_t>(c->ContentLength)));
        if (FPendingBodyBytes - c->BodyCharged + grown > FConfig.Limits.MaxPendingBodyBytes) {
            Refuse(c, "HTTP/1.0 503 Service Unavailable\r\n\r\n");
            return false;
        }
        c->Body.reserve(grown);
        FPendingBodyBytes += c->Body.capacity() - c->BodyCharged;
        c->BodyCharged = c->Body.capacity();
    }
    c->Body.append(data, size);
    return true;
}

void TWebServer::ReleaseBody(TWebConnection &c) {
    FPendingBodyBytes -= c.BodyCharged;
    c.BodyCharged = 0;
}

void TWebServer::Refuse(const TWebConnectionRef &c, const char *reply) {
    c->DrainOnClose = true;
    ReleaseBody(*c);
    std::string().swap(c->Body);
    c->State = csDispatched;
    SendResponse(c, reply);
}

void TWebServer::SendResponse(const TWebConnectionRef &c, std::string bytes) {
    std::lock_guard<std::mutex> lock(c->Lock);
    SendLocked(c, std::move(bytes));
}

void TWebServer::SendLocked(const TWebConnectionRef &c, std::string bytes) {
    if (c->Closing)
        return;
    size_t unsent = c->SendQueue.size() - c->Sent;
    if (!c->CloseAfterSend && unsent + bytes.size() > FConfig.Limits.MaxSendQueue) {
        // A viewer that stopped reading: drop it rather than let its queue grow without end.
        c->SendQueue.clear();
        c->Sent = 0;
        CloseConnection(c);
        return;
    }
    if (unsent == 0) {
        c->SendQueue = std::move(bytes);
        c->Sent = 0;
    } else {
        if (c->Sent > 0) {
            c->SendQueue.erase(0, c->Sent);
            c->Sent = 0;
        }
        c->SendQueue += bytes;
    }
    FlushLocked(c);
}

void TWebServer::SendFile(const TWebConnectionRef &c, std::string head, int fd, size_t size, bool reuse) {
    if (size <= SmallFile) {
        size_t at = head.size();
        head.resize(at + size);
        size_t got = 0;
        while (got < size) {
            ssize_t r = ::pread(fd, head.data() + at + got, size - got, static_cast<off_t>(got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            got += static_cast<size_t>(r);
        }
        ::close(fd);
        if (got < size) {
            // The file shrank or failed while read: a short body would lie about Content-Length.
            CloseConnection(c);
            return;
        }
        std::lock_guard<std::mutex> lock(c->Lock);
        c->CloseAfterSend = !reuse;
        c->ReuseAfterSend = reuse;
        SendLocked(c, std::move(head));
        return;
    }
    std::lock_guard<std::mutex> lock(c->Lock);
    if (c->Closing) {
        ::close(fd);
        return;
    }
    if (c->FileFd >= 0)
        ::close(c->FileFd);
    c->FileFd = fd;
    c->FileOffset = 0;
    c->FileLeft = size;
    c->CloseAfterSend = !reuse;
    c->ReuseAfterSend = reuse;
    SendLocked(c, std::move(head));
}

void TWebServer::WantWrite(const TWebConnectionRef &c) {
    if (c->WriteArmed)
        return;
    if (OnLoopThread()) {
        ArmWrite(c, true);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(FPostLock);
        FWriteWanted.push_back(c);
    }
    Wake();
}

void TWebServer::FlushLocked(const TWebConnectionRef &c) {
    int more = c->FileLeft > 0 ? MSG_MORE : 0;
    while (c->Sent < c->SendQueue.size()) {
        ssize_t n = ::send(c->Fd, c->SendQueue.data() + c->Sent, c->SendQueue.size() - c->Sent,
                           MSG_NOSIGNAL | MSG_DONTWAIT | more);
        if (n > 0) {
            c->Sent += static_cast<size_t>(n);
            c->LastActivityMs = GateNowMs();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WantWrite(c);
            return;
        }
        CloseConnection(c);
        return;
    }
    if (!c->SendQueue.empty()) {
        std::string().swap(c->SendQueue);
        c->Sent = 0;
    }
    if (c->FileLeft > 0) {
        // One piece per turn: the other connections get theirs before the next.
        off_t offset = static_cast<off_t>(c->FileOffset);
        ssize_t n;
        do
            n = ::sendfile(c->Fd, c->FileFd, &offset, std::min(c->FileLeft, FilePiece));
        while (n < 0 && errno == EINTR);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WantWrite(c);
            return;
        }
        if (n <= 0) {
            // The file shrank or failed: the reply cannot keep its Content-Length.
            CloseConnection(c);
            return;
        }
        c->FileOffset = offset;
        c->FileLeft -= static_cast<size_t>(n);
        c->LastActivityMs = GateNowMs();
        if (c->FileLeft > 0) {
            WantWrite(c);
            return;
        }
    }
    if (c->FileFd >= 0) {
        ::close(c->FileFd);
        c->FileFd = -1;
    }
    if (c->WriteArmed && OnLoopThread())
        ArmWrite(c, false);
    if (c->CloseAfterSend) {
        CloseConnection(c);
    } else if (c->ReuseAfterSend) {
        c->ReuseAfterSend = false;
        {
            std::lock_guard<std::mutex> lock(FReapLock);
            FToResume.push_back(c);
        }
        RequestReap();
    }
}

void TWebServer::ArmWrite(const TWebConnectionRef &c, bool on) {
    if (c->WriteArmed == on || c->SlotIndex < 0)
        return;
    c->WriteArmed = on;
    epoll_event ev{};
    ev.events = (c->ReadShut ? 0u : ReadEvents) | (on ? static_cast<uint32_t>(EPOLLOUT) : 0u);
    ev.data.u64 = KeyOf(*c);
    ::epoll_ctl(FEpollFd, EPOLL_CTL_MOD, c->Fd, &ev);
}

size_t TWebServer::Unsent(const TWebConnectionRef &c) {
    std::lock_guard<std::mutex> lock(c->Lock);
    return c->SendQueue.size() - c->Sent;
}

void TWebServer::CloseConnection(const TWebConnectionRef &c) {
    if (c->Closing.exchange(true))
        return;
    {
        std::lock_guard<std::mutex> lock(FReapLock);
        FToReap.push_back(c);
    }
    RequestReap();
}

void TWebServer::RequestReap() {
    FReapWanted = true;
    if (!OnLoopThread())
        Wake();
}

void TWebServer::Reap() {
    std::vector<TWebConnectionRef> reaped, resumed;
    {
        std::lock_guard<std::mutex> lock(FReapLock);
        reaped.swap(FToReap);
        resumed.swap(FToResume);
    }
    if (!FStopOrder)
        for (const TWebConnectionRef &c : resumed)
            Resume(c);
    if (!reaped.empty() || !resumed.empty()) {
        std::lock_guard<std::mutex> lock(FReapLock);
        for (const TWebConnectionRef &c : FToReap)
            reaped.push_back(c);
        FToReap.clear();
    }
    {
        std::lock_guard<std::mutex> lock(FTableLock);
        for (const TWebConnectionRef &c : reaped) {
            size_t slot = static_cast<size_t>(c->SlotIndex);
            if (c->SlotIndex >= 0 && slot < FSlots.size() && FSlots[slot] == c) {
                FSlots[slot].reset();
                FFreeSlots.push(c->SlotIndex);
            }
        }
    }
    for (const TWebConnectionRef &c : reaped) {
        if (c->SlotIndex < 0)
            continue; // never placed, or reaped before
        // Closing the socket takes it out of the epoll set; one that lives on in another
        // thread's hands is taken out now.
        if (FEpollFd >= 0 && c.use_count() > 1)
            ::epoll_ctl(FEpollFd, EPOLL_CTL_DEL, c->Fd, nullptr);
        ReleaseBody(*c);
        {
            std::lock_guard<std::mutex> lock(c->Lock);
            if (c->Sent < c->SendQueue.size() || c->FileLeft > 0) {
                // A reply cut off: reset rather than let the client take the part for the whole.
                linger reset{1, 0};
                ::setsockopt(c->Fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            }
        }
        FPerAddress.Give(AddressText(c->PeerAddress));
        FSessions->OnReap(c);
        Log(2, c.get(), c->ScreenName);
        // A relay or report thread may still hold the record: wake it from its socket.
        if (c.use_count() > 1)
            ::shutdown(c->Fd, SHUT_RDWR);
        else if (c->DrainOnClose)
            DrainBeforeClose(c->Fd);
        c->SlotIndex = -1;
    }
    if (FStopOrder)
        return;
    while (!FFreeSlots.empty() && !FWaiting.empty()) {
        Place(FWaiting.front().first, FWaiting.front().second);
        FWaiting.pop_front();
    }
    if (!FFreeSlots.empty())
        PauseAccept(false);
}

void TWebServer::CheckDeadlines(int64_t now) {
    for (const TWebConnectionRef &c : FSlots) {
        if (!c || c->Closing)
            continue;
        int state = c->State;
        if ((state == csReadingHeader && now - c->AcceptedMs > FConfig.Limits.HeaderTimeoutMs) ||
            (state == csReadingBody && now - c->BodyStartMs > FConfig.Limits.BodyTimeoutMs))
            CloseConnection(c);
    }
    // Clients waiting for a slot take those of unfinished requests that are old enough.
    while (!FWaiting.empty() && EvictOldestUnfinished(now)) {
    }
}

void TWebServer::OnTimer() {
    FSessions->OnTimer();
    int64_t now = GateNowMs();
    for (const TWebConnectionRef &c : FSlots) {
        if (!c || c->Closing || c->WorkerOwned || c->State == csRelay)
            continue;
        if (now - c->LastActivityMs > FConfig.Limits.IdleTimeoutMs)
            CloseConnection(c);
    }
    CheckDeadlines(now);
    RecountTrendDefinitions(now);
    FWatchdog->Check();
    // A connection in use is not idle.
    if (std::unique_lock<std::mutex> use(FDataAccess->UseLock(), std::try_to_lock); use)
        FDataAccess->CheckIdleClose(1);
}

void TWebServer::RecountTrendDefinitions(int64_t now) {
    if (!FTrendDefinitions.BeginRecount(now))
        return;
    RunWorker([this] { FTrendDefinitions.Recount(FConfig.DocumentRootReal); });
}

void TWebServer::Log(int code, const TWebConnection *c, const std::string &text) {
    if (!FConfig.LogCallback)
        return;
    std::lock_guard<std::mutex> lock(FLogLock);
    FConfig.LogCallback(FConfig.LogContext, code, c && code != 0 ? static_cast<int>(c->PeerAddress) : 0,
                        code != 0 ? const_cast<TWebConnection *>(c) : nullptr, text.c_str());
}

void TWebServer::WriteDebugLog(const std::string &text) {
    if (FConfig.DebugLogPath.empty())
        return;
    std::lock_guard<std::mutex> lock(FLogLock);
    if (FILE *f = std::fopen(FConfig.DebugLogPath.c_str(), "a")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

std::vector<TWebConnectionRef> TWebServer::Snapshot() {
    std::vector<TWebConnectionRef> all;
    std::lock_guard<std::mutex> lock(FTableLock);
    for (const TWebConnectionRef &c : FSlots)
        if (c)
            all.push_back(c);
    return all;
}

void TWebServer::RunWorker(std::function<void()> body) {
    {
        std::lock_guard<std::mutex> lock(FWorkerLock);
        ++FWorkers;
    }
    std::thread([self = shared_from_this(), body = std::move(body)] {
        BlockBrokenPipeSignal();
        body();
        std::lock_guard<std::mutex> lock(self->FWorkerLock);
        --self->FWorkers;
        self->FWorkerDone.notify_all();
    }).detach();
}
