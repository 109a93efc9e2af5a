// KvTagClient: a small command-line client of the core API (libKorCoreApi.so, embedded or
// through KvTagServer as the library chooses) to list, read, write and watch tags.
//   KvTagClient list | read NAME... | write NAME VALUE | watch [--seconds N] [--count N] NAME...
#include "outside/coreapi/KorCoreApi.h"

#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct TApi {
    // Kept loaded to the end, as the suite's binding keeps it: the library's threads and its Qt
    // state must not outlive their code.
    TDynamicLibrary &Library = *new TDynamicLibrary;
    decltype(&ConnectNet) Connect = nullptr;
    decltype(&DisconnectNet) Disconnect = nullptr;
    decltype(&KvGetTagIDS2) GetIds = nullptr;
    decltype(&KvRead) Read = nullptr;
    decltype(&KvWrite_LS) WriteLS = nullptr;
    decltype(&KvAsyncSelect) Select = nullptr;
    decltype(&KvRemoveAsync) Remove = nullptr;
    decltype(&GetTagCount) Count = nullptr;
    decltype(&GetTagName) Name = nullptr;

    bool Load() {
        if (!Library.Load("KorCoreApi.DLL")) {
            std::fprintf(stderr, "KvTagClient: %s\n", Library.LastError().c_str());
            return false;
        }
        Connect = Library.Bind<decltype(Connect)>("ConnectNet");
        Disconnect = Library.Bind<decltype(Disconnect)>("DisconnectNet");
        GetIds = Library.Bind<decltype(GetIds)>("KvGetTagIDS2");
        Read = Library.Bind<decltype(Read)>("KvRead");
        WriteLS = Library.Bind<decltype(WriteLS)>("KvWrite_LS");
        Select = Library.Bind<decltype(Select)>("KvAsyncSelect");
        Remove = Library.Bind<decltype(Remove)>("KvRemoveAsync");
        Count = Library.Bind<decltype(Count)>("GetTagCount");
        Name = Library.Bind<decltype(Name)>("GetTagName");
        return Connect && Disconnect && GetIds && Read && WriteLS && Select && Remove && Count && Name;
    }
};

TApi Api;
std::vector<std::string> WatchNames;
std::mutex WatchMutex;
std::condition_variable WatchSeen;
int WatchDeliveries = 0;

std::vector<int32_t> Ids(const std::vector<std::string> &names) {
    std::vector<char> slots(names.size() * 256, 0);
    for (size_t i = 0; i < names.size(); ++i)
        std::strncpy(&slots[i * 256], Utf8ToAnsi(names[i]).c_str(), 255);
    std::vector<int32_t> ids(names.size(), -1);
    Api.GetIds(static_cast<int32_t>(names.size()), slots.data(), 256, 0, ids.data(), 4, 0, -1, -1);
    return ids;
}

std::string Format(const TCoreTagValue &record) {
    char text[64];
    if (record.type == 4) {
        std::snprintf(text, sizeof text, "%u", record.value[0]);
        return text;
    }
    if (record.type == 5)
        return AnsiToUtf8(std::string(reinterpret_cast<const char *>(record.value),
                                      strnlen(reinterpret_cast<const char *>(record.value), 16)));
    double number;
    std::memcpy(&number, record.value, sizeof number);
    std::snprintf(text, sizeof text, "%.6g", number);
    return text;
}

int ReadTags(const std::vector<std::string> &names) {
    std::vector<int32_t> ids = Ids(names);
    std::vector<TCoreTagValue> records(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        records[i].id = ids[i];
    Api.Read(0, "", static_cast<int32_t>(records.size()), records.data());
    int status = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (ids[i] < 0) {
            std::printf("%s: unknown tag\n", names[i].c_str());
            status = 1;
        } else {
            std::printf("%s = %s\n", names[i].c_str(), Format(records[i]).c_str());
        }
    }
    return status;
}

int List() {
    std::vector<std::string> names;
    char buffer[256];
    for (int32_t i = 0; i < Api.Count(); ++i)
        if (Api.Name(i, buffer, sizeof buffer) >= 0)
            names.push_back(AnsiToUtf8(buffer));
    return ReadTags(names);
}

