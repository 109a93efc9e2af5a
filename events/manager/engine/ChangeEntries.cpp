// Decoding the change entries of the engine's subscriptions.
#include "events/manager/engine/ChangeEntries.h"

#include <cstring>

namespace {

constexpr uint32_t TextFlag = 0x80000000u;
constexpr size_t WebTextBytes = 16;

// A text that fills its room has no NUL, so length bounds the search.
std::string UpToNul(const char *bytes, size_t length) {
    size_t n = 0;
    while (n < length && bytes[n] != '\0')
        ++n;
    return std::string(bytes, n);
}

} // namespace

std::vector<TTagChange> ReadTagChanges(const void *data, int32_t count, TChangeLayout layout) {
    std::vector<TTagChange> changes;
    if (!data || count <= 0)
        return changes;
    const char *p = static_cast<const char *>(data);
    for (int32_t i = 0; i < count; ++i) {
        uint32_t word;
        // Copied rather than cast, because a text of odd length leaves the entry after it
        // unaligned.
        std::memcpy(&word, p, 4);
        p += 4;
        TTagChange change;
        // Bit 31 marks a text and the rest is the position: 0x80000003 is a text for position 3,
        // 0x00000003 a number for it.
        change.fIndex = static_cast<int32_t>(word & ~TextFlag);
        if (word & TextFlag) {
            change.fbText = true;
            if (layout == TChangeLayout::Web) {
                change.fAnsi = UpToNul(p, WebTextBytes);
                p += WebTextBytes;
            } else {
                int16_t n;
                std::memcpy(&n, p, 2);
                p += 2;
                // Without a usable length the next entry cannot be found, so this one is dropped
                // and those already read are returned.
                if (n < 0)
                    break;
                change.fAnsi = UpToNul(p, static_cast<size_t>(n));
                p += n;
            }
        } else {
            std::memcpy(&change.fValue, p, 8);
            p += 8;
        }
        changes.push_back(std::move(change));
    }
    return changes;
}
