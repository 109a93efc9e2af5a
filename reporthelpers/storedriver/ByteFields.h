// Little-endian fields of the driver's request and reply (the machine's own order on x86-64).
#pragma once

#include <cstring>
#include <string>

namespace storedriver {

template <class T> void PutField(std::string &out, T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// False when fewer bytes are left than the field needs.
template <class T> bool TakeField(const std::string &bytes, size_t &at, T &value) {
    if (bytes.size() - at < sizeof value)
        return false;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

} // namespace storedriver
