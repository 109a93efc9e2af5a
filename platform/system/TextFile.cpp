/*
 * Turns the bytes of a text file into UTF-8 and cuts text into lines. TryReadTextFile reads the
 * file as raw bytes and hands them to DecodeTextFile, which looks for a mark first, then asks
 * IsUtf8Text, and takes the ANSI code page last. SplitTextLines stands apart and expects text that
 * is already decoded.
 */
#include "platform/system/TextFile.h"

#include "platform/system/CodePage.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
    // The division drops an odd last byte: 5 bytes give 2 units.
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        units[i] = static_cast<char16_t>(lo | (hi << 8));
    }
    return Utf16ToUtf8(units);
}

} // namespace

bool IsUtf8Text(std::string_view bytes) {
    // Plain ASCII answers false, so DecodeTextFile sends it through AnsiToUtf8.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
           IsValidUtf8(bytes);
}

std::string DecodeTextFile(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        std::string_view body = bytes.substr(3);
        // Damaged text takes the way through UTF-16 and back, which leaves valid UTF-8.
        return IsValidUtf8(body) ? std::string(body) : Utf16ToUtf8(Utf8ToUtf16(body));
    }
    if (bytes.starts_with("\xFF\xFE"))
        return Utf16BytesToUtf8(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF"))
        return Utf16BytesToUtf8(bytes.substr(2), true);
    if (IsUtf8Text(bytes))
        return std::string(bytes);
    return AnsiToUtf8(bytes);
}

bool TryReadTextFile(const std::string &path, std::string &text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    text = DecodeTextFile(bytes);
    return true;
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR LF counts as one break: "a\r\n\nb" gives "a", an empty line and "b".
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}
