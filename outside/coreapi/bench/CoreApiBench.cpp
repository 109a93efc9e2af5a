// Speed of the core API stand-in, embedded and through KvTagServer in one run: one KvRead of
// 192 tags, the rate of change entries reaching 16 subscribers, and the median latency of one
// write to one subscriber. Prints each figure and the ratio of the shared mode to the embedded.
#include "../tests/ChildProcess.h"
#include "outside/coreapi/KorCoreApi.h"

#include "platform/system/DynamicLibrary.h"
#include "testing/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

struct TApi {
    TDynamicLibrary &Library = *new TDynamicLibrary; // kept loaded to the end
    decltype(&ConnectNet) Connect;
    decltype(&DisconnectNet) Disconnect;
    decltype(&KvRead) Read;
    decltype(&KvWrite) Write;
    decltype(&KvAsyncSelect) Select;
    decltype(&KvRemoveAsync) Remove;
    bool Load() {
        setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 0);
        if (!Library.Load("KorCoreApi.DLL"))
            return false;
        Connect = Library.Bind<decltype(Connect)>("ConnectNet");
        Disconnect = Library.Bind<decltype(Disconnect)>("DisconnectNet");
        Read = Library.Bind<decltype(Read)>("KvRead");
        Write = Library.Bind<decltype(Write)>("KvWrite");
        Select = Library.Bind<decltype(Select)>("KvAsyncSelect");
        Remove = Library.Bind<decltype(Remove)>("KvRemoveAsync");
        return Connect && Read && Write && Select && Remove;
    }
} Api;

struct TSubscriber {
    std::mutex Mutex;
    std::condition_variable Seen;
    long Entries = 0;
    std::vector<double> Values = std::vector<double>(192, -1); // by position
    TClock::time_point At;
    static void Callback(void *context, int32_t, int32_t count, const void *entries) {
        auto now = TClock::now();
        auto *s = static_cast<TSubscriber *>(context);
        const unsigned char *p = static_cast<const unsigned char *>(entries);
        std::lock_guard lock(s->Mutex);
        for (int32_t i = 0; i < count; ++i, p += 12) {
            int32_t position;
            std::memcpy(&position, p, 4);
            std::memcpy(&s->Values[static_cast<size_t>(position)], p + 4, 8);
        }
        s->Entries += count;
        s->At = now;
        s->Seen.notify_all();
    }
    void WaitFor(size_t position, double value) {
        std::unique_lock lock(Mutex);
        Seen.wait(lock, [&] { return Values[position] == value; });
    }
};

struct TFigures {
    double ReadMicros; // one KvRead of 192 tags
    double EntriesPerSecond;
    double WritesPerSecond;
    double LatencyMicros; // median, one write to one subscriber
};

double ReadOf192() {
    std::vector<TCoreTagValue> records(192);
    for (int i = 0; i < 192; ++i)
        records[static_cast<size_t>(i)].id = i + 1;
    int rounds = 2000;
    for (int i = 0; i < 100; ++i)
        Api.Read(0, "", 192, records.data());
    auto start = TClock::now();
    for (int i = 0; i < rounds; ++i)
        Api.Read(0, "", 192, records.data());
    return std::chrono::duration<double, std::micro>(TClock::now() - start).count() / rounds;
}

// 16 subscriptions of all 192 tags; the writer changes the tags one after the other.
void DeliveryTo16(double &entriesPerSecond, double &writesPerSecond) {
    std::vector<TSubscriber> subs(16);
    std::vector<int32_t> ids(192);
    for (int i = 0; i < 192; ++i)
        ids[static_cast<size_t>(i)] = i + 1;
    std::vector<int32_t> handles;
    for (TSubscriber &s : subs)
        handles.push_back(Api.Select(0, "", 4, TSubscriber::Callback, &s, 0, 192, ids.data()));
    for (TSubscriber &s : subs)
        s.WaitFor(191, 0); // the initial values
    for (TSubscriber &s : subs) {
        std::lock_guard lock(s.Mutex);
        s.Entries = 0;
    }
    int writes = 20000;
    auto start = TClock::now();
    for (int i = 1; i <= writes; ++i) {
        int32_t id = ids[static_cast<size_t>(i % 192)];
        double v = i;
        Api.Write(0, "", 0, 1, 8, &id, &v);
    }
    // The last write goes to the tag at position writes % 192.
    for (TSubscriber &s : subs)
        s.WaitFor(static_cast<size_t>(writes % 192), static_cast<double>(writes));
    double seconds = std::chrono::duration<double>(TClock::now() - start).count();
    long entries = 0;
    for (TSubscriber &s : subs)
        entries += s.Entries;
    entriesPerSecond = static_cast<double>(entries) / seconds;
    writesPerSecond = writes / seconds;
    for (int32_t h : handles)
        Api.Remove(h);
}

