/*
 * Turns the downloaded bytes into a map from base text to translation in one pass: the bytes are
 * joined into UTF-16 units, cut into lines and split at the tabs, and the key and one language
 * column are stored as UTF-8. Nothing is kept between calls, and malformed lines are skipped
 * rather than reported.
 */
#include "web/viewer/control/LanguageDictionary.h"

#include "platform/system/CodePage.h"

#include <vector>

namespace {
// Longer lines are cut here.
constexpr size_t MaxLineChars = 4096;
} // namespace

std::map<std::string, std::string> ParseLanguageDictionary(const std::string &bytes, int language) {
    std::map<std::string, std::string> dictionary;
    if (language < 2)
        return dictionary;
    std::u16string text;
    size_t start = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                           static_cast<unsigned char>(bytes[1]) == 0xFE
                       ? 2
                       : 0;
    // Stops before an odd last byte, which cannot form a unit.
    for (size_t i = start; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    size_t pos = 0;
    bool heading = true;
    while (pos < text.size()) {
        size_t end = text.find_first_of(u"\r\n", pos);
        if (end == std::u16string::npos)
            end = text.size();
        // Only the copy is cut; pos moves to the real line end, so the rest of an overlong line is
        // dropped and not read as a new one.
        std::u16string line = text.substr(pos, std::min(end - pos, MaxLineChars));
        pos = end;
        // CR, LF and the pair CR LF each end one line.
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;
        if (heading) {
            heading = false;
            continue;
        }
        std::vector<std::u16string> fields;
        size_t f = 0;
        for (;;) {
            const size_t tab = line.find(u'\t', f);
            fields.push_back(line.substr(f, tab == std::u16string::npos ? std::u16string::npos : tab - f));
            if (tab == std::u16string::npos)
                break;
            f = tab + 1;
        }
        // Language 2 reads fields[3]. As the column is at least 3, the size test below also covers
        // fields[2].
        const size_t column = static_cast<size_t>(language) + 1;
        if (fields.size() <= column || fields[2].empty() || fields[column].empty())
            continue;
        dictionary[Utf16ToUtf8(fields[2])] = Utf16ToUtf8(fields[column]);
    }
    return dictionary;
}
