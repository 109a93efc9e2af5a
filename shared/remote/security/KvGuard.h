// Binding of the user-security library "KvGuard.DLL": operations that change plant or alarm
// state ask it whether the operator holds a right and write the operation log through it.
// The library is loaded by name once; where it is not installed every call answers false.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/DynamicLibrary.h"

// The library's flat exports (ANSI texts, the security handle passed by address).
using TKvSecCheckUser = int (*)(void *parent, intptr_t *handle, int right1, int right2, int dialogMode, uint8_t flag,
                                const char *text1, int integer1, int commentKind, const char *dialogText,
                                const char *operationCaption, const char *messageText, char *userName, char *comment);
using TKvSecSaveLog = int (*)(intptr_t *handle, int16_t kind, const char *text1, int integer, const char *text2,
                              const char *text3, const char *text4, const char *text5, const char *text6,
                              const char *text7, const char *text8, const char *text9);
using TKvSecClose = void (*)(intptr_t *handle);

// One binding: a module state, a security handle and the seven entry points. The suite uses
// the process-wide one behind the free functions below.
class TKvGuard {
public:
    explicit TKvGuard(std::string libraryName = "KvGuard.DLL");
    ~TKvGuard();
    TKvGuard(const TKvGuard &) = delete;
    TKvGuard &operator=(const TKvGuard &) = delete;

    // Decided once: a failed load is not retried.
    void LoadKvGuard();
    bool Present() const { return FState == EState::Loaded; }
    bool Tried() const { return FState != EState::NotTried; }

    // Texts are UTF-8 here and ANSI for the library. userName may be null; comment is always
    // filled (empty when the library gave none).
    bool CheckUser(void *parent, int right1, int right2, int dialogMode, uint8_t flag, const std::string &text1,
                   int integer1, int commentKind, const std::string &dialogText, const std::string &operationCaption,
                   const std::string &messageText, std::string *userName, std::string &comment);
    // texts[0] is text 1, texts[1..8] are texts 2 to 9.
    bool SaveLog(int16_t kind, const std::string &text1, int integer, const std::string (&texts)[8]);
    // The logged-in user's name (empty when nobody is); "GUEST" without the library.
    std::string UserName();

private:
    enum class EState { NotTried, Absent, Loaded };
    std::string FLibraryName;
    EState FState = EState::NotTried;
    TDynamicLibrary FLibrary;
    intptr_t FHandle = 0;
    void *FKvSecLogin = nullptr;
    void *FKvSecLogout = nullptr;
    TKvSecCheckUser FKvSecCheckUser = nullptr;
    TKvSecSaveLog FKvSecSaveLog = nullptr;
    TKvSecClose FKvSecClose = nullptr;
    void *FKvSecInitServer = nullptr;
    void *FKvSecUserName = nullptr;
};

// Converts UTF-8 to ANSI and cuts it to at most maxBytes without splitting a double-byte
// character, so that a log text always fits the library's 256-byte buffers.
std::string AnsiFitted(const std::string &utf8, size_t maxBytes);

// The process-wide binding; the library is closed and freed at process end.
TKvGuard &KvGuard();
void LoadKvGuard();
bool KvGuardCheckUser(void *parent, int right1, int right2, int dialogMode, uint8_t flag, const std::string &text1,
                      int integer1, int commentKind, const std::string &dialogText, const std::string &operationCaption,
                      const std::string &messageText, std::string *userName, std::string &comment);
std::string KvGuardUserName();
bool KvGuardSaveLog(int16_t kind, const std::string &text1, int integer, const std::string &text2,
                    const std::string &text3, const std::string &text4, const std::string &text5,
                    const std::string &text6, const std::string &text7, const std::string &text8,
                    const std::string &text9);
