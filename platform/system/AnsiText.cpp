// Conversion to the ANSI code page one character at a time, so that the first one it lacks is
// named with its line.
#include "platform/system/AnsiText.h"

#include "platform/system/CodePage.h"

#include <cstdio>

std::string Utf8ToAnsiStrict(std::string_view utf8) {
    std::string ansi;
    ansi.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t c = DecodeUtf8(utf8, pos);
        if (c < 0x80) {
            ansi += static_cast<char>(c);
            continue;
        }
        const std::string bytes = Utf8ToAnsi(utf8.substr(start, pos - start));
        // U+FFFD stands for bytes a document already held undecodable; they stay "?" as read.
        if (bytes == "?" && c != 0xFFFD) {
            // Named by its line, so that a whole document's text points at the one place.
            std::size_t from = utf8.rfind('\n', start);
            from = from == std::string_view::npos ? 0 : from + 1;
            std::string line(utf8.substr(from, utf8.find_first_of("\r\n", start) - from));
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            throw EAnsiTextError(std::string("the character ") + code + " cannot be written in Shift_JIS: \"" +
                                 Utf8Prefix(line, 80) + "\"");
        }
        ansi += bytes;
    }
    return ansi;
}
