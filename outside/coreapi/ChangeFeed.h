// The delivery side of a core API connection: subscriptions with their callbacks, changes queued
// per subscription (coalesced per position), and the thread that calls the callbacks with change
// entries in the caller's layout. Alarm registrations and their events ride on the same thread.
#pragma once

#include "outside/coreapi/KorCoreApi.h"
#include "outside/coreapi/StoredTagValue.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

class TChangeFeed {
public:
    TChangeFeed();
    ~TChangeFeed();
    TChangeFeed(const TChangeFeed &) = delete;
    TChangeFeed &operator=(const TChangeFeed &) = delete;

    int32_t AddSubscription(TKvAsyncCallback callback, void *context, int32_t value, int32_t mode, size_t positions);
    // Once this returns the callback is not running and will not run again (except when called
    // from inside that callback, which then finishes normally).
    bool RemoveSubscription(int32_t id);
    void Post(int32_t subscription, int32_t position, const TStoredTagValue &value);

    int32_t AddAlarm(TKvAlarmCallback callback, void *context, void *context2);
    bool RemoveAlarm(int32_t id);
    void PostAlarm(int32_t tagId, double value);

    bool OnFeedThread() const { return std::this_thread::get_id() == FThread.get_id(); }

    // Change entries of the flat interface for the given positions and values.
    static void AppendEntry(std::vector<unsigned char> &block, int32_t mode, int32_t position, const TStoredTagValue &value);

private:
    struct TSubscription {
        TKvAsyncCallback Callback;
        void *Context;
        int32_t Value;
        int32_t Mode;
        std::vector<TStoredTagValue> Pending;
        std::vector<uint8_t> Dirty;
        std::vector<int32_t> Order;
        bool Queued = false;
    };
    struct TAlarmRegistration {
        TKvAlarmCallback Callback;
        void *Context;
        void *Context2;
    };

    void Run();
    void DeliverChanges(std::unique_lock<std::mutex> &lock, int32_t id);
    void DeliverAlarm(std::unique_lock<std::mutex> &lock, int32_t tagId, double value);
    void WaitNotBusy(std::unique_lock<std::mutex> &lock, int32_t subscription, int32_t alarm);

    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    bool FStop = false;
    int32_t FNextId = 1;
    std::unordered_map<int32_t, std::unique_ptr<TSubscription>> FSubscriptions;
    std::unordered_map<int32_t, TAlarmRegistration> FAlarms;
    std::deque<int32_t> FReady;
    std::deque<std::pair<int32_t, double>> FAlarmEvents;
    int32_t FBusySubscription = 0;
    int32_t FBusyAlarm = 0;
    std::thread FThread;
};
