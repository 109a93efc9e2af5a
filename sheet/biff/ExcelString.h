// BIFF8 strings: a character count (1 or 2 bytes, or none), an option byte (bit 0 16-bit characters,
// bit 2 a phonetic block, bit 3 formatting runs), the run count and phonetic size when their bits
// say so, the characters, then the runs and the phonetic block. A value read from a record may go
// on in its CONTINUE records, each segment of characters with its own option byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/Streams.h"

namespace sheet {

class IWorkbookFonts;
struct TRTFRun;

struct TExcelString {
    static constexpr std::uint8_t WideChars = 0x01;
    static constexpr std::uint8_t ExtData = 0x04;
    static constexpr std::uint8_t RichRuns = 0x08;

    int CountWidth = 2; // bytes of the character count: 1 or 2; other values store no count
    std::uint8_t Options = 0;
    std::u16string Text;
    TBytes Runs; // 4 bytes a run: first character, font index; empty when not kept
    int RunsSize = 0;
    TBytes Extension; // the phonetic block as stored; empty when not kept
    int ExtensionSize = 0;
    int Hash = 0;

    // Compressed (8-bit) when every character fits unless forceWide. Adapter error 15 for a text
    // the count cannot hold.
    void Init(std::u16string text, int countWidth, bool forceWide = false);
    // Runs are stored sorted, one per first character, with the workbook's index of their font
    // (added when new).
    void Init(IWorkbookFonts &workbook, int countWidth, std::u16string text, bool forceWide,
              const std::vector<TRTFRun> &runs);
    // EIntOverflow when the size does not fit 32 bits.
    int TotalSize() const;
    // Writes TotalSize() bytes at position; ERangeError when they do not fit; adapter error 15
    // for a character above 255 in an 8-bit value. Blocks that were not kept are written as zeros.
    void WriteTo(TBytes &bytes, std::size_t position) const { CopyToBytes(bytes, position, true); }
    void CopyToBytes(TBytes &bytes, std::size_t position, bool withCount) const;
    TBytes ToBytes() const;

    bool Equals(const TExcelString &other) const;
    bool operator==(const TExcelString &other) const { return Equals(other); }
    int HashCode() const { return Hash; }
    bool IsEmpty() const { return Text.empty(); }
    bool HasText() const { return !Text.empty(); }
    bool HasRuns() const { return Options & RichRuns; }
    bool HasExtData() const { return Options & ExtData; }
    int CharSize() const { return Options & WideChars ? 2 : 1; }
    void FreeRuns();
    void Clear() { *this = TExcelString(); }

    // Reads at offset within one body and answers the bytes taken; adapter error 4 naming the
    // record when the body is too short for what the string declares.
    static std::size_t ReadFrom(std::span<const std::uint8_t> body, std::size_t offset, int countWidth,
                                std::u16string_view recordName, std::u16string &text);
};

// Adapter error 4 naming the record when body holds fewer than offset + count bytes.
void CheckBodyHolds(std::span<const std::uint8_t> body, std::size_t offset, std::size_t count,
                    std::u16string_view recordName);

bool NeedsWideChars(std::u16string_view text);
// One byte a character from position; false, stopping there, at the first character above 255.
// ERangeError when the bytes cannot hold the text.
bool CopyCompressedChars(std::u16string_view text, TBytes &bytes, std::size_t position);
// Writes "?" for characters above 255; false when one was replaced.
bool CopyCompressedCharsLossy(std::u16string_view text, TBytes &bytes, std::size_t position);
// One character a byte; count is cut to the bytes there are.
std::u16string BytesToCompressedString(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t count);
// Drops what the array held and leaves length zero bytes.
void ResetByteArray(std::size_t length, TBytes &bytes);

} // namespace sheet
