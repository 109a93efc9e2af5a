// The outcome of waiting for a named mutex or event, as the Windows wait functions report it.
#pragma once

enum class TWaitResult {
    Signaled,  // the object was signalled (a mutex: now owned)
    Abandoned, // a mutex whose owner died holding it: now owned, the data it guards may be half-changed
    TimedOut,
    Failed,
};

// A time-out that waits without limit, as INFINITE does.
constexpr int kInfinite = -1;
