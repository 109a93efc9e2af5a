// Test double of the outside library "RqIP2012.dll": getIP reports a fixed station number.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) int32_t getIP() {
    return 1921680012;
}
