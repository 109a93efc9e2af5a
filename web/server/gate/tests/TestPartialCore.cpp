// A core library for the web server's tests that lacks KvWrite_LS but has everything else,
// the alarm registration among it: the binding must not count it usable.
#include <stdint.h>

#define KV_EXPORT extern "C" __attribute__((visibility("default")))

KV_EXPORT int32_t ConnectNet() {
    return 1;
}
KV_EXPORT void DisconnectNet() {}
KV_EXPORT int32_t KvRemoveAsync(int32_t) {
    return 0;
}
KV_EXPORT int32_t KvAsyncSelect(int32_t, const char *, int32_t, void *, void *, int32_t, int32_t, const int32_t *) {
    return 3;
}
KV_EXPORT int32_t KvGetTagIDS(int32_t, void *, int32_t, int32_t, int32_t, int32_t, int32_t) {
    return 1;
}
KV_EXPORT int32_t KvWrite(int32_t, const char *, int32_t, int32_t, int32_t, const int32_t *, const void *) {
    return 0;
}
KV_EXPORT int32_t KvRegisterAlarm(int32_t, void *, void *, void *, int32_t) {
    return 5;
}
KV_EXPORT int32_t KvRemoveAlarm(int32_t) {
    return 0;
}
