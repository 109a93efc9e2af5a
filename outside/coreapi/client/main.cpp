// KvTagClient: a small command-line client of the core API (libKorCoreApi.so, embedded or
// through KvTagServer as the library chooses) to list, read, write and watch tags.
//   KvTagClient [--embedded] list | read NAME... | write NAME VALUE | watch [--seconds N] [--count N] NAME...
#include "outside/coreapi/KorCoreApi.h"

#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/UncaughtError.h"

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

const char *const UsageText =
    "usage: KvTagClient [--embedded] list | read NAME... | write NAME VALUE |\n"
    "       watch [--seconds N] [--count N] NAME...\n"
    "  Talks to the tag server on $KORVANE_TAGSERVER. Without it the tags live in a table of\n"
    "  this process only, which vanishes when it ends: writes are refused then unless\n"
    "  --embedded is given.\n";

int Usage(const std::string &problem) {
    std::fprintf(stderr, "KvTagClient: %s\n%s", problem.c_str(), UsageText);
    return 2;
}

// A whole number or decimal that is not negative; false for anything else.
bool TryNumber(const std::string &text, double &value) {
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && value >= 0;
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvTagClient");
    std::vector<std::string> args(argv + 1, argv + argc);
    bool embedded = false;
    for (const std::string &arg : args)
        if (arg == "--help" || arg == "-h") {
            std::fputs(UsageText, stdout);
            return 0;
        }
    if (!args.empty() && args[0] == "--embedded") {
        embedded = true;
        args.erase(args.begin());
    }
    if (args.empty())
        return Usage("no command");
    const std::string &command = args[0];
    double seconds = 10;
    int count = 0;
    std::vector<std::string> names;
    if (command == "list") {
        if (args.size() != 1)
            return Usage("list takes no arguments");
    } else if (command == "read") {
        if (args.size() < 2)
            return Usage("read needs tag names");
    } else if (command == "write") {
        if (args.size() != 3)
            return Usage("write needs a tag name and a value");
        const char *server = std::getenv("KORVANE_TAGSERVER");
        if ((!server || !*server) && !embedded) {
            std::fprintf(stderr, "KvTagClient: not written: KORVANE_TAGSERVER is not set, so the value would go "
                                 "into a table of this process only and vanish when it ends. Set "
                                 "KORVANE_TAGSERVER to the tag server's socket, or give --embedded to write "
                                 "anyway.\n");
            return 1;
        }
    } else if (command == "watch") {
        size_t i = 1;
        for (; i < args.size() && args[i].rfind("--", 0) == 0; i += 2) {
            double number = 0;
            if (args[i] != "--seconds" && args[i] != "--count")
                return Usage("unknown option " + args[i]);
            if (i + 1 >= args.size() || !TryNumber(args[i + 1], number) ||
                (args[i] == "--count" && number != static_cast<int>(number)))
                return Usage(args[i] + " needs a number");
            if (args[i] == "--seconds")
                seconds = number;
            else
                count = static_cast<int>(number);
        }
        if (i >= args.size())
            return Usage("watch needs tag names");
        names.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
    } else {
        return Usage("unknown command " + command);
    }
    if (!Api.Load())
        return 1;
    if (!Api.Connect()) {
        std::fprintf(stderr, "KvTagClient: ConnectNet failed\n");
        return 1;
    }
    int status = 0;
    if (command == "list")
        status = List();
    else if (command == "read")
        status = ReadTags({args.begin() + 1, args.end()});
    else if (command == "write")
        status = Write(args[1], args[2]);
    else
        status = Watch(seconds, count, names);
    Api.Disconnect();
    return status;
}
