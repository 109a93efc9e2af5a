// The operations behind the flat exports of the user-security library, one per export and with
// its arguments: handles are addresses of the caller's handle variable, texts are ANSI, a combo
// box or notify window is the pointer of a QComboBox or QObject. No exception leaves them.
#pragma once

#include <cstdint>

intptr_t GuardInitServer(const char *host, uint16_t port);
void GuardClose(intptr_t *handle);
void GuardSetUserList(intptr_t *handle, void *combo);
void GuardSetCommentList(intptr_t *handle, int32_t kind, void *combo);
// 1 accepted, 0 refused; commit 0 only checks the credentials and rights.
int32_t GuardLogin(int32_t commit, intptr_t *handle, const char *user, const char *password, int32_t right1,
                   int32_t right2);
// 1 allowed, 0 not; userName and comment are 256-byte buffers or null.
int32_t GuardCheckUser(void *parent, intptr_t *handle, int32_t right1, int32_t right2, int32_t mode, int32_t flag,
                       const char *text1, int32_t integer1, int32_t commentKind, const char *title, const char *info1,
                       const char *info2, char *userName, char *comment);
void GuardUserName(intptr_t *handle, char *out);
// 0 sent to the service, -1 no context or the service not reached.
int32_t GuardSaveLog(intptr_t *handle, int32_t kind, const char *text1, int32_t number, const char *text2,
                     const char *text3, const char *text4, const char *text5, const char *text6, const char *text7,
                     const char *text8, const char *text9);
void GuardUserLive(intptr_t *handle);
uint32_t GuardLastTick(intptr_t *handle, int32_t *loggedIn);
void GuardLogout(intptr_t *handle);
int32_t GuardOption(intptr_t *handle, int32_t option, intptr_t value);