double MedianLatency() {
    TSubscriber s;
    int32_t id = 1;
    int32_t h = Api.Select(0, "", 4, TSubscriber::Callback, &s, 0, 1, &id);
    {
        std::unique_lock lock(s.Mutex);
        s.Seen.wait(lock, [&] { return s.Values[0] != -1; }); // the initial value
    }
    std::vector<double> micros;
    for (int i = 1; i <= 3000; ++i) {
        double v = 1e6 + i;
        auto start = TClock::now();
        Api.Write(0, "", 0, 1, 8, &id, &v);
        s.WaitFor(0, v);
        micros.push_back(std::chrono::duration<double, std::micro>(s.At - start).count());
    }
    Api.Remove(h);
    std::nth_element(micros.begin(), micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2), micros.end());
    return micros[micros.size() / 2];
}

TFigures Measure() {
    TFigures f{};
    f.ReadMicros = ReadOf192();
    DeliveryTo16(f.EntriesPerSecond, f.WritesPerSecond);
    f.LatencyMicros = MedianLatency();
    return f;
}

} // namespace

int main() {
    if (!Api.Load()) {
        std::fprintf(stderr, "cannot load libKorCoreApi.so: %s\n", Api.Library.LastError().c_str());
        return 1;
    }
    TTempFolder folder;
    std::string tags = "name,type,value\n";
    for (int i = 1; i <= 192; ++i)
        tags += "Tag" + std::to_string(i) + ",double,0\n";
    folder.Write("tags.csv", tags);
    setenv("KORVANE_TAGFILE", folder.File("tags.csv").c_str(), 1);

    unsetenv("KORVANE_TAGSERVER");
    if (!Api.Connect())
        return 1;
    TFigures embedded = Measure();
    Api.Disconnect();

    std::string socket = folder.File("bench.sock");
    TChildProcess server(
        {std::string(KV_BIN_DIR) + "/KvTagServer", "--socket", socket, "--tags", folder.File("tags.csv")}, "",
        folder.File("server.out"));
    if (!WaitForSocket(socket))
        return 1;
    setenv("KORVANE_TAGSERVER", socket.c_str(), 1);
    if (!Api.Connect())
        return 1;
    TFigures shared = Measure();
    Api.Disconnect();

    std::printf("%-44s %14s %14s %8s\n", "", "embedded", "KvTagServer", "ratio");
    std::printf("%-44s %14.2f %14.2f %8.2f\n", "KvRead of 192 tags (us per call)", embedded.ReadMicros,
                shared.ReadMicros, shared.ReadMicros / embedded.ReadMicros);
    std::printf("%-44s %14.0f %14.0f %8.2f\n", "change entries to 16 subscribers (per s)", embedded.EntriesPerSecond,
                shared.EntriesPerSecond, shared.EntriesPerSecond / embedded.EntriesPerSecond);
    std::printf("%-44s %14.0f %14.0f %8.2f\n", "  with KvWrite calls (per s)", embedded.WritesPerSecond,
                shared.WritesPerSecond, shared.WritesPerSecond / embedded.WritesPerSecond);
    std::printf("%-44s %14.1f %14.1f %8.2f\n", "one write to one subscriber, median (us)", embedded.LatencyMicros,
                shared.LatencyMicros, shared.LatencyMicros / embedded.LatencyMicros);
    return 0;
}
