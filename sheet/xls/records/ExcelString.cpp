// BIFF8 string reading and writing.
#include "sheet/xls/records/ExcelString.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Strings are held as UTF-16 and stored as a count of one or two bytes, an options byte and
// characters of 8 or 16 bits. Init settles the count width and the character width that WriteTo
// and ToBytes then use, so it has to come first. ReadFrom goes the other way and passes each part
// through CheckBodyHolds before touching it, so a short record raises an invalid-file error.
std::u16string Number(std::size_t value) {
    std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

} // namespace

// Subtracts instead of adding offset and count, so a huge count cannot wrap around. With 10 bytes
// and offset 8, a count of 2 passes and 3 raises; a count of 0 at the very end passes.
void CheckBodyHolds(std::span<const std::uint8_t> body, std::size_t offset, std::size_t count,
                    std::u16string_view recordName) {
    if (offset > body.size() || count > body.size() - offset)
        RaiseInvalidFile(std::u16string(recordName) + u" record of " + Number(body.size()) + u" bytes: " +
                         Number(count) + u" bytes needed at byte " + Number(offset));
}

void TExcelString::Init(std::u16string text, int countWidth, bool forceWide) {
    Text = std::move(text);
    // Every width other than 1 is taken as 2.
    CountWidth = countWidth == 1 ? 1 : 2;
    Wide = forceWide;
    for (char16_t c : Text)
        if (c > 0xFF)
            Wide = true;
}

void TExcelString::WriteTo(TBytes &bytes, std::size_t position) const {
    const std::size_t size = static_cast<std::size_t>(TotalSize());
    if (position > bytes.size() || size > bytes.size() - position)
        throw ERangeError();
    std::uint8_t *p = bytes.data() + position;
    const std::size_t n = Text.size();
    // A one-byte count would wrap: 256 characters would be written as 0.
    if ((CountWidth == 1 && n > 0xFF) || n > 0xFFFF)
        throw ERangeError();
    *p++ = static_cast<std::uint8_t>(n);
    if (CountWidth == 2)
        *p++ = static_cast<std::uint8_t>(n >> 8);
    *p++ = Wide ? 1 : 0;
    for (char16_t c : Text) {
        *p++ = static_cast<std::uint8_t>(c);
        if (Wide)
            *p++ = static_cast<std::uint8_t>(c >> 8);
    }
}

TBytes TExcelString::ToBytes() const {
    TBytes out(static_cast<std::size_t>(TotalSize()));
    WriteTo(out, 0);
    return out;
}

// Returns the bytes consumed, so the caller can go on behind the string. If the last check raises,
// text has already been overwritten.
std::size_t TExcelString::ReadFrom(std::span<const std::uint8_t> body, std::size_t offset, int countWidth,
                                   std::u16string_view recordName, std::u16string &text) {
    const std::size_t start = offset;
    CheckBodyHolds(body, offset, static_cast<std::size_t>(countWidth) + 1, recordName);
    std::size_t count = body[offset];
    if (countWidth == 2)
        count |= std::size_t(body[offset + 1]) << 8;
    offset += static_cast<std::size_t>(countWidth);
    const std::uint8_t options = body[offset++];
    std::size_t runs = 0, phonetic = 0;
    // The run count comes before the phonetic size, and both before the characters, though their
    // data follows the characters.
    if (options & 0x08) {
        CheckBodyHolds(body, offset, 2, recordName);
        runs = ReadUInt16LE(body, offset);
        offset += 2;
    }
    if (options & 0x04) {
        CheckBodyHolds(body, offset, 4, recordName);
        phonetic = ReadUInt32LE(body, offset);
        offset += 4;
    }
    const bool wide = options & 0x01;
    const std::size_t bytes = count * (wide ? 2 : 1);
    CheckBodyHolds(body, offset, bytes, recordName);
    text.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        text[i] = wide ? char16_t(body[offset + 2 * i] | (body[offset + 2 * i + 1] << 8)) : char16_t(body[offset + i]);
    offset += bytes;
    // Formatting runs (4 bytes each) and phonetic data are skipped but counted: 3 wide characters
    // with 2 runs and a two-byte count take 2 + 1 + 2 + 6 + 8 = 19 bytes.
    CheckBodyHolds(body, offset, runs * 4 + phonetic, recordName);
    offset += runs * 4 + phonetic;
    return offset - start;
}

} // namespace sheet
