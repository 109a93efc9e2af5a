// The text files the suite reads (CSV data, lists, configuration lines) as UTF-8 in memory. A
// byte-order mark names UTF-8 or UTF-16 (little or big endian); without one, bytes that are valid
// UTF-8 are UTF-8 and anything else is the ANSI code page (Shift_JIS). The settings-file reader
// falls back on the same rule when a file has neither mark nor declaration.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// True when unmarked bytes are to be read as UTF-8: they hold a byte above 0x7F and are valid UTF-8.
bool IsUtf8Text(std::string_view bytes);

// The bytes of a text file as UTF-8, without the mark; undecodable bytes become U+FFFD.
std::string DecodeTextFile(std::string_view bytes);

// The whole file as UTF-8 text; false when it cannot be opened or read.
bool TryReadTextFile(const std::string &path, std::string &text);

// The lines of a text as the platform's string lists split it: at CR LF, at LF and at a lone CR
// (files saved by old Mac tools); a break at the very end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);
