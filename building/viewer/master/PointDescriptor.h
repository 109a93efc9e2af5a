// The 25-byte record a host keeps per drawn BA symbol: kind (0 unresolved, 1 point, 2 control
// group), the index in the point list or the sorted group list, and the layout letters.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

struct TBaPointDescriptor {
    uint8_t *Bytes;

    uint8_t Kind() const { return Bytes[0]; }
    void SetKind(uint8_t kind) { Bytes[0] = kind; }
    int32_t Index() const { return Get(1); }
    void SetIndex(int32_t index) { Set(1, index); }
    int32_t LayoutLength() const {
        int32_t n = Get(5);
        return n < 0 ? 0 : n > 16 ? 16 : n;
    }
    std::string Layout() const { return std::string(reinterpret_cast<const char *>(Bytes + 9), size_t(LayoutLength())); }
    void SetLayout(const std::string &layout) {
        size_t n = std::min<size_t>(layout.size(), 16);
        Set(5, int32_t(n));
        std::memcpy(Bytes + 9, layout.data(), n);
    }

private:
    int32_t Get(int offset) const {
        int32_t v;
        std::memcpy(&v, Bytes + offset, 4);
        return v;
    }
    void Set(int offset, int32_t v) { std::memcpy(Bytes + offset, &v, 4); }
};

inline constexpr size_t BaPointDescriptorSize = 25;
