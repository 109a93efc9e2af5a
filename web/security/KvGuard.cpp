// libKvGuard.so: the exports of the user-security library over its operations.
#include "web/security/KvGuard.h"

#include "web/security/KvSecOperations.h"

extern "C" {

intptr_t KvSecInitServer(const char *host, uint16_t port) {
    return GuardInitServer(host, port);
}

void KvSecClose(intptr_t *handle) {
    GuardClose(handle);
}

void KvSecSetUserList(intptr_t *handle, void *combo) {
    GuardSetUserList(handle, combo);
}

void KvSecSetCommentList(intptr_t *handle, int32_t kind, void *combo) {
    GuardSetCommentList(handle, kind, combo);
}

int32_t KvSecLogin(int32_t commit, intptr_t *handle, const char *user, const char *password, int32_t right1,
                   int32_t right2) {
    return GuardLogin(commit, handle, user, password, right1, right2);
}

int32_t KvSecCheckUser(void *parent, intptr_t *handle, int32_t right1, int32_t right2, int32_t mode, uint8_t flag,
                       const char *text1, int32_t integer1, int32_t commentKind, const char *title, const char *info1,
                       const char *info2, char *userName, char *comment) {
    return GuardCheckUser(parent, handle, right1, right2, mode, flag, text1, integer1, commentKind, title, info1, info2,
                          userName, comment);
}

void KvSecUserName(intptr_t *handle, char *out) {
    GuardUserName(handle, out);
}

int32_t KvSecSaveLog(intptr_t *handle, int32_t kind, const char *text1, int32_t number, const char *text2,
                     const char *text3, const char *text4, const char *text5, const char *text6, const char *text7,
                     const char *text8, const char *text9) {
    return GuardSaveLog(handle, kind, text1, number, text2, text3, text4, text5, text6, text7, text8, text9);
}

void KvSecUserLive(intptr_t *handle) {
    GuardUserLive(handle);
}

uint32_t KvSecLastTick(intptr_t *handle, int32_t *loggedIn) {
    return GuardLastTick(handle, loggedIn);
}

void KvSecLogout(intptr_t *handle) {
    GuardLogout(handle);
}

int32_t KvSecOption(intptr_t *handle, int32_t option, intptr_t value) {
    return GuardOption(handle, option, value);
}

void KvSecSetNotify(void) {}
}
