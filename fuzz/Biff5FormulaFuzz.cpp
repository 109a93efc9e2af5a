// The old-format formula converter on formula bytes from BIFF2-BIFF5 files: a formula converts to
// BIFF8 bytes that fill their result exactly, or is refused with an exception of the file layers.
// Input: a version byte (2..5 from its low bits), an option byte (1 3-D references allowed, 2 8-bit
// strings), the token length (255: all of it), then the formula bytes.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/Biff5FormulaConverter.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int version = 2 + input.Byte() % 4;
    const std::uint8_t options = input.Byte(), lengthByte = input.Byte();
    const std::string_view rest = input.Rest();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    const int end = lengthByte == 255 ? static_cast<int>(bytes.size()) : std::min<int>(lengthByte, bytes.size());
    TExternSheetInFileList inFile;
    inFile.Add(std::u16string(1, u'\x02'));
    inFile.Add(u"\x01" u"C:\\data\\book.xls");
    TExternSheetList sheets;
    TBiff5FormulaConverter converter;
    try {
        converter.ConvertToBiff8(bytes, 0, options & 1, version, nullptr, options & 2, &inFile, sheets, end);
        TBytes out(static_cast<std::size_t>(converter.ResultSize()));
        converter.WriteResult(out, 0);
        FUZZ_CHECK(converter.ExtraSize() <= converter.ResultSize());
    } catch (const Exception &) {
    }
    return 0;
}
