// Record bodies for the cell record tests: built from byte lists and 16-bit words, shown as hex.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "sheet/model/core/Streams.h"

namespace sheet {

inline TBytes Body(std::initializer_list<int> bytes) {
    TBytes out;
    for (int b : bytes)
        out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

inline void PutU16(TBytes &b, int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// "0A 1B ...".
inline std::string SpacedHex(const TBytes &bytes) {
    std::string s;
    char buf[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    if (!s.empty())
        s.pop_back();
    return s;
}

} // namespace sheet
