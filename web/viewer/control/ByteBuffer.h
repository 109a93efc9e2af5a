// TByteBuffer: the growable byte array the server link builds its request bodies in. It grows
// in whole 4096-byte steps so that a screen's long tag list costs few reallocations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TByteBuffer {
public:
    static constexpr size_t Step = 4096;

    TByteBuffer() {
        FData.reserve(Step);
        FCapacity = Step;
    }

    void Append(const void *data, size_t length);
    void Append(const std::string &data) { Append(data.data(), data.size()); }
    // The low width bytes (1, 2 or 4) of value, little-endian.
    void AppendInt(uint32_t value, int width);
    // Overwrites 4 bytes at position, little-endian (for lengths known only at the end).
    void PatchInt32(size_t position, uint32_t value);

    size_t Length() const { return FData.size(); }
    size_t Capacity() const { return FCapacity; }
    const std::string &Data() const { return FData; }
    std::string Take() { return std::move(FData); }

private:
    std::string FData;
    size_t FCapacity;
};
