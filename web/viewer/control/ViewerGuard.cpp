#include "web/viewer/control/ViewerGuard.h"

#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "platform/system/DynamicLibrary.h"

#include <filesystem>

namespace {

constexpr size_t NameBytes = 256;
constexpr size_t LogTextBytes = 1023;


TDynamicLibrary &Library() {
    static TDynamicLibrary library;
    return library;
}

} // namespace

TViewerGuard &TViewerGuard::Process() {
    static TViewerGuard guard;
    return guard;
}

bool TViewerGuard::Load() {
    if (FFailed)
        return false;
    if (FTried)
        return FCheckUser != nullptr;
    FTried = true;
    TDynamicLibrary &library = Library();
    if (!library.Load("KvGuard.dll")) {
        // Beside the server program named in the settings.
        std::string exe;
        try {
            TRegistry reg(THive::HKLM);
            if (reg.OpenKeyReadOnly("SOFTWARE\\Ryx\\Korvane\\Server"))
                reg.TryReadString("ExeFile", exe);
        } catch (const ERegistryError &) {
        }
        if (exe.empty() || !library.Load((std::filesystem::path(exe).parent_path() / "KvGuard.dll").string())) {
            FFailed = true;
            return false;
        }
    }
    FInit = library.Bind<TInit>("KvSecInitServer");
    FCheckUser = library.Bind<TCheckUser>("KvSecCheckUser");
    FUserName = library.Bind<TUserName>("KvSecUserName");
    FSaveLog = library.Bind<TSaveLog>("KvSecSaveLog");
    FClose = library.Bind<TClose>("KvSecClose");
    FFailed = FCheckUser == nullptr;
    return !FFailed;
}

intptr_t TViewerGuard::InitSession() {
    return Load() && FInit ? FInit(nullptr, 0) : 0;
}

int32_t TViewerGuard::CheckUser(void *window, intptr_t *session, const TUserCheck &check, std::string &user,
                                std::string &comment) {
    user.clear();
    comment.clear();
    if (!Load())
        return 0;
    char userOut[NameBytes] = {};
    char commentOut[NameBytes] = {};
    const int32_t result =
        FCheckUser(window, session, check.Level, check.Number1, check.Number3, static_cast<uint8_t>(check.CheckFlag),
                   AnsiText(check.Name, NameBytes - 1).c_str(), check.Number2, check.Number4,
                   AnsiText(check.Text1, NameBytes - 1).c_str(), AnsiText(check.Text2, NameBytes - 1).c_str(),
                   AnsiText(check.Text3, NameBytes - 1).c_str(), userOut, commentOut);
    if (result != 0) {
        userOut[NameBytes - 1] = commentOut[NameBytes - 1] = '\0';
        user = AnsiToUtf8(userOut);
        comment = AnsiToUtf8(commentOut);
    }
    return result;
}

std::string TViewerGuard::UserName(intptr_t *session) {
    if (!Load() || !FUserName)
        return std::string();
    char out[NameBytes] = {};
    FUserName(session, out);
    out[NameBytes - 1] = '\0';
    return AnsiToUtf8(out);
}

void TViewerGuard::SaveLog(intptr_t *session, int32_t kind, const std::string &text1, int32_t number,
                           const std::string (&texts)[8]) {
    if (!Load() || !FSaveLog)
        return;
    std::string a[8];
    for (int i = 0; i < 8; ++i)
        a[i] = AnsiText(texts[i], LogTextBytes);
    FSaveLog(session, kind, AnsiText(text1, LogTextBytes).c_str(), number, a[0].c_str(), a[1].c_str(), a[2].c_str(),
             a[3].c_str(), a[4].c_str(), a[5].c_str(), a[6].c_str(), a[7].c_str());
}

void TViewerGuard::Close(intptr_t *session) {
    if (Load() && FClose && session && *session)
        FClose(session);
}

std::string AnsiText(const std::string &utf8, size_t most) {
    std::string ansi = Utf8ToAnsi(utf8);
    if (ansi.size() > most)
        ansi.resize(most);
    return ansi;
}
