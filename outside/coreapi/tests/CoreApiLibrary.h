// Test support: libKorCoreApi.so loaded by name as the suite loads it, its exports bound, and a
// collector of change entries for subscription callbacks.
#pragma once

#include "outside/coreapi/KorCoreApi.h"

#include "platform/system/DynamicLibrary.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TCoreApi {
#define KV_ENTRY(name) decltype(&::name) name = nullptr;
    KV_ENTRY(ConnectNet)
    KV_ENTRY(DisconnectNet)
    KV_ENTRY(TagSel2)
    KV_ENTRY(TagSelect)
    KV_ENTRY(ExpBuilder)
    KV_ENTRY(KvGetTagIDS2)
    KV_ENTRY(KvGetTagIDS)
    KV_ENTRY(KvRead)
    KV_ENTRY(KvRead_LS)
    KV_ENTRY(KvWrite)
    KV_ENTRY(KvWrite_LS)
    KV_ENTRY(KvAsyncSelect)
    KV_ENTRY(KvRemoveAsync)
    KV_ENTRY(KvRegisterAlarm)
    KV_ENTRY(KvRemoveAlarm)
    KV_ENTRY(KvRaiseAlarm)
    KV_ENTRY(KvRegisterTrendData)
    KV_ENTRY(GetTagCount)
    KV_ENTRY(GetTagName)
    KV_ENTRY(KvPszToPStr)
    KV_ENTRY(KvPstrToPsz)
    KV_ENTRY(KvFreePStr)
    KV_ENTRY(KvFreeData)
#undef KV_ENTRY

    // Loaded once per test process; stays loaded like the suite's binding keeps it.
    static TCoreApi &Get() {
        static TCoreApi api;
        return api;
    }
    bool Complete() const {
        return Loaded && ConnectNet && KvFreeData && KvGetTagIDS;
    }

    // Id of one name through the 256-byte slots and 4-byte ids of the callers.
    int32_t Id(const std::string &name) const {
        char slot[256] = {};
        std::strncpy(slot, name.c_str(), 255);
        int32_t id = 0;
        KvGetTagIDS2(1, slot, 256, 0, &id, 4, 0, -1, -1);
        return id;
    }
    double ReadNumber(int32_t id) const {
        TCoreTagValue r{};
        r.id = id;
        KvRead(0, "", 1, &r);
        if (r.type == 4)
            return r.value[0];
        double v;
        std::memcpy(&v, r.value, 8);
        return v;
    }
    bool WriteNumber(int32_t id, double value) const {
        return KvWrite(0, "", 0, 1, 8, &id, &value) == 0;
    }

private:
    TCoreApi() {
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 0);
        Loaded = FLibrary.Load("KorCoreApi.DLL");
#define KV_BIND(name) name = FLibrary.Bind<decltype(name)>(#name);
        KV_BIND(ConnectNet)
        KV_BIND(DisconnectNet)
        KV_BIND(TagSel2)
        KV_BIND(TagSelect)
        KV_BIND(ExpBuilder)
        KV_BIND(KvGetTagIDS2)
        KV_BIND(KvGetTagIDS)
        KV_BIND(KvRead)
        KV_BIND(KvRead_LS)
        KV_BIND(KvWrite)
        KV_BIND(KvWrite_LS)
        KV_BIND(KvAsyncSelect)
        KV_BIND(KvRemoveAsync)
        KV_BIND(KvRegisterAlarm)
        KV_BIND(KvRemoveAlarm)
        KV_BIND(KvRaiseAlarm)
        KV_BIND(KvRegisterTrendData)
        KV_BIND(GetTagCount)
        KV_BIND(GetTagName)
        KV_BIND(KvPszToPStr)
        KV_BIND(KvPstrToPsz)
        KV_BIND(KvFreePStr)
        KV_BIND(KvFreeData)
#undef KV_BIND
    }
    TDynamicLibrary &FLibrary = *new TDynamicLibrary; // kept loaded to the end, as the binding does
    bool Loaded = false;
};

// One change entry as a callback received it.
struct TEntry {
    int32_t Index;
    bool Text;
    double Number;
    std::string Chars; // text bytes without trailing NULs
    size_t Size;       // bytes of the entry
};

class TCollector {
public:
    explicit TCollector(int32_t mode = 4) : FMode(mode) {}

    static void Callback(void *context, int32_t value, int32_t count, const void *entries) {
        static_cast<TCollector *>(context)->Take(value, count, static_cast<const unsigned char *>(entries));
    }

    // Waits until pred(entries) holds.
    template <class P> bool WaitFor(P pred, int timeoutMs = 5000) {
        std::unique_lock lock(FMutex);
        return FSeen.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(FEntries); });
    }
    std::vector<TEntry> Entries() {
        std::lock_guard lock(FMutex);
        return FEntries;
    }
    std::vector<std::thread::id> Threads() {
        std::lock_guard lock(FMutex);
        return FThreads;
    }
    std::vector<int32_t> Values() {
        std::lock_guard lock(FMutex);
        return FValues;
    }
    int Calls() {
        std::lock_guard lock(FMutex);
        return static_cast<int>(FThreads.size());
    }
    std::function<void(TCollector &)> OnDelivery; // runs inside the callback, unlocked

private:
    void Take(int32_t value, int32_t count, const unsigned char *p) {
        {
            std::lock_guard lock(FMutex);
            for (int32_t i = 0; i < count; ++i) {
                uint32_t word;
                std::memcpy(&word, p, 4);
                TEntry e{static_cast<int32_t>(word & 0x7FFFFFFF), (word & 0x80000000u) != 0, 0, {}, 0};
                if (!e.Text) {
                    std::memcpy(&e.Number, p + 4, 8);
                    e.Size = 12;
                } else if (FMode == 6) {
                    int16_t n;
                    std::memcpy(&n, p + 4, 2);
                    e.Chars.assign(reinterpret_cast<const char *>(p + 6),
                                   strnlen(reinterpret_cast<const char *>(p + 6), n));
                    e.Size = 6 + static_cast<size_t>(n);
                } else {
                    e.Chars.assign(reinterpret_cast<const char *>(p + 4),
                                   strnlen(reinterpret_cast<const char *>(p + 4), 16));
                    e.Size = 20;
                }
                p += e.Size;
                FEntries.push_back(e);
            }
            FThreads.push_back(std::this_thread::get_id());
            FValues.push_back(value);
        }
        if (OnDelivery)
            OnDelivery(*this);
        FSeen.notify_all();
    }

    int32_t FMode;
    std::mutex FMutex;
    std::condition_variable FSeen;
    std::vector<TEntry> FEntries;
    std::vector<std::thread::id> FThreads;
    std::vector<int32_t> FValues;
};

inline bool HasNumber(const std::vector<TEntry> &entries, int32_t index, double number) {
    for (const TEntry &e : entries)
        if (!e.Text && e.Index == index && e.Number == number)
            return true;
    return false;
}
