// A user-security library for the BA viewer's tests: the logged-in user "operator1" holds every
// right up to the number in KV_TEST_BA_RIGHT (none when unset).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int32_t KvSecCheckUser(void *, intptr_t *handle, int32_t right1, int32_t, int32_t, uint8_t, const char *,
                              int32_t, int32_t, const char *, const char *, const char *, char *userName,
                              char *comment) {
    if (handle)
        *handle = 1;
    std::strcpy(userName, "operator1");
    comment[0] = '\0';
    const char *granted = std::getenv("KV_TEST_BA_RIGHT");
    return granted && right1 <= std::atoi(granted) ? 1 : 0;
}

EXPORT void KvSecUserName(intptr_t *, char *out) {
    std::strcpy(out, "operator1");
}

EXPORT void KvSecClose(intptr_t *handle) {
    if (handle)
        *handle = 0;
}
