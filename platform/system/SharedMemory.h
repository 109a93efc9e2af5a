// A block of memory shared by name between processes, zero-filled when created; its size is fixed
// by the process that creates it. Guard it with a TNamedMutex where several processes write.
#pragma once

#include "platform/system/NamedObject.h"

#include <string>

class TSharedMemory {
public:
    TSharedMemory() = default;
    TSharedMemory(const TSharedMemory &) = delete;
    TSharedMemory &operator=(const TSharedMemory &) = delete;

    // Creates the block or opens the existing one, which keeps its own size.
    bool Create(const std::string &name, size_t size);
    bool Open(const std::string &name);
    void Close() { FObject.Close(); }
    bool IsOpen() const { return FObject.IsOpen(); }
    bool AlreadyExisted() const { return FObject.AlreadyExisted(); }

    void *Data() const { return FObject.Data(); }
    size_t Size() const { return FObject.Size(); }

    const std::string &LastError() const { return FLastError; }

private:
    TNamedObject FObject;
    std::string FLastError;
};
