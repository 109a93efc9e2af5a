// poll() loop of TTcpServer. Handlers run on the loop thread without the lock held, so they
// may call Send and CloseAfterSend.
#include "platform/net/TcpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

bool TTcpServer::Listen(const std::string &address, int port, int backlog) {
    if (FListenFd >= 0 || port < 0 || port > 65535)
        return false;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    if (address.empty())
        at.sin_addr.s_addr = htonl(INADDR_ANY);
    else if (inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1)
        return false;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    socklen_t len = sizeof at;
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
            std::lock_guard<std::mutex> lock(FLock);
            FStopOrder = true;
        }
        Wake();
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
        if (it == FClients.end() || it->second.Closing)
            return false;
        it->second.Out += bytes;
    }
    Wake();
    return true;
}

void TTcpServer::CloseAfterSend(TClientId client) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        auto it = FClients.find(client);
        if (it == FClients.end())
            return;
        it->second.Closing = true;
    }
    Wake();
}

void TTcpServer::Wake() {
    if (FWake[1] >= 0) {
        char b = 1;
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
    }
    if (OnClose)
        OnClose(id);
}

void TTcpServer::Loop() {
    std::vector<pollfd> fds;
    std::vector<TClientId> ids;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        fds.clear();
        ids.clear();
        fds.push_back({FWake[0], POLLIN, 0});
        fds.push_back({FListenFd, POLLIN, 0});
        std::vector<TClientId> finished;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FStopOrder)
                return;
            for (auto &[id, client] : FClients) {
                if (client.Closing && client.Out.empty()) {
                    finished.push_back(id);
                    continue;
                }
                short events = client.Closing ? 0 : POLLIN;
                if (!client.Out.empty())
                    events |= POLLOUT;
                fds.push_back({client.Fd, events, 0});
                ids.push_back(id);
            }
        }
        for (TClientId id : finished)
            DropClient(id);
        if (!finished.empty())
            continue;
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents) {
            char drain[256];
            while (::read(FWake[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents & POLLIN) {
            int fd;
            while ((fd = ::accept4(FListenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
                TClientId id;
                {
                    std::lock_guard<std::mutex> lock(FLock);
                    id = FNextId++;
                    FClients[id].Fd = fd;
                }
                if (OnAccept)
                    OnAccept(id);
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            TClientId id = ids[i - 2];
            short revents = fds[i].revents;
            if (!revents)
                continue;
            bool gone = false;
            if (revents & POLLOUT) {
                std::lock_guard<std::mutex> lock(FLock);
                auto it = FClients.find(id);
                if (it != FClients.end()) {
                    ssize_t sent = ::send(it->second.Fd, it->second.Out.data(), it->second.Out.size(), MSG_NOSIGNAL);
                    if (sent > 0)
                        it->second.Out.erase(0, static_cast<size_t>(sent));
                    else if (sent < 0 && errno != EAGAIN && errno != EINTR)
                        gone = true;
                }
            }
            if (!gone && (revents & (POLLIN | POLLHUP | POLLERR))) {
                ssize_t n = ::recv(fds[i].fd, buffer.data(), buffer.size(), 0);
                if (n > 0) {
                    if (OnRead)
                        OnRead(id, buffer.data(), static_cast<size_t>(n));
                } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                    gone = true;
                }
            }
            if (gone)
                DropClient(id);
        }
    }
}
