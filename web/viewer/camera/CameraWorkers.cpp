#include "web/viewer/camera/CameraWorkers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>

TCommandQueue::~TCommandQueue() {
    {
        std::lock_guard lock(FLock);
        FEnd = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TCommandQueue::Post(std::function<void()> job) {
    {
        std::lock_guard lock(FLock);
        FJobs.push_back(std::move(job));
        if (!FThread.joinable())
            FThread = std::thread(&TCommandQueue::Run, this);
    }
    FWake.notify_all();
}

void TCommandQueue::Drain() {
    std::unique_lock lock(FLock);
    FWake.wait(lock, [this] { return FJobs.empty() && !FBusy; });
}

void TCommandQueue::Run() {
    std::unique_lock lock(FLock);
    for (;;) {
        FWake.wait(lock, [this] { return FEnd || !FJobs.empty(); });
        if (FJobs.empty())
            return;
        std::function<void()> job = std::move(FJobs.front());
        FJobs.pop_front();
        FBusy = true;
        lock.unlock();
        job();
        lock.lock();
        FBusy = false;
        FWake.notify_all();
    }
}

int TBackOff::Failed() {
    FNextMs = FNextMs == 0 ? FirstMs : std::min(FNextMs * 2, LongestMs);
    return FNextMs;
}

bool TBackOff::Pause(int ms, const std::atomic<bool> &stop) {
    using namespace std::chrono;
    const auto end = steady_clock::now() + milliseconds(ms);
    while (!stop.load()) {
        const auto now = steady_clock::now();
        if (now >= end)
            return true;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(end - now, milliseconds(20)));
    }
    return false;
}

TSocket ConnectCamera(const in_addr &address, int port, const std::atomic<bool> &stop, int limitMs) {
    if (port <= 0 || port > 65535)
        return TSocket();
    TSocket s(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!s.Valid())
        return s;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr = address;
    if (::connect(s.Fd(), reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        if (errno != EINPROGRESS)
            return TSocket();
        pollfd p{s.Fd(), POLLOUT, 0};
        int waited = 0, rc = 0;
        while (!stop && waited < limitMs && (rc = ::poll(&p, 1, 50)) == 0)
            waited += 50;
        int error = 0;
        socklen_t size = sizeof error;
        if (rc <= 0 || ::getsockopt(s.Fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            errno = error ? error : ETIMEDOUT;
            return TSocket();
        }
    }
    ::fcntl(s.Fd(), F_SETFL, ::fcntl(s.Fd(), F_GETFL) & ~O_NONBLOCK);
    return s;
}
