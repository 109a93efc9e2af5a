// An event shared by name between processes (or, without a name, within this one): manual reset
// (stays signalled until Reset, releases every waiter) or auto reset (releases one waiter and
// resets itself), as Windows events. The creator decides the kind and the initial state.
#pragma once

#include "platform/system/NamedObject.h"
#include "platform/system/WaitResult.h"

#include <string>

class TNamedEvent {
public:
    TNamedEvent() = default;
    TNamedEvent(const TNamedEvent &) = delete;
    TNamedEvent &operator=(const TNamedEvent &) = delete;

    // Creates the event or opens the existing one, whose kind and state then stay as they are.
    bool Create(const std::string &name, bool manualReset, bool initialState);
    bool Open(const std::string &name);
    void Close() { FObject.Close(); }
    bool IsOpen() const { return FObject.IsOpen(); }
    bool AlreadyExisted() const { return FObject.AlreadyExisted(); }

    bool Set();
    bool Reset();
    // timeoutMs 0 tests the state without waiting; kInfinite waits without limit.
    TWaitResult Wait(int timeoutMs = kInfinite);

    const std::string &LastError() const { return FLastError; }

private:
    TNamedObject FObject;
    std::string FLastError;
};
