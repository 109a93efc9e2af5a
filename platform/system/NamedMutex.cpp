// The named mutex: a robust, recursive, process-shared pthread mutex in a named block.
#include "platform/system/NamedMutex.h"

#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>

namespace {

struct TMutexBlock {
    pthread_mutex_t Mutex;
};

// Runs only when the block starts afresh, never on one that another holder is using: initialising
// a mutex in use is undefined. All three attributes must be set before pthread_mutex_init, which
// fixes them for the life of the mutex.
void InitMutex(void *data) {
    auto *block = new (data) TMutexBlock;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&block->Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

} // namespace

bool TNamedMutex::Create(const std::string &name, bool initialOwner) {
    if (!FObject.Open(TNamedObjectKind::Mutex, name, sizeof(TMutexBlock), true, InitMutex, FLastError))
        return false;
    // An existing mutex may be held elsewhere, and an unlimited wait for it would block Create.
    if (initialOwner && !FObject.AlreadyExisted())
        Wait(kInfinite);
    return true;
}

bool TNamedMutex::Open(const std::string &name) {
    // With create false the block is never initialised here, so InitMutex merely fills the
    // parameter.
    return FObject.Open(TNamedObjectKind::Mutex, name, sizeof(TMutexBlock), false, InitMutex, FLastError);
}

TWaitResult TNamedMutex::Wait(int timeoutMs) {
    if (!FObject.IsOpen()) {
        FLastError = "the mutex is not open";
        return TWaitResult::Failed;
    }
    auto *mutex = &static_cast<TMutexBlock *>(FObject.Data())->Mutex;
    int code;
    if (timeoutMs < 0) {
        code = pthread_mutex_lock(mutex);
    } else if (timeoutMs == 0) {
        code = pthread_mutex_trylock(mutex);
    } else {
        timespec deadline{};
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += timeoutMs / 1000;
        // tv_nsec must stay below one second, hence the carry. At 10.7 s a timeout of 1500 ms
        // gives 11 s and 1200000000 ns, which becomes 12 s and 200000000 ns.
        deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
        if (deadline.tv_nsec >= 1000000000L) {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
        }
        code = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
    }
    switch (code) {
    case 0:
        FOwner = pthread_self();
        ++FOwned;
        return TWaitResult::Signaled;
    case EOWNERDEAD:
        // The lock is already held here. Released without this call, the mutex would become
        // unusable for everyone.
        pthread_mutex_consistent(mutex);
        FOwner = pthread_self();
        ++FOwned;
        return TWaitResult::Abandoned;
    case EBUSY:
    case ETIMEDOUT:
        return TWaitResult::TimedOut;
    default:
        FLastError = std::string("cannot take the mutex: ") + std::strerror(code);
        return TWaitResult::Failed;
    }
}

bool TNamedMutex::Release() {
    if (!FObject.IsOpen()) {
        FLastError = "the mutex is not open";
        return false;
    }
    // A robust mutex checks its owner, so an unlock from a thread that does not hold it fails with
    // EPERM and changes nothing.
    int code = pthread_mutex_unlock(&static_cast<TMutexBlock *>(FObject.Data())->Mutex);
    if (code != 0) {
        FLastError = code == EPERM ? "the mutex is not owned by this thread"
                                   : std::string("cannot release the mutex: ") + std::strerror(code);
        return false;
    }
    if (FOwned > 0)
        --FOwned;
    return true;
}

void TNamedMutex::Close() {
    if (!FObject.IsOpen())
        return;
    auto *mutex = &static_cast<TMutexBlock *>(FObject.Data())->Mutex;
    // A recursive mutex needs one unlock for each lock: after three successful waits, three
    // passes. This must come before the block is unmapped, as the mutex lies inside it.
    if (FOwned > 0 && pthread_equal(FOwner, pthread_self()))
        while (FOwned > 0 && pthread_mutex_unlock(mutex) == 0)
            --FOwned;
    if (FOwned > 0) {
        // Owned by another thread: unmapping would break that thread's list of robust mutexes.
        FObject.Leave();
    } else {
        FObject.Close();
    }
    FOwned = 0;
}
