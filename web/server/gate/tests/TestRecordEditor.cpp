// The data-edit library's web entry for the web server's tests: answers "EDIT:" + the body.
#include <cstdlib>
#include <cstring>

static void Release(void *answer) {
    std::free(answer);
}

extern "C" __attribute__((visibility("default"))) int WebFunc(const void *body, int length, void **answer,
                                                              int *answerSize, void (**release)(void *)) {
    char *reply = static_cast<char *>(std::malloc(static_cast<size_t>(length) + 5));
    std::memcpy(reply, "EDIT:", 5);
    std::memcpy(reply + 5, body, static_cast<size_t>(length));
    *answer = reply;
    *answerSize = length + 5;
    *release = &Release;
    return 1;
}
