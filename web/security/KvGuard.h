// The flat exports of the user-security library libKvGuard.so: plain C functions over integers,
// pointers and NUL-terminated ANSI texts; no exception crosses them. A handle variable holds an
// opaque context (0 for none) and is passed by address so that the library can fill it.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KV_GUARD_API __attribute__((visibility("default")))

// host null: direct TCP to the service named by the "DefaultHost" setting; otherwise the web
// server at host:port relays the requests. Returns the new handle, 0 on failure.
KV_GUARD_API intptr_t KvSecInitServer(const char *host, uint16_t port);
KV_GUARD_API void KvSecClose(intptr_t *handle);
// combo: a QComboBox*.
KV_GUARD_API void KvSecSetUserList(intptr_t *handle, void *combo);
KV_GUARD_API void KvSecSetCommentList(intptr_t *handle, int32_t kind, void *combo);
KV_GUARD_API int32_t KvSecLogin(int32_t commit, intptr_t *handle, const char *user, const char *password,
                                int32_t right1, int32_t right2);
// Modes: 0 test silently; 1 always ask, verify only; 2 always ask, log in; 3 ask only without
// the rights, verify only; 4 ask only without the rights, log in. userName and comment: 256 bytes.
KV_GUARD_API int32_t KvSecCheckUser(void *parent, intptr_t *handle, int32_t right1, int32_t right2, int32_t mode,
                                    uint8_t flag, const char *text1, int32_t integer1, int32_t commentKind,
                                    const char *title, const char *info1, const char *info2, char *userName,
                                    char *comment);
// out: 64 bytes.
KV_GUARD_API void KvSecUserName(intptr_t *handle, char *out);
// 0 sent; -1 no context or the service not reached.
KV_GUARD_API int32_t KvSecSaveLog(intptr_t *handle, int32_t kind, const char *text1, int32_t number, const char *text2,
                                  const char *text3, const char *text4, const char *text5, const char *text6,
                                  const char *text7, const char *text8, const char *text9);
KV_GUARD_API void KvSecUserLive(intptr_t *handle);
KV_GUARD_API uint32_t KvSecLastTick(intptr_t *handle, int32_t *loggedIn);
KV_GUARD_API void KvSecLogout(intptr_t *handle);
// Bit 31 set: notify message and window (a QObject*, receiving TKvSecNotifyEvent); 1000: show
// (value nonzero) or hide the dialog's user list; 1001: writes an empty text, no password is kept.
KV_GUARD_API int32_t KvSecOption(intptr_t *handle, int32_t option, intptr_t value);
KV_GUARD_API void KvSecSetNotify(void);

#ifdef __cplusplus
}
#endif
