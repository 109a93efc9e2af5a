// poll() loop of TTcpServer. Handlers run on the loop thread without the lock held, so they
// may call Send and CloseAfterSend.
#include "platform/net/TcpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

namespace {

// Runs every client of a TTcpServer on one thread: each pass of Loop takes a snapshot of the
// clients under FLock, waits in poll without the lock, then accepts, writes and reads. Calls from
// other threads don't touch the sockets while the loop runs; they change a client's queue or flags
// under FLock and write a byte to the FWake pipe so that the next pass sees the change.
// Descriptors of clients are closed in DropClient on the loop thread, or in Stop after that thread
// was joined. Listen must succeed before Start does anything.
long long NowMs() {
    using namespace std::chrono;
    // A steady clock, so setting the system time neither fires nor delays the idle, request and
    // accept-retry deadlines.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

bool TTcpServer::Listen(const std::string &address, int port, int backlog) {
    // The port range is checked before the cast to 16 bits, which would turn 70000 into 4464. A
    // server that already listens refuses until Stop has reset FListenFd.
    if (FListenFd >= 0 || port < 0 || port > 65535)
        return false;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    if (address.empty())
        at.sin_addr.s_addr = htonl(INADDR_ANY);
    else if (inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1)
        return false;
    // Non-blocking, because AcceptClients calls accept4 until it fails; on a blocking listener the
    // last call would hang the loop and all its clients.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t len = sizeof at;
    // getsockname overwrites at with the bound address, so FPort holds the real port when 0 was
    // asked for. pipe2 comes last: when any step fails, fd is the one descriptor to give back and
    // the members stay unset.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) < 0 || ::listen(fd, backlog) < 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&at), &len) < 0 || ::pipe2(FWake, O_CLOEXEC | O_NONBLOCK) < 0) {
        ::close(fd);
        return false;
    }
    FListenFd = fd;
    FPort = ntohs(at.sin_port);
    return true;
}

void TTcpServer::Start() {
    if (FListenFd < 0 || FRunning)
        return;
    FRunning = true;
    FStopOrder = false;
    FThread = std::thread([this] { Loop(); });
}

void TTcpServer::Stop() {
    if (FRunning) {
        {
            // The lock must be released before the join, since Loop takes it at the top of each
            // pass to see FStopOrder. For the same join, Stop must not be called from a handler.
            std::lock_guard<std::mutex> lock(FLock);
            FStopOrder = true;
            Wake();
        }
        FThread.join();
        FRunning = false;
    }
    std::lock_guard<std::mutex> lock(FLock);
    for (auto &[id, client] : FClients)
        ::close(client.Fd);
    FClients.clear();
    if (FListenFd >= 0)
        ::close(FListenFd);
    FListenFd = -1;
    // Resetting the descriptors to -1 makes a second Stop, such as the one from the destructor, do
    // nothing, and lets Listen be called again.
    for (int &fd : FWake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool TTcpServer::Send(TClientId client, std::string bytes) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = FClients.find(client);
        // Once CloseAfterSend or Close has marked the client, nothing more is queued. True means
        // queued, not delivered.
        if (it == FClients.end() || it->second.Closing)
            return false;
        it->second.Out += bytes;
        it->second.Answered = true;
        Wake();
    }
    return true;
}

void TTcpServer::CloseAfterSend(TClientId client) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = FClients.find(client);
        if (it == FClients.end())
            return;
        // With nothing queued, Sent equals Out.size() and the next pass drops the client at once;
        // otherwise the loop goes on writing until the two meet.
        it->second.Closing = true;
        Wake();
    }
}

void TTcpServer::Close(TClientId client) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = FClients.find(client);
        if (it == FClients.end())
            return;
        // Abort makes the loop drop the client without waiting for Out to drain. The descriptor is
        // left open here because the loop may be using it in poll or recv.
        it->second.Closing = it->second.Abort = true;
        Wake();
    }
}

size_t TTcpServer::Queued(TClientId client) {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FClients.find(client);
    return it == FClients.end() ? 0 : it->second.Out.size() - it->second.Sent;
}

void TTcpServer::SetReading(TClientId client, bool reading) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = FClients.find(client);
        if (it == FClients.end() || it->second.Reading == reading)
            return;
        it->second.Reading = reading;
        Wake();
    }
}

std::string TTcpServer::PeerAddress(TClientId client) {
    std::lock_guard<std::mutex> lock(FLock);
    auto it = FClients.find(client);
    return it == FClients.end() ? std::string() : it->second.Peer;
}

// Called with FLock held, so that Stop cannot close the pipe in between.
void TTcpServer::Wake() {
    if (FWake[1] >= 0) {
        char b = 1;
        // The pipe is non-blocking, so a full one makes the write fail, which loses nothing: the
        // bytes already in it wake the loop.
        [[maybe_unused]] ssize_t n = ::write(FWake[1], &b, 1);
    }
}

void TTcpServer::DropClient(TClientId id) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = FClients.find(id);
        if (it == FClients.end())
            return;
        ::close(it->second.Fd);
        FClients.erase(it);
        FAcceptPaused = false; // a descriptor is free again
    }
    // Called after the erase and without the lock, so the handler may call the server, and Send
    // for this id already returns false. The early return above keeps OnClose to one call per
    // client.
    if (OnClose)
        OnClose(id);
}

