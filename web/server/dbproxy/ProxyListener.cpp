// The proxy's socket loop. A client whose reply waits in its send queue is not read from until
// the queue is out, so one slow reader cannot make the program hold unbounded replies; one that
// takes neither its reply nor sends anything for the idle time is closed.
#include "web/server/dbproxy/ProxyListener.h"

#include "web/server/dbproxy/StopWatch.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

TProxyListener::~TProxyListener() {
    for (size_t i = 0; i < Slots; ++i)
        FSlots[i].reset();
    if (FSocket >= 0)
        ::close(FSocket);
}

bool TProxyListener::Listen(const std::string &address, int port) {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    if (port < 0 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) {
        FLastError = "bad listen address " + address + ":" + std::to_string(port);
        return false;
    }
    FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FSocket < 0) {
        FLastError = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int on = 1;
    ::setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(FSocket, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0 || ::listen(FSocket, 5) != 0) {
        FLastError = "listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(FSocket);
        FSocket = -1;
        return false;
    }
    socklen_t length = sizeof where;
    ::getsockname(FSocket, reinterpret_cast<sockaddr *>(&where), &length);
    FPort = ntohs(where.sin_port);
    return true;
}

void TProxyListener::Drop(size_t slot) {
    FSlots[slot].reset();
}

size_t TProxyListener::SlotToEvict(int64_t now) const {
    size_t silent = Slots, idle = Slots;
    for (size_t i = 0; i < Slots; ++i) {
        const TProxyConnection &c = *FSlots[i];
        if (c.WantsWrite())
            continue;
        if (c.Silent() && (silent == Slots || c.Created() < FSlots[silent]->Created()))
            silent = i;
        if (now - c.LastActivity() >= EvictIdleMs &&
            (idle == Slots || c.LastActivity() < FSlots[idle]->LastActivity()))
            idle = i;
    }
    return silent < Slots ? silent : idle;
}

bool TProxyListener::AcceptClients() {
    for (;;) {
        if (!FDatabaseReady) {
            if (OnFirstClient && !OnFirstClient())
                return false;
            FDatabaseReady = true;
        }
        int client = ::accept4(FSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        }
        int64_t now = NowMs();
        size_t slot = 0;
        while (slot < Slots && FSlots[slot])
            ++slot;
        if (slot == Slots && (slot = SlotToEvict(now)) < Slots)
            Drop(slot);
        if (slot == Slots) {
            ::close(client);
            continue;
        }
        FSlots[slot] = std::make_unique<TProxyConnection>(client, now);
    }
}

int TProxyListener::Run(TStopWatch &watch) {
    if (FSocket < 0)
        return 1;
    std::vector<pollfd> entries;
    std::vector<size_t> owners;
    int64_t nextTick = NowMs() + TStopWatch::PeriodMs;
    for (;;) {
        int64_t now = NowMs();
        if (now >= nextTick) {
            if (watch.ShouldEnd())
                return 0;
            nextTick = now + TStopWatch::PeriodMs;
        }
        entries.assign(1, pollfd{FSocket, POLLIN, 0});
        owners.assign(1, Slots);
        for (size_t i = 0; i < Slots; ++i) {
            if (FSlots[i] && now - FSlots[i]->LastActivity() > FIdleMs)
                Drop(i);
            if (!FSlots[i])
                continue;
            short events = FSlots[i]->WantsWrite() ? POLLOUT : POLLIN;
            entries.push_back(pollfd{FSlots[i]->Socket(), events, 0});
            owners.push_back(i);
        }
        int n = ::poll(entries.data(), entries.size(), static_cast<int>(nextTick - now));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            FLastError = std::string("poll: ") + std::strerror(errno);
            return 1;
        }
        for (size_t e = 1; e < entries.size(); ++e) {
            TProxyConnection *connection = FSlots[owners[e]].get();
            short revents = entries[e].revents;
            if (revents == 0)
                continue;
            if (revents & POLLOUT)
                connection->WriteStep(NowMs());
            if (revents & (POLLIN | POLLHUP | POLLERR)) {
                if (!connection->WantsWrite() && !connection->ReadStep(NowMs(), OnRequest))
                    return 1;
                if (revents & (POLLHUP | POLLERR))
                    connection->WriteStep(NowMs());
            }
            if (connection->Closed())
                Drop(owners[e]);
        }
        if ((entries[0].revents & POLLIN) && !AcceptClients())
            return 1;
    }
}
