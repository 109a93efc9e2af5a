// Binding of the user-security library: loads "KvGuard.DLL" once, converts the suite's UTF-8
// texts to the ANSI code page the library takes, and closes the security object at the end.
#include "shared/remote/security/KvGuard.h"

#include <cstring>

#include "platform/system/CodePage.h"

namespace {

bool IsShiftJisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::string AnsiFromBuffer(const char *buffer, size_t size) {
    return AnsiToUtf8(std::string(buffer, strnlen(buffer, size)));
}

} // namespace

std::string AnsiFitted(const std::string &utf8, size_t maxBytes) {
    std::string ansi = Utf8ToAnsi(utf8);
    if (ansi.size() <= maxBytes)
        return ansi;
    size_t end = 0;
    while (end < ansi.size()) {
        size_t step = IsShiftJisLead(static_cast<unsigned char>(ansi[end])) ? 2 : 1;
        if (end + step > maxBytes)
            break;
        end += step;
    }
    ansi.resize(end);
    return ansi;
}

TKvGuard::TKvGuard(std::string libraryName) : FLibraryName(std::move(libraryName)) {}

TKvGuard::~TKvGuard() {
    if (FState != EState::Loaded)
        return;
    if (FHandle != 0 && FKvSecClose)
        FKvSecClose(&FHandle);
    FLibrary.Unload();
}

void TKvGuard::LoadKvGuard() {
    if (FState != EState::NotTried)
        return;
    if (!FLibrary.Load(FLibraryName)) {
        FState = EState::Absent;
        return;
    }
    FKvSecLogin = FLibrary.Symbol("KvSecLogin");
    FKvSecLogout = FLibrary.Symbol("KvSecLogout");
    FKvSecCheckUser = FLibrary.Bind<TKvSecCheckUser>("KvSecCheckUser");
    FKvSecSaveLog = FLibrary.Bind<TKvSecSaveLog>("KvSecSaveLog");
    FKvSecClose = FLibrary.Bind<TKvSecClose>("KvSecClose");
    FKvSecInitServer = FLibrary.Symbol("KvSecInitServer");
    FKvSecUserName = FLibrary.Symbol("KvSecUserName");
    FState = EState::Loaded;
}

bool TKvGuard::CheckUser(void *parent, int right1, int right2, int dialogMode, uint8_t flag, const std::string &text1,
                         int integer1, int commentKind, const std::string &dialogText,
                         const std::string &operationCaption, const std::string &messageText, std::string *userName,
                         std::string &comment) {
    LoadKvGuard();
    comment.clear();
    if (FState != EState::Loaded || !FKvSecCheckUser)
        return false;
    std::string a1 = Utf8ToAnsi(text1), aDialog = Utf8ToAnsi(dialogText), aCaption = Utf8ToAnsi(operationCaption),
                aMessage = Utf8ToAnsi(messageText);
    char userBuffer[256] = {}, commentBuffer[256] = {};
    int answer = FKvSecCheckUser(parent, &FHandle, right1, right2, dialogMode, flag, a1.c_str(), integer1, commentKind,
                                 aDialog.c_str(), aCaption.c_str(), aMessage.c_str(), userBuffer, commentBuffer);
    if (userName)
        *userName = AnsiFromBuffer(userBuffer, sizeof userBuffer);
    comment = AnsiFromBuffer(commentBuffer, sizeof commentBuffer);
    return answer != 0;
}

bool TKvGuard::SaveLog(int16_t kind, const std::string &text1, int integer, const std::string (&texts)[8]) {
    LoadKvGuard();
    if (FState != EState::Loaded || !FKvSecSaveLog)
        return false;
    // Each text goes in its own zero-terminated 256-byte buffer, as the library expects.
    char buffers[9][256] = {};
    auto fill = [&](int i, const std::string &utf8) {
        std::string ansi = AnsiFitted(utf8, 255);
        std::memcpy(buffers[i], ansi.data(), ansi.size());
    };
    fill(0, text1);
    for (int i = 0; i < 8; ++i)
        fill(i + 1, texts[i]);
    // The library answers 0 when the entry went to the service and -1 when it could not.
    return FKvSecSaveLog(&FHandle, kind, buffers[0], integer, buffers[1], buffers[2], buffers[3], buffers[4],
                         buffers[5], buffers[6], buffers[7], buffers[8]) == 0;
}

std::string TKvGuard::UserName() {
    LoadKvGuard();
    if (FState != EState::Loaded || !FKvSecUserName)
        return "GUEST";
    char buffer[256] = {};
    reinterpret_cast<void (*)(intptr_t *, char *)>(FKvSecUserName)(&FHandle, buffer);
    return AnsiFromBuffer(buffer, sizeof buffer);
}

TKvGuard &KvGuard() {
    static TKvGuard guard;
    return guard;
}

void LoadKvGuard() {
    KvGuard().LoadKvGuard();
}

bool KvGuardCheckUser(void *parent, int right1, int right2, int dialogMode, uint8_t flag, const std::string &text1,
                      int integer1, int commentKind, const std::string &dialogText, const std::string &operationCaption,
                      const std::string &messageText, std::string *userName, std::string &comment) {
    return KvGuard().CheckUser(parent, right1, right2, dialogMode, flag, text1, integer1, commentKind, dialogText,
                               operationCaption, messageText, userName, comment);
}

std::string KvGuardUserName() {
    return KvGuard().UserName();
}

bool KvGuardSaveLog(int16_t kind, const std::string &text1, int integer, const std::string &text2,
                    const std::string &text3, const std::string &text4, const std::string &text5,
                    const std::string &text6, const std::string &text7, const std::string &text8,
                    const std::string &text9) {
    const std::string texts[8] = {text2, text3, text4, text5, text6, text7, text8, text9};
    return KvGuard().SaveLog(kind, text1, integer, texts);
}
