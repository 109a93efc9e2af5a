// A building-automation viewer library for the scheduler's tests: its schedule dialog answers OK
// with the time five minutes later and a command naming the points, its control-group dialog adds
// "CG9", and every operation is appended to the file named by KV_BA_RECORD.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

char *Copy(const std::string &text) {
    char *out = static_cast<char *>(std::malloc(text.size() + 1));
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

int gCalMode = -1;

} // namespace

KV_EXPORT void SetCalMode(int32_t mode) {
    gCalMode = mode;
}

KV_EXPORT intptr_t ConnectHost(const char *) {
    return 7;
}

KV_EXPORT intptr_t ConnectHttp(const char *) {
    return 8;
}

KV_EXPORT int32_t ShowScheDialog(void *, const char *, int32_t *, char **) {
    return 2; // only the dialog with points is offered when both are there
}

KV_EXPORT int32_t ShowScheDialog2(void *, intptr_t connection, const char *title, const char *groupTitle,
                                  const char *points, int32_t *time, char **text) {
    *time += 5;
    if (std::string(title) == "Cancel")
        return 0; // the operator closed the dialog: what it changed on the way is not taken
    if (std::string(title) == "Delete")
        return 6; // the item is to go: neither the time nor the text is taken
    *text = Copy(std::string(*text) + "|" + title + "|" + groupTitle + "|" + points + "|" + std::to_string(connection) +
                 "|" + std::to_string(gCalMode));
    return 1;
}

KV_EXPORT int16_t ShowCGroupDialog(void *, intptr_t connection, const char *text1, const char *text2, char **text) {
    if (connection == 0)
        return 0;
    *text = Copy(std::string(text2) + ",CG9 (" + text1 + ")");
    return 1;
}

// The viewer's own export: an unused word, the connection, then the three texts of the request.
KV_EXPORT int16_t DoOperation(int32_t, intptr_t connection, const char *title, const char *data, const char *command) {
    if (const char *path = std::getenv("KV_BA_RECORD"))
        if (FILE *f = std::fopen(path, "a")) {
            std::fprintf(f, "%s|%s|%s|%ld\n", title ? title : "(none)", command ? command : "(none)",
                         data ? data : "(none)", static_cast<long>(connection));
            std::fclose(f);
        }
    return -1;
}

KV_EXPORT void FreeString(char *text) {
    std::free(text);
}
