// Strings of files before BIFF8 inside record data: refused with a file-layer exception, or read,
// and the BIFF8 value they turn into reads back as the same text.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/misc/CodePageStrings.h"
#include "sheet/storage/xml/CodePageEncoding.h"

using namespace sheet;

// Takes a mode byte and a start offset from the input, then reads one string from the remaining
// bytes. Strings with their own count are also converted to BIFF8 and read again at the same
// offset. A sheet exception at any step, conversion included, ends the run quietly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::unique_ptr<TEncoding> latin = EncodingForCodePage(1252), japanese = EncodingForCodePage(932);
    TFuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    // Used as the string's start offset, 0 to 255, which may lie past the end of the bytes.
    const std::size_t length = input.Byte();
    const std::string_view rest = input.Rest();
    const std::span bytes(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    // Bit 0 wins over bit 1, so mode 3 reads as 1252; with neither set the encoding is null.
    const TEncoding *encoding = mode & 1 ? latin.get() : mode & 2 ? japanese.get() : nullptr;
    const bool countIs2 = mode & 4;
    try {
        std::u16string text;
        if (mode & 8) {
            // The count comes from the high four bits: mode 0xF8 asks for 15.
            const std::size_t taken = ReadBiffStringCountedWithEncoding(bytes, length, encoding, mode >> 4, u"FUZZ", text);
            FUZZ_CHECK(length + taken <= bytes.size());
            return 0;
        }
        const std::size_t taken = ReadBiffStringWithEncoding(bytes, length, countIs2, encoding, u"FUZZ", text);
        FUZZ_CHECK(length + taken <= bytes.size());
        const TBytes converted = ConvertTrailingStringToBiff8(bytes, length, countIs2, encoding, u"FUZZ");
        std::u16string again;
        const std::size_t stored = TExcelString::ReadFrom(converted, length, 2, u"FUZZ", again);
        // The string must end exactly where the converted bytes do, with nothing left over.
        FUZZ_CHECK(length + stored == converted.size());
        FUZZ_CHECK(again == text);
    } catch (const Exception &) {
    }
    return 0;
}
