// KvSecCheckUser of the outside check library for security levels of 1000 and above: the right
// asked for is the level less 1000. 1 granted; 0 nobody is logged in (the page may log someone
// in); 2 refused; 3 the user-security library is missing.
#include "outside/viewersecurity/GuardRight.h"

#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t
KvSecCheckUser(int32_t level, int32_t, int32_t, int32_t, const char *, int32_t, int32_t, const char *, const char *,
               const char *) {
    std::string user;
    switch (AskGuardRight(level - 1000, user)) {
    case TGuardAnswer::Granted:
        return 1;
    case TGuardAnswer::NobodyLoggedIn:
        return 0;
    case TGuardAnswer::Refused:
        return 2;
    default:
        return 3;
    }
}
