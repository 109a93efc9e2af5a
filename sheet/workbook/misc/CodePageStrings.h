// Strings as files before BIFF8 store them (a character count of 1 or 2 bytes, then that many bytes
// in the file's code page) read, and turned into the BIFF8 form inside a record's data. Without an
// encoding the value read is a BIFF8 string. Adapter error 4 naming the record for a value that
// runs past the data.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "sheet/model/core/Streams.h"

namespace sheet {

// The bytes the value takes.
std::size_t ReadBiffStringWithEncoding(std::span<const std::uint8_t> data, std::size_t position, bool countIs2,
                                       const TEncoding *encoding, std::u16string_view recordName, std::u16string &text);
// A value whose count the record gives elsewhere: count bytes in the code page, or with no encoding
// a BIFF8 string of count characters stored without its count.
std::size_t ReadBiffStringCountedWithEncoding(std::span<const std::uint8_t> data, std::size_t position,
                                              const TEncoding *encoding, std::size_t count,
                                              std::u16string_view recordName, std::u16string &text);
// The first length bytes of data followed by the string at position as a BIFF8 value with a 2-byte
// count; empty data stays empty.
TBytes ConvertStringToBiff8At(std::span<const std::uint8_t> data, std::size_t length, std::size_t position,
                              bool countIs2, const TEncoding *encoding, std::u16string_view recordName);
// The same for the string that starts right after the first length bytes.
TBytes ConvertTrailingStringToBiff8(std::span<const std::uint8_t> data, std::size_t length, bool countIs2,
                                    const TEncoding *encoding, std::u16string_view recordName);

} // namespace sheet