void TTcpServer::AcceptClients() {
    for (;;) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        int fd = ::accept4(FListenFd, reinterpret_cast<sockaddr *>(&peer), &length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            // Without a descriptor the pending connection stays in the backlog and the listener
            // stays readable: polling it again would spin.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                std::lock_guard<std::mutex> lock(FLock);
                FAcceptPaused = true;
                FAcceptRetryAt = NowMs() + AcceptRetryMs;
            }
            return;
        }
        char text[INET_ADDRSTRLEN] = "";
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        TClientId id;
        {
            std::lock_guard<std::mutex> lock(FLock);
            // Ids count up and are not reused as descriptors are, so a late Send for a closed
            // client cannot reach a newer one.
            id = FNextId++;
            FClients[id].Fd = fd;
            FClients[id].Peer = text;
            FClients[id].AcceptedMs = FClients[id].LastActiveMs = NowMs();
        }
        // The client is in the map by now but is first polled in the next pass, so a
        // SetReading(id, false) made here holds before anything is read.
        if (OnAccept)
            OnAccept(id);
    }
}

void TTcpServer::Loop() {
    std::vector<pollfd> fds;
    std::vector<TClientId> ids;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        fds.clear();
        ids.clear();
        int timeout = -1;
        // Collected first and dropped after the lock is released: DropClient takes FLock itself,
        // and erasing inside the loop over FClients would invalidate its iterator.
        std::vector<TClientId> finished;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FStopOrder)
                return;
            if (FAcceptPaused && NowMs() >= FAcceptRetryAt)
                FAcceptPaused = false;
            fds.push_back({FWake[0], POLLIN, 0});
            // poll skips a negative descriptor, so a paused listener keeps its place. Clients
            // therefore start at index 2, and fds[i] belongs to ids[i - 2].
            fds.push_back({FAcceptPaused ? -1 : FListenFd, POLLIN, 0});
            if (FAcceptPaused)
                timeout = static_cast<int>(std::max(0LL, FAcceptRetryAt - NowMs()));
            long long now = NowMs();
            for (int limit : {IdleTimeoutMs, RequestTimeoutMs})
                if (limit > 0) {
                    // Deadlines are looked at four times per limit, within 10 to 1000 ms: a limit
                    // of 1500 wakes the loop every 375 ms, 20 every 10 ms, 60000 every second.
                    int look = std::clamp(limit / 4, 10, 1000);
                    timeout = timeout < 0 ? look : std::min(timeout, look);
                }
            for (auto &[id, client] : FClients) {
                if ((IdleTimeoutMs > 0 && now - client.LastActiveMs > IdleTimeoutMs) ||
                    (RequestTimeoutMs > 0 && !client.Answered && now - client.AcceptedMs > RequestTimeoutMs))
                    client.Closing = client.Abort = true;
                if (client.Closing && (client.Abort || client.Sent == client.Out.size())) {
                    finished.push_back(id);
                    continue;
                }
                bool reading = client.Reading && (MaxQueued == 0 || client.Out.size() - client.Sent <= MaxQueued);
                // A paused client still learns of its peer's close through POLLRDHUP.
                short events = client.Closing ? 0 : reading ? POLLIN | POLLRDHUP : POLLRDHUP;
                if (client.Sent < client.Out.size())
                    events |= POLLOUT;
                fds.push_back({client.Fd, events, 0});
                ids.push_back(id);
            }
        }
        for (TClientId id : finished)
            DropClient(id);
        // Start over, since OnClose handlers may have changed other clients and a freed descriptor
        // may have ended the accept pause.
        if (!finished.empty())
            continue;
        if (::poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents) {
            char drain[256];
            while (::read(FWake[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents & POLLIN)
            AcceptClients();
        for (size_t i = 2; i < fds.size(); ++i) {
            TClientId id = ids[i - 2];
            short revents = fds[i].revents;
            if (!revents)
                continue;
            bool gone = false, wrote = false;
            size_t left = 0;
            if (revents & POLLOUT) {
                std::lock_guard<std::mutex> lock(FLock);
                auto it = FClients.find(id);
                if (it != FClients.end()) {
                    TClient &c = it->second;
                    // MSG_NOSIGNAL turns a write to a closed connection into an error; without it
                    // SIGPIPE would end the process by default.
                    ssize_t sent = ::send(c.Fd, c.Out.data() + c.Sent, c.Out.size() - c.Sent, MSG_NOSIGNAL);
                    if (sent > 0) {
                        c.Sent += static_cast<size_t>(sent);
                        c.LastActiveMs = NowMs();
                        if (c.Sent == c.Out.size()) {
                            c.Out.clear();
                            c.Sent = 0;
                        } else if (c.Sent > (1u << 20) && c.Sent > c.Out.size() / 2) {
                            c.Out.erase(0, c.Sent);
                            c.Sent = 0;
                        }
                        wrote = true;
                        left = c.Out.size() - c.Sent;
                    } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
                        gone = true;
                    }
                }
            }
            if (wrote && OnWritten)
                OnWritten(id, left);
            // Taken from what this pass polled for, not from the client's current flag: a pause
            // set by a handler during this pass takes hold in the next one.
            bool reading = fds[i].events & POLLIN;
            if (!gone && reading && (revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR))) {
                ssize_t n = ::recv(fds[i].fd, buffer.data(), buffer.size(), 0);
                if (n > 0) {
                    {
                        std::lock_guard<std::mutex> lock(FLock);
                        auto it = FClients.find(id);
                        if (it != FClients.end())
                            it->second.LastActiveMs = NowMs();
                    }
                    if (OnRead)
                        OnRead(id, buffer.data(), static_cast<size_t>(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    gone = true;
                }
            } else if (!gone && (revents & (POLLRDHUP | POLLHUP | POLLERR))) {
                gone = true; // a paused or closing client whose peer went away
            }
            if (gone)
                DropClient(id);
        }
    }
}
