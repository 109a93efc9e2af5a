// The data-edit library's web entry for the web server's tests: answers "EDIT:" + the body, or
// the broken answers a library may give.
#include <cstdlib>
#include <cstring>

static void Release(void *answer) {
    std::free(answer);
}

extern "C" __attribute__((visibility("default"))) int WebFunc(const void *body, int length, void **answer,
                                                              int *answerSize, void (**release)(void *)) {
    // A request whose setting says so gets a broken answer: a size without bytes, or a size
    // below zero.
    const char *text = static_cast<const char *>(body);
    if (memmem(text, static_cast<size_t>(length), "NO-ANSWER", 9)) {
        *answer = nullptr;
        *answerSize = 4096;
        *release = &Release;
        return 1;
    }
    if (memmem(text, static_cast<size_t>(length), "BELOW-ZERO", 10)) {
        *answer = std::malloc(1);
        *answerSize = -1;
        *release = &Release;
        return 1;
    }
    char *reply = static_cast<char *>(std::malloc(static_cast<size_t>(length) + 5));
    std::memcpy(reply, "EDIT:", 5);
    std::memcpy(reply + 5, body, static_cast<size_t>(length));
    *answer = reply;
    *answerSize = length + 5;
    *release = &Release;
    return 1;
}
