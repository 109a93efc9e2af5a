// Text bound for the ANSI code page (Shift_JIS) where a character it cannot hold must be said
// rather than stored as the "?" that Utf8ToAnsi writes: names and texts a user typed, sent to a
// service or written into a document that is read back.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A text holding a character the ANSI code page lacks; the message names it (U+XXXX) and the
// line of the text it stands in.
class EAnsiTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The ANSI bytes of a UTF-8 text; EAnsiTextError for a character the code page cannot hold.
// Bytes that did not decode when the text was read (U+FFFD) stay "?", as they were read.
std::string Utf8ToAnsiStrict(std::string_view utf8);
