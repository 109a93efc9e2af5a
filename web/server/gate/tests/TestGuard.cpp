// A user-security library for the web server's tests: the user "op" with password "pw" holds
// right 1 and nothing else.
#include <cstring>

static int Context;

extern "C" __attribute__((visibility("default"))) void *KvSecInitServer(const char *, unsigned short) {
    return &Context;
}

extern "C" __attribute__((visibility("default"))) int KvSecLogin(int, void **handle, const char *user,
                                                                 const char *password, int right1, int) {
    return handle && *handle == &Context && std::strcmp(user, "op") == 0 && std::strcmp(password, "pw") == 0 &&
                   (right1 == 0 || right1 == 1)
               ? 1
               : 0;
}

extern "C" __attribute__((visibility("default"))) void KvSecClose(void **handle) {
    if (handle)
        *handle = nullptr;
}
