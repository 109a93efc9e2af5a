/*
 * Cuts delimited text into fields on its ANSI bytes. SplitFields converts the UTF-8 input once,
 * calls NextAnsiField until the position reaches the end mark, and converts each field back.
 */
#include "building/viewer/operation/FieldSplitter.h"

#include "platform/system/CodePage.h"

namespace {

// The byte after a lead byte may equal a delimiter: ポ is 83 7C, and 7C is "|". Stepping over both
// keeps the character whole.
bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace

std::string NextAnsiField(std::string_view ansi, int &pos, char delimiter) {
    size_t i = pos < 1 ? 0 : size_t(pos - 1);
    const size_t start = i;
    while (i < ansi.size()) {
        const unsigned char c = static_cast<unsigned char>(ansi[i]);
        if (c == static_cast<unsigned char>(delimiter)) {
            // Positions count from 1: in "a,b" the comma has index 1, so the next field starts at
            // 3.
            pos = int(i + 2);
            return std::string(ansi.substr(start, i - start));
        }
        i += IsLeadByte(c) && i + 1 < ansi.size() ? 2 : 1;
    }
    // No delimiter left: the rest, cut after 999 characters (a double-byte one counts once).
    size_t end = start, chars = 0;
    while (end < ansi.size() && chars < 999) {
        end += IsLeadByte(static_cast<unsigned char>(ansi[end])) && end + 1 < ansi.size() ? 2 : 1;
        ++chars;
    }
    pos = FieldSplitterEnd;
    return start < ansi.size() ? std::string(ansi.substr(start, end - start)) : std::string();
}

std::vector<std::string> SplitFields(std::string_view utf8, char delimiter) {
    const std::string ansi = Utf8ToAnsi(utf8);
    std::vector<std::string> fields;
    int pos = 1;
    // A trailing delimiter yields a last empty field, and empty text yields one empty field.
    while (pos != FieldSplitterEnd)
        fields.push_back(AnsiToUtf8(NextAnsiField(ansi, pos, delimiter)));
    return fields;
}
