// Character and code-page routines of the text functions.
#include "sheet/functions/TextRoutines.h"

#include <algorithm>

namespace sheet {

namespace {

// The code points of the bytes 0x80..0x9F; the undefined bytes map to themselves.
constexpr char16_t Windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsUndefined1252(int byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// Byte of a code point of the table's defined entries, or -1.
int TableByteOf(int codePoint) {
    for (int i = 0; i < 32; ++i)
        if (!IsUndefined1252(0x80 + i) && Windows1252High[i] == codePoint)
            return 0x80 + i;
    return -1;
}

bool IsCutSpace(char16_t c) {
    return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Half-width katakana of U+30A1..U+30F3; 0 where the full-width form stays.
constexpr char16_t KatakanaHalf[0x30F3 - 0x30A1 + 1] = {
    0xFF67, 0xFF71, 0xFF68, 0xFF72, 0xFF69, 0xFF73, 0xFF6A, 0xFF74, 0xFF6B, 0xFF75, // 30A1..30AA
    0xFF76, 0,      0xFF77, 0,      0xFF78, 0,      0xFF79, 0,      0xFF7A, 0,      // 30AB..30B4
    0xFF7B, 0,      0xFF7C, 0,      0xFF7D, 0,      0xFF7E, 0,      0xFF7F, 0,      // 30B5..30BE
    0xFF80, 0,      0xFF81, 0,      0xFF6F, 0xFF82, 0,      0xFF83, 0,      0xFF84, // 30BF..30C8
    0,      0xFF85, 0xFF86, 0xFF87, 0xFF88, 0xFF89, 0xFF8A, 0,      0,      0xFF8B, // 30C9..30D2
    0,      0,      0xFF8C, 0,      0,      0xFF8D, 0,      0,      0xFF8E, 0,      // 30D3..30DC
    0,      0xFF8F, 0xFF90, 0xFF91, 0xFF92, 0xFF93, 0xFF6C, 0xFF94, 0xFF6D, 0xFF95, // 30DD..30E6
    0xFF6E, 0xFF96, 0xFF97, 0xFF98, 0xFF99, 0xFF9A, 0xFF9B, 0,      0xFF9C, 0,      // 30E7..30F0
    0,      0xFF66, 0xFF9D};                                                        // 30F1..30F3

} // namespace

int CodePointAt(std::u16string_view text, int index) {
    if (StartsSurrogatePair(text, index))
        return 0x10000 + ((text[index] - 0xD800) << 10) + (text[index + 1] - 0xDC00);
    return text[index];
}

std::u16string CodePointToText(int codePoint) {
    if (codePoint < 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return u"?";
    if (codePoint < 0x10000)
        return std::u16string(1, static_cast<char16_t>(codePoint));
    int v = codePoint - 0x10000;
    return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

bool IsWindows1252Char(int codePoint) {
    if (codePoint < 32)
        return false;
    if (codePoint <= 127 || (codePoint >= 160 && codePoint <= 255))
        return true;
    return TableByteOf(codePoint) >= 0;
}

std::uint8_t ToWindows1252Byte(int codePoint) {
    int b = TableByteOf(codePoint);
    if (b >= 0)
        return static_cast<std::uint8_t>(b);
    if (codePoint == 127 || IsUndefined1252(codePoint) || codePoint < 32 || codePoint >= 256)
        return 32;
    return static_cast<std::uint8_t>(codePoint);
}

std::vector<std::uint8_t> TextToWindows1252(std::u16string_view text, int start, int count) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::max(count, 0));
    for (int i = start; i < start + count && i < static_cast<int>(text.size()); ++i)
        bytes.push_back(ToWindows1252Byte(text[i]));
    return bytes;
}

int FromWindows1252Byte(std::uint8_t byte) {
    return byte >= 0x80 && byte <= 0x9F ? Windows1252High[byte - 0x80] : byte;
}

int FromWindows1252Printable(std::uint8_t byte) {
    if (byte < 32)
        return 31;
    if (byte >= 0x80 && byte <= 0x9F)
        return IsUndefined1252(byte) ? 32 : Windows1252High[byte - 0x80];
    return byte;
}

bool IsSurrogatePairEnd(std::u16string_view text, int index, int start) {
    if (text.empty() || index < start + 1 || index >= static_cast<int>(text.size()))
        return false;
    return StartsSurrogatePair(text, index - 1);
}

void BackOffSurrogateCut(std::u16string_view text, int start, int &count) {
    // A cut just after a high surrogate would split its pair.
    if (count >= 1 && StartsSurrogatePair(text, start + count - 1))
        --count;
}

void ForwardSurrogateCut(std::u16string_view text, int start, int &count) {
    if (StartsSurrogatePair(text, start + count - 1))
        ++count;
}

int FindCutBefore(std::u16string_view text, int start, int end, int wanted) {
    if (wanted >= end - start)
        return end - start;
    for (int j = wanted - 1; j >= std::max(0, wanted - 500); --j)
        if (start + j < static_cast<int>(text.size()) && IsCutSpace(text[start + j]))
            return j + 1;
    BackOffSurrogateCut(text, start, wanted);
    return wanted;
}

std::u16string FullWidthToHalfWidth(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t &c : out) {
        if (c == 0x3000)
            c = u' ';
        else if (c >= 0xFF01 && c <= 0xFF5D)
            c = static_cast<char16_t>(c - 0xFEE0);
        else if (c >= 0x30A1 && c <= 0x30F3 && KatakanaHalf[c - 0x30A1] != 0)
            c = KatakanaHalf[c - 0x30A1];
    }
    return out;
}

} // namespace sheet
