// Text at the boundary of files and wire formats: the ANSI code page of the suite, which is
// Shift_JIS (CP932), UTF-8 and UTF-16. Conversions never fail: a byte sequence that does not
// decode becomes U+FFFD, and a character the target cannot hold becomes '?' (as the Windows
// default character does).
#pragma once

#include <string>
#include <string_view>

std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

std::u16string AnsiToUtf16(std::string_view ansi);
std::string Utf16ToAnsi(std::u16string_view utf16);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Decodes one UTF-8 sequence at text[pos], advancing pos; U+FFFD (one byte consumed) when invalid.
char32_t DecodeUtf8(std::string_view text, size_t &pos);
void AppendUtf8(std::string &out, char32_t code);
// The first count characters of a UTF-8 text (a text column's cut, never inside a character).
std::string Utf8Prefix(std::string_view text, size_t count);
// The longest start of a text that fits a field of `bytes` bytes (or UTF-16 `units`) without
// cutting a character: for UTF-8, for the ANSI code page (a Shift_JIS lead byte keeps its
// trail byte) and for UTF-16 (never between the two halves of a surrogate pair).
std::string Utf8CutBytes(std::string_view text, size_t bytes);
std::string AnsiCutBytes(std::string_view ansi, size_t bytes);
std::u16string Utf16CutUnits(std::u16string_view text, size_t units);
// The length of that start of a UTF-16 text.
size_t Utf16CutLength(std::u16string_view text, size_t units);

// Any Windows code page by number (437, 1252, 932, 20127, 28591, ...) through iconv. Decoding
// stops before an incomplete sequence at the end unless `final` (then it becomes U+FFFD, as do bytes
// that do not decode) and answers the bytes it used, -1 when the platform lacks the code page.
// Encoding writes '?' for a character the code page cannot hold (in its single-byte state, so
// that a shifting encoding such as ISO-2022-JP stays readable) and counts them in *replaced when
// given; false when it lacks the code page.
bool CodePageAvailable(int codePage);
long long CodePageToUtf16(int codePage, std::string_view bytes, std::u16string &out, bool final = true);
bool Utf16ToCodePage(int codePage, std::u16string_view text, std::string &out, size_t *replaced = nullptr);
