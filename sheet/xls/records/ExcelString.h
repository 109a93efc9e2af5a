// BIFF8 strings inside record bodies: a character count (1 or 2 bytes), an option byte whose bit 0
// says 16-bit characters, then the characters. Rich-text runs and phonetic data (bits 3 and 2) are
// skipped on reading. Readers check every length against the body and name the record on failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/model/core/Streams.h"

namespace sheet {

struct TExcelString {
    std::u16string Text;
    int CountWidth = 2;    // bytes of the character count: 1 or 2
    bool Wide = false;     // written with 16-bit characters

    // Compressed (8-bit) when every character fits unless forceWide.
    void Init(std::u16string text, int countWidth, bool forceWide = false);
    int TotalSize() const { return CountWidth + 1 + static_cast<int>(Text.size()) * (Wide ? 2 : 1); }
    // Writes TotalSize() bytes at position; ERangeError when they do not fit.
    void WriteTo(TBytes &bytes, std::size_t position) const;
    TBytes ToBytes() const;

    // Reads at offset and answers the bytes taken; adapter error 4 naming the record when the body
    // is too short for what the string declares.
    static std::size_t ReadFrom(std::span<const std::uint8_t> body, std::size_t offset, int countWidth,
                                std::u16string_view recordName, std::u16string &text);
};

// Adapter error 4 naming the record when body holds fewer than offset + count bytes.
void CheckBodyHolds(std::span<const std::uint8_t> body, std::size_t offset, std::size_t count,
                    std::u16string_view recordName);

} // namespace sheet
