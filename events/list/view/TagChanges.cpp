// Unpacking change entries; unaligned reads go through memcpy.
#include "events/list/view/TagChanges.h"

#include <cstring>

namespace {

constexpr uint32_t TextBit = 0x80000000u;
constexpr int CoreTextBytes = 16;

// Moves p past the value read, so the calls must follow the field order of the entry.
template <class T> T Take(const unsigned char *&p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

} // namespace

// The entries carry no total size, so the buffer must hold count whole ones. A null buffer or a
// count of zero or less gives an empty list.
std::vector<TTagChange> ReadCoreChanges(const void *entries, int32_t count) {
    std::vector<TTagChange> changes;
    const auto *p = static_cast<const unsigned char *>(entries);
    for (int32_t i = 0; p && i < count; ++i) {
        const auto word = Take<uint32_t>(p);
        TTagChange change{static_cast<int>(word & ~TextBit), 0};
        // The text is skipped but its entry is kept with value 0, so the index is still reported.
        if (word & TextBit)
            p += CoreTextBytes;
        else
            change.fValue = Take<double>(p);
        changes.push_back(change);
    }
    return changes;
}

std::vector<TTagChange> ReadWebChanges(const void *entries, int32_t count) {
    std::vector<TTagChange> changes;
    const auto *p = static_cast<const unsigned char *>(entries);
    for (int32_t i = 0; p && i < count; ++i) {
        const auto word = Take<uint32_t>(p);
        TTagChange change{static_cast<int>(word & ~TextBit), 0};
        if (word & TextBit) {
            const auto n = Take<int16_t>(p);
            // A negative length leaves the start of the next entry unknown, so reading stops and
            // the entries before this one are returned. A valid length of 3 moves p by 4 + 2 + 3
            // bytes in all.
            if (n < 0)
                break;
            p += n;
        } else {
            change.fValue = Take<double>(p);
        }
        changes.push_back(change);
    }
    return changes;
}
