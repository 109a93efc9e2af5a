// The four text encodings of the suite's settings files (ANSI = Shift_JIS, UTF-8, UTF-16 LE/BE),
// the guess of a file's encoding from its first bytes, and the byte conversions to and from the
// UTF-8 text the suite keeps in memory. Used by the string lists, the XML reader and the writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum TEncoding : std::uint8_t { enShiftJIS = 0, enUTF8 = 1, enUTF16 = 2, enUTF16BE = 3 };

// The names written in XML declarations; big-endian UTF-16 is named "UTF-16" as well.
extern const char *const EncodingNames[4];

// The byte-order mark of an encoding ("" for Shift_JIS).
std::string_view ByteOrderMark(TEncoding encoding);

// Guesses the encoding of a file from its byte-order mark, its declaration, or its bytes.
// Throws std::system_error when the file cannot be read.
TEncoding DetectFileEncoding(const std::string &fileName);
// The same guess over bytes already in memory.
TEncoding DetectEncoding(std::string_view bytes);

// Bytes in an encoding (without its mark) to UTF-8; undecodable bytes become U+FFFD.
std::string DecodeText(std::string_view bytes, TEncoding encoding);
// The bytes of a file to UTF-8 in the encoding DetectEncoding finds; a byte-order mark only names
// the encoding and is left out of the text.
std::string DecodeFileText(std::string_view bytes);
// UTF-8 text to bytes in an encoding, without a mark; Shift_JIS writes '?' for what it cannot hold.
std::string EncodeText(std::string_view utf8, TEncoding encoding);

// Whole file as bytes; throws std::system_error naming the file when it cannot be read.
std::string ReadFileBytes(const std::string &fileName);
// Creates a file, or replaces one whole or not at all (WriteWholeFile); throws std::system_error
// naming the file on failure.
void WriteFileBytes(const std::string &fileName, std::string_view bytes);
