// The clock of a screen object's drawing cost: the processor's time-stamp counter / 16, or a
// clock of like grain elsewhere.
#pragma once

#include <chrono>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

inline int64_t DrawClock() {
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<int64_t>(__rdtsc() / 16);
#else
    return std::chrono::steady_clock::now().time_since_epoch().count() / 16;
#endif
}
