/*
 * Answers whether the user logged in at the security service holds a numbered right, and words the
 * message boxes for the answers that refuse. AskGuardRight obtains one process-wide session
 * through Guard, reads the user's name and only then checks the right. The library is loaded and
 * the session opened at the first question, and both are kept for later ones. TellRefusal uses no
 * session; it works from the answer, right and name its caller passes.
 */
#include "outside/viewersecurity/GuardRight.h"

#include "platform/system/DynamicLibrary.h"
#include "platform/system/MessageBox.h"

#include <mutex>

namespace {

using TInit = intptr_t (*)(const char *, uint16_t);
using TCheck = int32_t (*)(void *, intptr_t *, int32_t, int32_t, int32_t, uint8_t, const char *, int32_t, int32_t,
                           const char *, const char *, const char *, char *, char *);
using TUserName = void (*)(intptr_t *, char *);
using TClose = void (*)(intptr_t *);

struct TGuard {
    TDynamicLibrary Library;
    TInit Init = nullptr;
    TCheck Check = nullptr;
    TUserName UserName = nullptr;
    TClose Close = nullptr;
    intptr_t Session = 0;

    // The session ends with this library, while the user-security library is still loaded.
    ~TGuard() {
        // Both can be unset: Close when binding did not happen, Session when Init was not reached
        // or returned 0.
        if (Close && Session)
            Close(&Session);
    }
};

// Null means no usable session. The load is attempted under call_once, so a failure stands for the
// rest of the process and later calls return null without another attempt.
TGuard *Guard() {
    static TGuard guard;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!guard.Library.Load("KvGuard.dll"))
            return;
        guard.Init = guard.Library.Bind<TInit>("KvSecInitServer");
        guard.Check = guard.Library.Bind<TCheck>("KvSecCheckUser");
        guard.UserName = guard.Library.Bind<TUserName>("KvSecUserName");
        guard.Close = guard.Library.Bind<TClose>("KvSecClose");
        if (guard.Init)
            guard.Session = guard.Init(nullptr, 0);
    });
    // Close is not required here, because answering a question does not need it.
    return guard.Check && guard.UserName && guard.Session != 0 ? &guard : nullptr;
}

} // namespace

// With NoLibrary the caller's user string is left untouched; with NobodyLoggedIn it is set to
// empty.
TGuardAnswer AskGuardRight(int32_t right, std::string &user) {
    // One lock spans the name query and the check, so questions from two threads do not interleave
    // on the shared session.
    static std::mutex serial;
    std::lock_guard<std::mutex> lock(serial);
    TGuard *guard = Guard();
    if (!guard)
        return TGuardAnswer::NoLibrary;
    // Zero-filled, so a call that writes nothing reads back as an empty name and gives
    // NobodyLoggedIn.
    char name[256] = {};
    guard->UserName(&guard->Session, name);
    user = name;
    if (user.empty())
        return TGuardAnswer::NobodyLoggedIn;
    char checkedUser[256] = {}, comment[256] = {};
    // Mode 0: test the logged-in user's rights silently.
    const int32_t granted = guard->Check(nullptr, &guard->Session, right, right, 0, 0, "", 0, 0, "", "", "",
                                         checkedUser, comment);
    return granted != 0 ? TGuardAnswer::Granted : TGuardAnswer::Refused;
}

void TellRefusal(TGuardAnswer answer, int32_t right, const std::string &user) {
    const std::string number = std::to_string(right);
    switch (answer) {
    case TGuardAnswer::Granted:
        return;
    case TGuardAnswer::NobodyLoggedIn:
        KvMessageBox("Nobody is logged in at the user-security service: this operation needs right " + number + ".",
                     "Security", MB_OK | MB_ICONWARNING);
        return;
    case TGuardAnswer::Refused:
        KvMessageBox("User \"" + user + "\" does not hold right " + number + ", which this operation needs.",
                     "Security", MB_OK | MB_ICONWARNING);
        return;
    case TGuardAnswer::NoLibrary:
        KvMessageBox("The user-security library KvGuard cannot be loaded or does not reach its service: right " +
                         number + " cannot be checked.",
                     "Security", MB_OK | MB_ICONERROR);
        return;
    }
}
