// Binding the viewer library by the path registered for its class, once per process.
#include "schedule/scheduler/link/BaViewerLibrary.h"

#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"
#include "schedule/scheduler/model/TimeEntry.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace scheduler {

namespace {

using TSetCalMode = void (*)(int32_t);
using TConnectHost = intptr_t (*)(const char *);
using TConnectHttp = intptr_t (*)(const char *);
using TShowScheDialog = int32_t (*)(void *, const char *, int32_t *, char **);
using TShowScheDialog2 = int32_t (*)(void *, intptr_t, const char *, const char *, const char *, int32_t *, char **);
using TShowCGroupDialog = int16_t (*)(void *, intptr_t, const char *, const char *, char **);
// The viewer's export: (unused word, connection or 0, title, point list, command).
using TDoOperation = int16_t (*)(int32_t, intptr_t, const char *, const char *, const char *);
using TFreeString = void (*)(char *);

// The process's single binding: the loaded library, its entry points and the connection handed to
// its dialogs. The wrappers test an entry point for null before they call it, so a library lacking
// one export can still serve the others.
struct TBaLibrary {
    TDynamicLibrary Library;
    bool Loaded = false;
    TSetCalMode SetCalMode = nullptr;
    TConnectHost ConnectHost = nullptr;
    TConnectHttp ConnectHttp = nullptr;
    TShowScheDialog ShowScheDialog = nullptr;
    TShowScheDialog2 ShowScheDialog2 = nullptr;
    TShowCGroupDialog ShowCGroupDialog = nullptr;
    TDoOperation DoOperation = nullptr;
    TFreeString FreeString = nullptr;
    // 0 means not connected yet; Connect() fills it on first need and the value is then kept for
    // later dialogs.
    intptr_t Connection = 0;
};

// A function-local static is built on the first call, so no start-up order between source files
// matters, and each caller shares the same binding.
TBaLibrary &Ba() {
    static TBaLibrary library;
    return library;
}

// Call only after LoadBaViewerLibrary() has succeeded, since the entry points used here are null
// until then. The configured web host picks the way in: none set uses ConnectHost, otherwise
// ConnectHttp. If that export is missing or the attempt gives 0, the result is 0 and the next call
// tries again.
intptr_t Connect() {
    TBaLibrary &ba = Ba();
    if (ba.Connection == 0) {
        if (BaWebHost().empty() && ba.ConnectHost)
            ba.Connection = ba.ConnectHost("");
        else if (!BaWebHost().empty() && ba.ConnectHttp)
            ba.Connection = ba.ConnectHttp(Utf8ToAnsi(BaWebHost()).c_str());
    }
    return ba.Connection;
}

// Takes a text the library returned and gives it back to it.
std::string TakeString(char *text) {
    // The copy is made before the text is freed; null gives an empty string and frees nothing.
    std::string value = text ? AnsiToUtf8(text) : std::string();
    if (text && Ba().FreeString)
        Ba().FreeString(text);
    return value;
}

} // namespace

// Success is remembered, failure is not: after a false, the next call reads the registry again, so
// a library registered later is picked up without a restart.
bool LoadBaViewerLibrary() {
    TBaLibrary &ba = Ba();
    if (ba.Loaded)
        return true;
    std::string path;
    try {
        TRegistry registry(THive::HKCR);
        // A missing key, a missing value and an empty path all end here, before anything is
        // loaded.
        if (!registry.OpenKeyReadOnly(std::string("\\CLSID\\") + BaViewerClassId + "\\InprocServer32") ||
            !registry.TryReadString("", path) || path.empty())
            return false;
    } catch (const ERegistryError &) {
        return false;
    }
    if (!ba.Library.Load(path))
        return false;
    ba.SetCalMode = ba.Library.Bind<TSetCalMode>("SetCalMode");
    ba.ConnectHost = ba.Library.Bind<TConnectHost>("ConnectHost");
    ba.ConnectHttp = ba.Library.Bind<TConnectHttp>("ConnectHttp");
    ba.ShowScheDialog = ba.Library.Bind<TShowScheDialog>("ShowScheDialog");
    ba.ShowScheDialog2 = ba.Library.Bind<TShowScheDialog2>("ShowScheDialog2");
    ba.ShowCGroupDialog = ba.Library.Bind<TShowCGroupDialog>("ShowCGroupDialog");
    ba.DoOperation = ba.Library.Bind<TDoOperation>("DoOperation");
    ba.FreeString = ba.Library.Bind<TFreeString>("FreeString");
    // Set last, so the early return above only ever reports a library whose entry points have been
    // looked up.
    ba.Loaded = true;
    return true;
}

