// KvSecCheckUser of the outside check library for security levels of 1000 and above: the right
// asked for is the level less 1000. 1 granted; 0 nobody is logged in (the page may log someone
// in); 2 refused; 3 the user-security library is missing. A refusal (2, 3) says why in a message box.
#include "outside/viewersecurity/GuardRight.h"

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t
KvSecCheckUser(int32_t level, int32_t, int32_t, int32_t, const char *, int32_t, int32_t, const char *, const char *,
               const char *) {
    std::string user;
    const TGuardAnswer answer = AskGuardRight(level - 1000, user);
    switch (answer) {
    case TGuardAnswer::Granted:
        return 1;
    case TGuardAnswer::NobodyLoggedIn:
        return 0;
    case TGuardAnswer::Refused:
        TellRefusal(answer, level - 1000, user);
        return 2;
    default:
        TellRefusal(answer, level - 1000, user);
        return 3;
    }
}
