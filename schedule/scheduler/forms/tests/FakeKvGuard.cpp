// A user-security library for the scheduler's tests: right 1 = 5 is granted, any other refused;
// every check and log entry is appended to the file named by KV_GUARD_RECORD.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// C linkage keeps the plain function names and default visibility exports them, so the functions
// can be found by name in the built library.
#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Nothing is written unless the variable is set. It is read again on each call, so a test can
// change the record file between two saves, and closing the file each time means a test can read
// complete lines at once.
void Record(const char *format, auto... values) {
    if (const char *path = std::getenv("KV_GUARD_RECORD"))
        if (FILE *f = std::fopen(path, "a")) {
            std::fprintf(f, format, values...);
            std::fclose(f);
        }
}

} // namespace

KV_EXPORT int KvSecCheckUser(void *, intptr_t *handle, int right1, int right2, int method, uint8_t flag,
                             const char *text1, int integer1, int reason, const char *methodText, const char *operation,
                             const char *userText, char *bufferA, char *bufferB) {
    *handle = 1;
    Record("check|%d|%d|%d|%d|%s|%d|%d|%s|%s|%s\n", right1, right2, method, flag, text1, integer1, reason, methodText,
           operation, userText);
    // These fixed texts come back in the log entry, which shows that the caller passes on what the
    // check returned.
    std::strcpy(bufferA, "user1");
    std::strcpy(bufferB, "comment");
    return right1 == 5 ? 1 : 0;
}

KV_EXPORT int KvSecSaveLog(intptr_t *, int16_t kind, const char *user, int number, const char *a, const char *name,
                           const char *target, const char *hint, const char *operation, const char *b,
                           const char *oldText, const char *newText) {
    Record("log|%d|%s|%d|%s|%s|%s|%s|%s|%s|%s|%s\n", kind, user, number, a, name, target, hint, operation, b, oldText,
           newText);
    return 1;
}

KV_EXPORT void KvSecClose(intptr_t *handle) {
    *handle = 0;
}
// The remaining entry points record nothing, so a record holds checks and log entries alone.
KV_EXPORT int KvSecLogin() {
    return 0;
}
KV_EXPORT int KvSecLogout() {
    return 0;
}
KV_EXPORT void *KvSecInitServer() {
    return nullptr;
}
KV_EXPORT int KvSecUserName() {
    return 0;
}
