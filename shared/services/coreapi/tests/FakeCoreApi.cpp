// A counting core API library for the binding's tests: ConnectNet answers $FAKE_CONNECT_ANSWER
// (default 1), every call is counted, and KvRead_LS is missing on purpose.
#include <cstdint>
#include <cstdlib>

namespace {
int32_t Connects = 0;
int32_t Disconnects = 0;
} // namespace

extern "C" {
__attribute__((visibility("default"))) int32_t ConnectNet() {
    ++Connects;
    const char *answer = std::getenv("FAKE_CONNECT_ANSWER");
    return answer ? std::atoi(answer) : 1;
}
__attribute__((visibility("default"))) void DisconnectNet() {
    ++Disconnects;
}
__attribute__((visibility("default"))) int32_t FakeConnects() {
    return Connects;
}
__attribute__((visibility("default"))) int32_t FakeDisconnects() {
    return Disconnects;
}
__attribute__((visibility("default"))) int32_t KvRead(int32_t, const char *, int32_t, void *) {
    return 0;
}
}