int Write(const std::string &name, const std::string &value) {
    std::vector<int32_t> ids = Ids({name});
    if (ids[0] < 0) {
        std::fprintf(stderr, "KvTagClient: unknown tag %s\n", name.c_str());
        return 1;
    }
    TCoreTagValue probe{};
    probe.id = ids[0];
    Api.Read(0, "", 1, &probe);
    std::vector<unsigned char> block;
    if (probe.type == 5) {
        std::string ansi = Utf8ToAnsi(value);
        int16_t n = static_cast<int16_t>(ansi.size() + 1);
        block.resize(2 + ansi.size() + 1);
        std::memcpy(block.data(), &n, 2);
        std::memcpy(block.data() + 2, ansi.c_str(), ansi.size() + 1);
    } else {
        char *end = nullptr;
        double number = std::strtod(value.c_str(), &end);
        if (value.empty() || *end) {
            std::fprintf(stderr, "KvTagClient: %s is not a number\n", value.c_str());
            return 1;
        }
        block.resize(8);
        std::memcpy(block.data(), &number, 8);
    }
    if (Api.WriteLS(0, "", 0, 1, static_cast<int32_t>(block.size()), ids.data(), block.data()) != 0) {
        std::fprintf(stderr, "KvTagClient: %s refused %s\n", name.c_str(), value.c_str());
        return 1;
    }
    return 0;
}

void OnChange(void *, int32_t, int32_t count, const void *entries) {
    const unsigned char *p = static_cast<const unsigned char *>(entries);
    std::lock_guard lock(WatchMutex);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t index;
        std::memcpy(&index, p, 4);
        const std::string &name = WatchNames[index & 0x7FFFFFFF];
        if (index & 0x80000000u) {
            std::string text(reinterpret_cast<const char *>(p + 4), strnlen(reinterpret_cast<const char *>(p + 4), 16));
            std::printf("%s = %s\n", name.c_str(), AnsiToUtf8(text).c_str());
            p += 20;
        } else {
            double value;
            std::memcpy(&value, p + 4, 8);
            std::printf("%s = %.6g\n", name.c_str(), value);
            p += 12;
        }
    }
    std::fflush(stdout);
    ++WatchDeliveries;
    WatchSeen.notify_all();
}

int Watch(double seconds, int count, const std::vector<std::string> &names) {
    WatchNames = names;
    std::vector<int32_t> ids = Ids(names);
    int32_t sub = Api.Select(0, "", 4, OnChange, nullptr, 0, static_cast<int32_t>(ids.size()), ids.data());
    if (sub <= 0) {
        std::fprintf(stderr, "KvTagClient: none of the tags is known\n");
        return 1;
    }
    {
        std::unique_lock lock(WatchMutex);
        WatchSeen.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return count > 0 && WatchDeliveries >= count; });
    }
    Api.Remove(sub);
    return 0;
}

int Usage() {
    std::fprintf(stderr, "usage: KvTagClient list | read NAME... | write NAME VALUE |\n"
                         "       watch [--seconds N] [--count N] NAME...\n");
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage();
    if (!Api.Load())
        return 1;
    if (!Api.Connect()) {
        std::fprintf(stderr, "KvTagClient: ConnectNet failed\n");
        return 1;
    }
    int status = 2;
    const std::string &command = args[0];
    if (command == "list" && args.size() == 1) {
        status = List();
    } else if (command == "read" && args.size() > 1) {
        status = ReadTags({args.begin() + 1, args.end()});
    } else if (command == "write" && args.size() == 3) {
        status = Write(args[1], args[2]);
    } else if (command == "watch") {
        double seconds = 10;
        int count = 0;
        size_t i = 1;
        for (; i + 1 < args.size() && args[i].rfind("--", 0) == 0; i += 2) {
            if (args[i] == "--seconds")
                seconds = std::atof(args[i + 1].c_str());
            else if (args[i] == "--count")
                count = std::atoi(args[i + 1].c_str());
            else
                break;
        }
        status = i < args.size() ? Watch(seconds, count, {args.begin() + static_cast<std::ptrdiff_t>(i), args.end()})
                                 : Usage();
    } else {
        Usage();
    }
    Api.Disconnect();
    return status;
}
