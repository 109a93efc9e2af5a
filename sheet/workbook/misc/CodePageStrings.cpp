/*
 * Takes strings out of record data along two paths, chosen by whether an encoding is passed: with
 * one, the bytes are bounds-checked and decoded here; with none, TExcelString parses them. Both
 * readers store the text through the reference and return the bytes consumed, so a caller can step
 * past the value. The two converting functions build on the first reader and write the text back
 * behind a copied prefix.
 */
#include "sheet/workbook/misc/CodePageStrings.h"

#include <limits>

#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

std::u16string Decode(std::span<const std::uint8_t> data, std::size_t position, std::size_t count,
                      const TEncoding &encoding, std::u16string_view recordName) {
    CheckBodyHolds(data, position, count, recordName);
    return encoding.GetString(data.subspan(position, count));
}

} // namespace

std::size_t ReadBiffStringWithEncoding(std::span<const std::uint8_t> data, std::size_t position, bool countIs2,
                                       const TEncoding *encoding, std::u16string_view recordName, std::u16string &text) {
    const int width = countIs2 ? 2 : 1;
    if (!encoding)
        return TExcelString::ReadFrom(data, position, width, recordName, text);
    // The count bytes are checked on their own first, since the count has to be read before the
    // text's extent is known.
    CheckBodyHolds(data, position, static_cast<std::size_t>(width), recordName);
    // The low byte comes first: 05 01 is 5 + 256 = 261.
    const std::size_t count = countIs2 ? data[position] | std::size_t(data[position + 1]) << 8 : data[position];
    text = Decode(data, position + width, count, *encoding, recordName);
    return width + count;
}

std::size_t ReadBiffStringCountedWithEncoding(std::span<const std::uint8_t> data, std::size_t position,
                                              const TEncoding *encoding, std::size_t count,
                                              std::u16string_view recordName, std::u16string &text) {
    if (encoding) {
        text = Decode(data, position, count, *encoding, recordName);
        return count;
    }
    // The count has to fit the two bytes put in front below.
    if (count > std::numeric_limits<std::uint16_t>::max())
        RaiseInvalidFile(std::u16string(recordName) + u" record: a string of more than 65535 characters");
    // The BIFF8 reader takes the count from the value itself: give it one in front.
    CheckBodyHolds(data, position, 0, recordName);
    TBytes counted{static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
    counted.insert(counted.end(), data.begin() + static_cast<std::ptrdiff_t>(position), data.end());
    // The 2 bytes put in front are not in data, so they come off the size returned.
    return TExcelString::ReadFrom(counted, 0, 2, recordName, text) - 2;
}

TBytes ConvertStringToBiff8At(std::span<const std::uint8_t> data, std::size_t length, std::size_t position,
                              bool countIs2, const TEncoding *encoding, std::u16string_view recordName) {
    if (data.empty())
        return {};
    // Guards the prefix copy below; the string at position is left to the reader.
    CheckBodyHolds(data, 0, length, recordName);
    std::u16string text;
    ReadBiffStringWithEncoding(data, position, countIs2, encoding, recordName, text);
    TExcelString value;
    value.Init(std::move(text), 2);
    // Data behind the string is not carried over.
    TBytes result(length + static_cast<std::size_t>(value.TotalSize()));
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length), result.begin());
    value.WriteTo(result, length);
    return result;
}

TBytes ConvertTrailingStringToBiff8(std::span<const std::uint8_t> data, std::size_t length, bool countIs2,
                                    const TEncoding *encoding, std::u16string_view recordName) {
    return ConvertStringToBiff8At(data, length, length, countIs2, encoding, recordName);
}

} // namespace sheet
