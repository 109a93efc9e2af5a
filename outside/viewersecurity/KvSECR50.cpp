// KvSUser000 of the outside user lookup library: non-zero when the user logged in at the
// security service holds the right of the object's security level; the user's name comes back
// in the 1024-byte buffer. A refusal says why in a message box.
#include "outside/viewersecurity/GuardRight.h"

#include <cstdint>
#include <cstring>

namespace {
constexpr size_t UserBuffer = 1024;
} // namespace

extern "C" __attribute__((visibility("default"))) int32_t KvSUser000(void *, int32_t level, char *user, const char *,
                                                                       int32_t, const char *, const char *,
                                                                       const char *) {
    std::string name;
    const TGuardAnswer answer = AskGuardRight(level, name);
    if (user) {
        std::strncpy(user, name.c_str(), UserBuffer - 1);
        user[UserBuffer - 1] = '\0';
    }
    TellRefusal(answer, level, name);
    return answer == TGuardAnswer::Granted ? 1 : 0;
}
