// What the camera views run beside the window thread: the commands of one camera sent in
// order on a thread of their own, and the growing pause between reconnects.
#pragma once

#include "platform/net/Socket.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs posted jobs one after another on its own thread; the destructor finishes what is
// queued (each job is bounded by its own time limits) and joins.
class TCommandQueue {
public:
    TCommandQueue() = default;
    TCommandQueue(const TCommandQueue &) = delete;
    TCommandQueue &operator=(const TCommandQueue &) = delete;
    ~TCommandQueue();
    void Post(std::function<void()> job);
    // Waits until every job posted so far has run.
    void Drain();

private:
    void Run();

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FJobs;
    bool FBusy = false;
    bool FEnd = false;
    std::thread FThread;
};

// Pauses between connection attempts: 100 ms after the first failure, doubling up to 2 s,
// back to none once a connection delivered a picture.
class TBackOff {
public:
    static constexpr int FirstMs = 100;
    static constexpr int LongestMs = 2000;
    void Succeeded() { FNextMs = 0; }
    // The pause before the next attempt.
    int Failed();
    // Sleeps ms in short steps; false when stop was set meanwhile.
    static bool Pause(int ms, const std::atomic<bool> &stop);

private:
    int FNextMs = 0;
};

// A connect that gives up after limitMs or as soon as stop is set, so that stopping a view never
// waits on a camera that does not answer; an invalid socket then.
inline constexpr int CameraConnectLimitMs = 3000;
TSocket ConnectCamera(const in_addr &address, int port, const std::atomic<bool> &stop,
                      int limitMs = CameraConnectLimitMs);
