// The named event: a state word under a robust process-shared mutex, with a condition variable on
// the monotonic clock. A manual-reset event also counts its Sets, so that a waiter released by a Set
// is released even when a Reset follows before it runs.
#include "platform/system/NamedEvent.h"

#include <pthread.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>

namespace {

struct TEventBlock {
    pthread_mutex_t Mutex;
    pthread_cond_t Changed;
    uint32_t Signaled;
    uint32_t ManualReset;
    uint64_t Sets;
};

class TEventLock {
public:
    explicit TEventLock(TEventBlock &block) : FBlock(block) {
        // The holder only ever changes a few words, so a dead holder leaves a usable state.
        if (pthread_mutex_lock(&FBlock.Mutex) == EOWNERDEAD)
            pthread_mutex_consistent(&FBlock.Mutex);
    }
    ~TEventLock() { pthread_mutex_unlock(&FBlock.Mutex); }

private:
    TEventBlock &FBlock;
};

} // namespace

bool TNamedEvent::Create(const std::string &name, bool manualReset, bool initialState) {
    return FObject.Open(
        TNamedObjectKind::Event, name, sizeof(TEventBlock), true,
        [=](void *data) {
            auto *block = new (data) TEventBlock{};
            pthread_mutexattr_t mutexAttributes;
            pthread_mutexattr_init(&mutexAttributes);
            pthread_mutexattr_setpshared(&mutexAttributes, PTHREAD_PROCESS_SHARED);
            pthread_mutexattr_setrobust(&mutexAttributes, PTHREAD_MUTEX_ROBUST);
            pthread_mutex_init(&block->Mutex, &mutexAttributes);
            pthread_mutexattr_destroy(&mutexAttributes);
            pthread_condattr_t condAttributes;
            pthread_condattr_init(&condAttributes);
            pthread_condattr_setpshared(&condAttributes, PTHREAD_PROCESS_SHARED);
            pthread_condattr_setclock(&condAttributes, CLOCK_MONOTONIC);
            pthread_cond_init(&block->Changed, &condAttributes);
            pthread_condattr_destroy(&condAttributes);
            block->Signaled = initialState ? 1 : 0;
            block->ManualReset = manualReset ? 1 : 0;
        },
        FLastError);
}

bool TNamedEvent::Open(const std::string &name) {
    return FObject.Open(
        TNamedObjectKind::Event, name, sizeof(TEventBlock), false, [](void *) {}, FLastError);
}

bool TNamedEvent::Set() {
    if (!FObject.IsOpen()) {
        FLastError = "the event is not open";
        return false;
    }
    auto &block = *static_cast<TEventBlock *>(FObject.Data());
    TEventLock lock(block);
    block.Signaled = 1;
    ++block.Sets;
    // Every waiter looks again; with auto reset the first to run takes the signal.
    pthread_cond_broadcast(&block.Changed);
    return true;
}

bool TNamedEvent::Reset() {
    if (!FObject.IsOpen()) {
        FLastError = "the event is not open";
        return false;
    }
    auto &block = *static_cast<TEventBlock *>(FObject.Data());
    TEventLock lock(block);
    block.Signaled = 0;
    return true;
}

TWaitResult TNamedEvent::Wait(int timeoutMs) {
    if (!FObject.IsOpen()) {
        FLastError = "the event is not open";
        return TWaitResult::Failed;
    }
    auto &block = *static_cast<TEventBlock *>(FObject.Data());
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    if (timeoutMs > 0) {
        deadline.tv_sec += timeoutMs / 1000;
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
    }
    TEventLock lock(block);
    uint64_t sets = block.Sets;
    for (;;) {
        if (block.Signaled) {
            if (!block.ManualReset)
                block.Signaled = 0;
            return TWaitResult::Signaled;
        }
        if (block.ManualReset && block.Sets != sets)
            return TWaitResult::Signaled;
        if (timeoutMs == 0)
            return TWaitResult::TimedOut;
        // The deadline names its clock: a block another process made waits on the monotonic one too.
        int code = timeoutMs < 0 ? pthread_cond_wait(&block.Changed, &block.Mutex)
                                 : pthread_cond_clockwait(&block.Changed, &block.Mutex, CLOCK_MONOTONIC, &deadline);
        if (code == EOWNERDEAD) {
            pthread_mutex_consistent(&block.Mutex);
        } else if (code == ETIMEDOUT) {
            if (block.Signaled || (block.ManualReset && block.Sets != sets))
                continue;
            return TWaitResult::TimedOut;
        } else if (code != 0) {
            FLastError = std::string("cannot wait for the event: ") + std::strerror(code);
            return TWaitResult::Failed;
        }
    }
}
