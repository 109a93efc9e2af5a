// The message definition of the web message control: the tag to watch, the default text and the
// entries that turn a value into a text, a dot colour and a sound. The file is text in the ANSI
// code page with lines ending in LF; texts are kept in UTF-8, the tag name in the file's bytes,
// as the server knows it.
#pragma once

#include "platform/ui/Color.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class EMessageDefinitionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TMessageEntry {
    // False when the value line is not a number: the entry never matches.
    bool HasValue = true;
    double Value = 0;
    std::string Text;
    bool Loop = false;
    std::string Sound;
    TColor LitColor = clBlack;
};

struct TMessageDefinition {
    std::string TagNameAnsi;
    std::string DefaultText;
    std::vector<TMessageEntry> Entries;

    // The first entry whose value equals value exactly, or nullptr.
    const TMessageEntry *Match(double value) const;
};

// The longest tag name the server's name record holds.
constexpr size_t MaxTagNameBytes = 255;
// Entries read at most; a count beyond the data gives empty entries up to it.
constexpr int MaxMessageEntries = 1000;
// Bytes of a line kept; the rest up to its LF is skipped.
constexpr size_t MaxDefinitionLineBytes = 1023;

// Reads the line that starts at position: the bytes before the next LF (all that is left when
// there is none), without trailing blanks and control characters. position moves past it.
std::string ReadTextLine(std::string_view data, size_t &position);

// Raises EMessageDefinitionError naming the line and what is wrong with it.
TMessageDefinition ReadMessageDefinition(std::string_view data);

// Hexadecimal digits up to the first other character, as 0x00BBGGRR; none gives black.
TColor ReadDotColor(std::string_view text);
