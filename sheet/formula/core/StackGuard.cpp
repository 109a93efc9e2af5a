// Stack headroom from the thread's stack bounds (POSIX threads).
#include "sheet/formula/core/StackGuard.h"

#include <cstddef>
#include <cstdint>
#include <pthread.h>

namespace sheet {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Compares the address of the running frame with the lowest address of the thread's stack plus a
// reserve. The low bound is looked up once per thread and kept; a failed lookup yields 0, which
// turns the check off.
constexpr std::uintptr_t StackReserve = 2 * 1024 * 1024; // instrumented frames are several times larger
#else
constexpr std::uintptr_t StackReserve = 256 * 1024;
#endif

std::uintptr_t StackLow() {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    void *address = nullptr;
    std::size_t size = 0;
    int rc = pthread_attr_getstack(&attr, &address, &size);
    pthread_attr_destroy(&attr);
    return rc == 0 ? reinterpret_cast<std::uintptr_t>(address) : 0;
}

} // namespace

bool StackNearlyExhausted() {
    thread_local const std::uintptr_t low = StackLow();
    if (low == 0)
        return false;
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    // The stack grows downwards: of 8 MiB with a 256 KiB reserve, about 7.75 MiB can be used
    // first.
    return here < low + StackReserve;
}

} // namespace sheet
