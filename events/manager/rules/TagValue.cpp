// Texts and history of the tag value records.
#include "events/manager/rules/TagValue.h"

#include <cstring>

namespace {

// Lead bytes of the CP932 double-byte characters.
bool IsCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace

void TShortAnsi::Assign(std::string_view ansi) {
    size_t n = 0;
    while (n < ansi.size()) {
        size_t step = IsCp932LeadByte(static_cast<unsigned char>(ansi[n])) && n + 1 < ansi.size() ? 2 : 1;
        if (n + step > Capacity)
            break;
        n += step;
    }
    std::memcpy(fText, ansi.data(), n);
    fLength = static_cast<uint8_t>(n);
}

void TTagValue::ShiftHistory() {
    oldOldVal0 = oldVal0;
    oldVal0 = val0;
    oldOldStr0 = oldStr0;
    oldStr0 = str0;
}
