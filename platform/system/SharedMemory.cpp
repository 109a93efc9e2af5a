// Named shared memory: a TNamedObject whose data is the caller's block.
#include "platform/system/SharedMemory.h"

#include <cstring>

bool TSharedMemory::Create(const std::string &name, size_t size) {
    if (size == 0) {
        FLastError = "a shared memory block needs a size";
        return false;
    }
    return FObject.Open(
        TNamedObjectKind::Memory, name, size, true, [size](void *data) { std::memset(data, 0, size); }, FLastError);
}

bool TSharedMemory::Open(const std::string &name) {
    return FObject.Open(
        TNamedObjectKind::Memory, name, 0, false, [](void *) {}, FLastError);
}
