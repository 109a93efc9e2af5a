// A recording stand-in of the BA viewer library's four connection exports.
#include <cstdint>
#include <string>

namespace {
// Calls are appended in order, each ended by a semicolon, so one string comparison checks both
// their order and arguments.
std::string gCalls;
// Incremented before use, so the first handle is 42. It is not reset between tests, which keeps
// handles distinct and non-zero.
intptr_t gNext = 41;
} // namespace

extern "C" __attribute__((visibility("default"))) intptr_t ConnectHttp(const char *host) {
    gCalls += std::string("ConnectHttp(") + host + ");";
    // A refused host is still logged but uses up no handle.
    return std::string(host) == "refuse" ? 0 : ++gNext;
}
extern "C" __attribute__((visibility("default"))) intptr_t ConnectHost(const char *host) {
    gCalls += std::string("ConnectHost(") + host + ");";
    return ++gNext;
}
extern "C" __attribute__((visibility("default"))) int32_t SetViewWinNo(intptr_t handle, int32_t number) {
    gCalls += "SetViewWinNo(" + std::to_string(handle) + "," + std::to_string(number) + ");";
    return 0;
}
extern "C" __attribute__((visibility("default"))) void DisconnectHost(intptr_t handle) {
    gCalls += "DisconnectHost(" + std::to_string(handle) + ");";
}
// Read and cleared by the test.
extern "C" __attribute__((visibility("default"))) const char *FakeBaCalls() {
    // Static, so the returned pointer outlives the call; it holds until the next one.
    static std::string last;
    last = gCalls;
    gCalls.clear();
    return last.c_str();
}
