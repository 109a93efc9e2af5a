#include "web/viewer/camera/CameraWorkers.h"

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
