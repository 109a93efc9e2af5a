/*
 * Turns the text of a message definition into a TMessageDefinition, taking one line after another
 * from a single byte view. ReadMessageDefinition owns the position and ReadTextLine advances it,
 * so the order of the calls is the file format: four head lines, then six lines for an entry. Past
 * the end of the data a line reads as empty, so a short file gives defaults instead of an error.
 * An overlong tag name or a bad count raises EMessageDefinitionError; a bad entry line only
 * changes that entry.
 */
#include "web/notice/MessageDefinition.h"

#include "platform/system/CodePage.h"
#include "platform/system/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

// A decimal integer with blanks around it at most.
bool TryReadInteger(const std::string &text, long &value) {
    size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos)
        return false;
    const char *start = text.c_str() + begin;
    char *end = nullptr;
    // strtol sets errno on overflow but does not clear it on success.
    errno = 0;
    value = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE)
        return false;
    // " 5 " passes, "5x" does not.
    return std::string_view(end).find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

const TMessageEntry *TMessageDefinition::Match(double value) const {
    // The order of the file decides between equal values. NaN equals nothing and gives nullptr.
    for (const TMessageEntry &entry : Entries)
        if (entry.HasValue && entry.Value == value)
            return &entry;
    return nullptr;
}

std::string ReadTextLine(std::string_view data, size_t &position) {
    if (position >= data.size())
        return {};
    size_t lf = data.find('\n', position);
    size_t end = lf == std::string_view::npos ? data.size() : lf;
    std::string_view line = data.substr(position, std::min(end - position, MaxDefinitionLineBytes));
    // Taken from the LF and not from the capped line, or the cut-off tail would be read as the
    // next line.
    position = lf == std::string_view::npos ? data.size() : lf + 1;
    size_t keep = line.size();
    // The cast keeps bytes from 0x80 up, as in double-byte characters, from counting as negative
    // and being trimmed. A CR before the LF goes here too.
    while (keep > 0 && static_cast<unsigned char>(line[keep - 1]) <= ' ')
        --keep;
    return std::string(line.substr(0, keep));
}

TColor ReadDotColor(std::string_view text) {
    uint32_t color = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // Longer input keeps its last six digits: "120000FF" gives 0x0000FF after the mask.
        color = (color << 4) | static_cast<uint32_t>(digit);
    }
    return static_cast<TColor>(color & 0xFFFFFF);
}

TMessageDefinition ReadMessageDefinition(std::string_view data) {
    TMessageDefinition definition;
    size_t position = 0;
    ReadTextLine(data, position);
    definition.TagNameAnsi = ReadTextLine(data, position);
    if (definition.TagNameAnsi.size() > MaxTagNameBytes)
        throw EMessageDefinitionError("line 2: the tag name is longer than " + std::to_string(MaxTagNameBytes) +
                                      " bytes");
    definition.DefaultText = AnsiToUtf8(ReadTextLine(data, position));
    std::string countLine = ReadTextLine(data, position);
    long count = 0;
    if (!countLine.empty() && (!TryReadInteger(countLine, count) || count < 0))
        throw EMessageDefinitionError("line 4: the entry count \"" + AnsiToUtf8(countLine) +
                                      "\" is not a whole number of 0 or more");
    if (count > MaxMessageEntries)
        throw EMessageDefinitionError("line 4: more than " + std::to_string(MaxMessageEntries) + " entries");
    for (long i = 0; i < count; ++i) {
        TMessageEntry entry;
        std::string valueLine = ReadTextLine(data, position);
        // A missing entry reads as empty lines, whose value is 0.
        entry.HasValue = valueLine.empty() || TryTextToFloat(valueLine, entry.Value);
        entry.Text = AnsiToUtf8(ReadTextLine(data, position));
        long loop = 0;
        entry.Loop = TryReadInteger(ReadTextLine(data, position), loop) && loop == 1;
        entry.Sound = AnsiToUtf8(ReadTextLine(data, position));
        entry.LitColor = ReadDotColor(ReadTextLine(data, position));
        // The sixth line is not used, but skipping the read would shift the following entries by a
        // line.
        ReadTextLine(data, position);
        definition.Entries.push_back(std::move(entry));
    }
    return definition;
}
