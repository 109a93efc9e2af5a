// The process's table of numbered callbacks.
#include "platform/system/NumberedCallbacks.h"

#include <map>
#include <mutex>

namespace {

// Lock guards both the map and the counter.
struct TTable {
    std::mutex Lock;
    std::map<int32_t, TNumberedCallback> Callbacks;
    int32_t Next = 1;
};

TTable &Table() {
    static TTable table;
    return table;
}

} // namespace

int32_t RegisterNumberedCallback(TNumberedCallback callback) {
    TTable &t = Table();
    std::lock_guard lock(t.Lock);
    // Counting starts at 1, which leaves 0 free, and a number is not handed out again after its
    // callback is removed.
    const int32_t number = t.Next++;
    t.Callbacks[number] = std::move(callback);
    return number;
}

void UnregisterNumberedCallback(int32_t number) {
    TTable &t = Table();
    std::lock_guard lock(t.Lock);
    t.Callbacks.erase(number);
}

int32_t CallNumberedCallback(int32_t number, int32_t context) {
    TNumberedCallback callback;
    {
        TTable &t = Table();
        std::lock_guard lock(t.Lock);
        auto it = t.Callbacks.find(number);
        if (it == t.Callbacks.end())
            return 0;
        // The copy keeps the function alive while it runs, even if another thread or the callback
        // itself unregisters the number.
        callback = it->second;
    }
    // Outside the lock: the callback may register or call others.
    return callback ? callback(context) : 0;
}
