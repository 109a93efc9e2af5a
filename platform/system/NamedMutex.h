// A mutex shared by name between processes (or, without a name, within this one), owned by a thread
// and recursive like a Windows mutex. When its owner dies holding it, the next waiter gets it with
// TWaitResult::Abandoned instead of waiting for ever.
#pragma once

#include "platform/system/NamedObject.h"
#include "platform/system/WaitResult.h"

#include <pthread.h>

#include <atomic>
#include <string>

class TNamedMutex {
public:
    TNamedMutex() = default;
    ~TNamedMutex() { Close(); }
    TNamedMutex(const TNamedMutex &) = delete;
    TNamedMutex &operator=(const TNamedMutex &) = delete;

    // Creates the mutex or opens the existing one (AlreadyExisted() tells which). initialOwner takes
    // it at once, but only when this call created it.
    bool Create(const std::string &name, bool initialOwner = false);
    // Opens an existing mutex only.
    bool Open(const std::string &name);
    // What the calling thread still owns through this object is released first.
    void Close();
    bool IsOpen() const { return FObject.IsOpen(); }
    bool AlreadyExisted() const { return FObject.AlreadyExisted(); }

    // timeoutMs 0 tries once; kInfinite waits without limit.
    TWaitResult Wait(int timeoutMs = kInfinite);
    // False when the calling thread does not own it.
    bool Release();

    const std::string &LastError() const { return FLastError; }

private:
    TNamedObject FObject;
    std::string FLastError;
    // Ownership taken through this object, by FOwner.
    std::atomic<int> FOwned{0};
    std::atomic<pthread_t> FOwner{};
};