// The time and command go in as the dialog's starting values and come back through the same two
// pointers. Both are worked on as copies and written back only for answer 1: with time 605 and
// command "ON;", an answer of 2 leaves exactly those.
int BaShowScheDialog(void *owner, const std::string &title, int &time, const std::string &points,
                     const std::string &groupTitle, std::string &command) {
    // ShowScheDialog is required even when ShowScheDialog2 is the one called below.
    if (!LoadBaViewerLibrary() || !Ba().ShowScheDialog)
        return 2;
    TBaLibrary &ba = Ba();
    // Set before every dialog, so a change of ComboTimeEntry() takes effect the next time one
    // opens.
    if (ba.SetCalMode)
        ba.SetCalMode(ComboTimeEntry() ? 1 : 0);
    std::string ansi = Utf8ToAnsi(command);
    // The library takes a char **, so it needs writable, null-terminated storage rather than the
    // string's own constant text.
    std::vector<char> buffer(ansi.begin(), ansi.end());
    buffer.push_back('\0');
    char *text = buffer.data();
    int32_t minutes = time;
    // ShowScheDialog2 is preferred because only it takes the connection, the group title and the
    // points; the fallback shows the dialog without them. The converted strings are temporaries
    // that live until the whole call has returned, so the pointers stay valid while the dialog is
    // open.
    int32_t result = ba.ShowScheDialog2 ? ba.ShowScheDialog2(owner, Connect(), Utf8ToAnsi(title).c_str(),
                                                             Utf8ToAnsi(groupTitle).c_str(), Utf8ToAnsi(points).c_str(),
                                                             &minutes, &text)
                                        : ba.ShowScheDialog(owner, Utf8ToAnsi(title).c_str(), &minutes, &text);
    if (result == 1) {
        time = minutes;
        // The pointer tells who owns the text. Unchanged, it is still our buffer and must not
        // reach FreeString; changed, it is the library's own text, which TakeString copies and
        // gives back.
        command = text == buffer.data() ? AnsiToUtf8(buffer.data()) : TakeString(text);
    }
    return result;
}

bool BaShowCGroupDialog(void *owner, const std::string &text1, std::string &result, const std::string &text2) {
    if (!LoadBaViewerLibrary() || !Ba().ShowCGroupDialog)
        return false;
    // Connect() relies on the entry points bound by the load check above. A connection of 0 is
    // still passed on, leaving the library to deal with it.
    intptr_t connection = Connect();
    char *text = nullptr;
    // A zero answer leaves result untouched, so the caller keeps its earlier choice.
    if (Ba().ShowCGroupDialog(owner, connection, Utf8ToAnsi(text1).c_str(), Utf8ToAnsi(text2).c_str(), &text) == 0)
        return false;
    result = TakeString(text);
    return true;
}

bool BaDoOperation(void *, const std::string &caption, const std::string &operation, const std::string &data) {
    if (!LoadBaViewerLibrary() || !Ba().DoOperation)
        return false;
    // No connection: the library reaches its default server itself; the owner has no place in the call.
    const std::string title = Utf8ToAnsi(caption), points = Utf8ToAnsi(data), command = Utf8ToAnsi(operation);
    // The library's order differs from this function's: title, points, command, so data goes
    // before operation. An empty caption is passed as null, not as an empty text. The library's
    // answer is not looked at, so true means the call was made, not that a server received it.
    Ba().DoOperation(0, 0, caption.empty() ? nullptr : title.c_str(), points.c_str(), command.c_str());
    return true;
}

} // namespace scheduler
