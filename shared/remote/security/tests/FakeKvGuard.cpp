// A stand-in for the user-security library used by the binding's tests: it appends every
// call, with its arguments, to the file named by KV_FAKE_GUARD_LOG and answers as scripted
// by KV_FAKE_GUARD_ANSWER, KV_FAKE_GUARD_USER and KV_FAKE_GUARD_COMMENT.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Log(const std::string &line) {
    const char *path = std::getenv("KV_FAKE_GUARD_LOG");
    if (!path)
        return;
    if (FILE *f = std::fopen(path, "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

std::string Env(const char *name) {
    const char *v = std::getenv(name);
    return v ? v : "";
}

} // namespace

extern "C" {

int KvSecCheckUser(void *parent, intptr_t *handle, int right1, int right2, int dialogMode, uint8_t flag,
                   const char *text1, int integer1, int commentKind, const char *dialogText,
                   const char *operationCaption, const char *messageText, char *userName, char *comment) {
    if (*handle == 0)
        *handle = 0x5EC;
    Log("check|" + std::to_string(reinterpret_cast<uintptr_t>(parent)) + "|" + std::to_string(*handle) + "|" +
        std::to_string(right1) + "|" + std::to_string(right2) + "|" + std::to_string(dialogMode) + "|" +
        std::to_string(flag) + "|" + text1 + "|" + std::to_string(integer1) + "|" + std::to_string(commentKind) + "|" +
        dialogText + "|" + operationCaption + "|" + messageText);
    std::string user = Env("KV_FAKE_GUARD_USER"), note = Env("KV_FAKE_GUARD_COMMENT");
    std::memset(userName, 0, 256);
    std::memset(comment, 0, 256);
    std::strncpy(userName, user.c_str(), 255);
    std::strncpy(comment, note.c_str(), 255);
    return std::atoi(Env("KV_FAKE_GUARD_ANSWER").c_str());
}

int KvSecSaveLog(intptr_t *handle, int16_t kind, const char *text1, int integer, const char *text2, const char *text3,
                 const char *text4, const char *text5, const char *text6, const char *text7, const char *text8,
                 const char *text9) {
    if (*handle == 0)
        *handle = 0x5EC;
    Log("log|" + std::to_string(*handle) + "|" + std::to_string(kind) + "|" + text1 + "|" + std::to_string(integer) +
        "|" + text2 + "|" + text3 + "|" + text4 + "|" + text5 + "|" + text6 + "|" + text7 + "|" + text8 + "|" + text9);
    return std::atoi(Env("KV_FAKE_GUARD_ANSWER").c_str());
}

void KvSecClose(intptr_t *handle) {
    Log("close|" + std::to_string(*handle));
    *handle = 0;
}

int KvSecLogin() {
    return 0;
}
int KvSecLogout() {
    return 0;
}
int KvSecInitServer() {
    return 0;
}
void KvSecUserName(intptr_t *, char *name) {
    std::memset(name, 0, 256);
    std::strncpy(name, Env("KV_FAKE_GUARD_USER").c_str(), 255);
}
}
