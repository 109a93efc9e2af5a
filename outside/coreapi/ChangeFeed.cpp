// The delivery thread of a core API connection.
#include "outside/coreapi/ChangeFeed.h"

#include <algorithm>
#include <cstring>

namespace {

// Set in an entry's position to tell the reader that text follows instead of a number: position 5
// is written as 0x80000005.
constexpr uint32_t TextEntryBit = 0x80000000u;
constexpr int32_t LongTextMode = 6;
// Alarm events wait for the feed thread; a stuck callback must not grow them without end.
constexpr size_t MaxQueuedAlarms = 10000;

// Copies the raw bytes in host order without padding, so T must be trivially copyable and the
// reader must not expect aligned fields.
template <class T> void Append(std::vector<unsigned char> &block, const T &v) {
    size_t at = block.size();
    block.resize(at + sizeof v);
    std::memcpy(block.data() + at, &v, sizeof v);
}

} // namespace

// Run may start before the constructor returns, so the mutex, condition variables and queues it
// uses must be declared ahead of FThread.
TChangeFeed::TChangeFeed() : FThread([this] { Run(); }) {}

TChangeFeed::~TChangeFeed() {
    {
        std::lock_guard lock(FMutex);
        // Set under the mutex so the change cannot fall between the thread's check and its sleep,
        // which would lose the wake-up. What is still queued is dropped, not delivered.
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TChangeFeed::AppendEntry(std::vector<unsigned char> &block, int32_t mode, int32_t position,
                              const TStoredTagValue &value) {
    if (value.Type != TTagType::Text) {
        Append(block, position);
        Append(block, value.Number);
        return;
    }
    Append(block, static_cast<uint32_t>(position) | TextEntryBit);
    if (mode == LongTextMode) {
        size_t n = std::min(value.Text.size(), MaxTagText);
        // The length counts the closing zero: "abc" is written as 4, the three letters and a 0.
        // MaxTagText must stay below 32767 for this to fit.
        Append(block, static_cast<int16_t>(n + 1));
        block.insert(block.end(), value.Text.begin(), value.Text.begin() + static_cast<std::ptrdiff_t>(n));
        block.push_back(0);
    } else {
        // Short text is padded with zeros; text of 16 bytes or more fills the field and has no
        // terminator.
        unsigned char field[16] = {};
        std::memcpy(field, value.Text.data(), std::min(value.Text.size(), sizeof field));
        block.insert(block.end(), field, field + sizeof field);
    }
}

int32_t TChangeFeed::AddSubscription(TKvAsyncCallback callback, void *context, int32_t value, int32_t mode,
                                     size_t positions) {
    auto sub = std::make_unique<TSubscription>();
    sub->Callback = callback;
    sub->Context = context;
    sub->Value = value;
    sub->Mode = mode;
    sub->Pending.resize(positions);
    sub->Dirty.resize(positions);
    std::lock_guard lock(FMutex);
    // Subscriptions and alarms draw ids from one counter. It must not hand out 0, which means
    // "none" in the busy fields and in WaitNotBusy.
    int32_t id = FNextId++;
    FSubscriptions.emplace(id, std::move(sub));
    return id;
}

void TChangeFeed::WaitNotBusy(std::unique_lock<std::mutex> &lock, int32_t subscription, int32_t alarm) {
    // A callback may remove its own registration; waiting here would then wait for itself for
    // ever.
    if (OnFeedThread())
        return;
    FIdle.wait(lock, [&] {
        return (subscription == 0 || FBusySubscription != subscription) && (alarm == 0 || FBusyAlarm != alarm);
    });
}

bool TChangeFeed::RemoveSubscription(int32_t id) {
    std::unique_lock lock(FMutex);
    // Erased before the wait, so no new delivery can begin. After the return the callback is no
    // longer running and its context can be freed, unless the call came from a callback itself.
    // The caller must not hold a lock the callback needs.
    bool removed = FSubscriptions.erase(id) > 0;
    WaitNotBusy(lock, id, 0);
    return removed;
}

void TChangeFeed::Post(int32_t subscription, int32_t position, const TStoredTagValue &value) {
    std::lock_guard lock(FMutex);
    auto it = FSubscriptions.find(subscription);
    if (it == FSubscriptions.end() || position < 0 || static_cast<size_t>(position) >= it->second->Pending.size())
        return;
    TSubscription &sub = *it->second;
    size_t p = static_cast<size_t>(position);
    // Only the newest value per position is kept. Posting 1.0 to position 2, 3.0 to 5 and 4.0 to 2
    // delivers 2 with 4.0, then 5 with 3.0.
    sub.Pending[p] = value;
    if (!sub.Dirty[p]) {
        sub.Dirty[p] = 1;
        sub.Order.push_back(position);
    }
    if (!sub.Queued) {
        sub.Queued = true;
        // The thread drains everything before it sleeps: only the first posting needs to wake it.
        bool idle = FReady.empty() && FAlarmEvents.empty();
        FReady.push_back(subscription);
        if (idle)
            FWake.notify_one();
    }
}

int32_t TChangeFeed::AddAlarm(TKvAlarmCallback callback, void *context, void *context2) {
    std::lock_guard lock(FMutex);
    int32_t id = FNextId++;
    FAlarms.emplace(id, TAlarmRegistration{callback, context, context2});
    return id;
}

bool TChangeFeed::RemoveAlarm(int32_t id) {
    std::unique_lock lock(FMutex);
    bool removed = FAlarms.erase(id) > 0;
    WaitNotBusy(lock, 0, id);
    return removed;
}

void TChangeFeed::PostAlarm(int32_t tagId, double value) {
    std::lock_guard lock(FMutex);
    // With nobody registered the event is discarded, so an alarm added later does not see it.
    if (FAlarms.empty())
        return;
    // When full, the oldest event makes room for the new one. Unlike tag values, alarm events are
    // not merged.
    if (FAlarmEvents.size() >= MaxQueuedAlarms)
        FAlarmEvents.pop_front();
    bool idle = FReady.empty() && FAlarmEvents.empty();
    FAlarmEvents.emplace_back(tagId, value);
    if (idle)
        FWake.notify_one();
}

void TChangeFeed::DeliverChanges(std::unique_lock<std::mutex> &lock, int32_t id) {
    auto it = FSubscriptions.find(id);
    // The id stays in FReady when a subscription is removed, so it may be gone by now.
    if (it == FSubscriptions.end())
        return;
    TSubscription &sub = *it->second;
    // Cleared before the callback runs, so a Post made meanwhile queues the subscription again for
    // another round.
    sub.Queued = false;
    std::vector<unsigned char> block;
    block.reserve(sub.Order.size() * 12);
    for (int32_t position : sub.Order) {
        AppendEntry(block, sub.Mode, position, sub.Pending[static_cast<size_t>(position)]);
        sub.Dirty[static_cast<size_t>(position)] = 0;
    }
    int32_t count = static_cast<int32_t>(sub.Order.size());
    sub.Order.clear();
    if (count == 0 || !sub.Callback)
        return;
    // Copied because the subscription may be erased once the mutex is released; sub must not be
    // touched after that.
    TKvAsyncCallback callback = sub.Callback;
    void *context = sub.Context;
    int32_t value = sub.Value;
    // Set before unlocking, so a remover that gets the mutex during the callback sees it and
    // waits.
    FBusySubscription = id;
    lock.unlock();
    callback(context, value, count, block.data());
    lock.lock();
    FBusySubscription = 0;
    FIdle.notify_all();
}

void TChangeFeed::DeliverAlarm(std::unique_lock<std::mutex> &lock, int32_t tagId, double value) {
    // Works from a list of ids because FAlarms may change while a callback runs. Each id is looked
    // up again, so an alarm removed meanwhile is skipped, and one added meanwhile misses this
    // event.
    std::vector<int32_t> ids;
    for (auto &[id, reg] : FAlarms)
        ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (int32_t id : ids) {
        auto it = FAlarms.find(id);
        if (it == FAlarms.end() || !it->second.Callback)
            continue;
        TAlarmRegistration reg = it->second;
        FBusyAlarm = id;
        lock.unlock();
        reg.Callback(reg.Context, reg.Context2, tagId, value);
        lock.lock();
        FBusyAlarm = 0;
        FIdle.notify_all();
    }
}

void TChangeFeed::Run() {
    std::unique_lock lock(FMutex);
    while (true) {
        FWake.wait(lock, [this] { return FStop || !FReady.empty() || !FAlarmEvents.empty(); });
        if (FStop)
            return;
        // Each round takes one alarm event and one subscription, so a flood of either does not
        // starve the other.
        if (!FAlarmEvents.empty()) {
            auto [tagId, value] = FAlarmEvents.front();
            FAlarmEvents.pop_front();
            DeliverAlarm(lock, tagId, value);
        }
        if (!FReady.empty()) {
            int32_t id = FReady.front();
            FReady.pop_front();
            DeliverChanges(lock, id);
        }
    }
}
