// The binary colour structures: any bytes with any offsets read into a colour whose tint lies in
// -1..1 and whose typed value reads back, or into the automatic colour. Input: the type byte
// (0..3 given, 255 read from the bytes), the three offsets, a tint-form byte, then the bytes.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/ExcelColor.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int type = input.Byte();
    const int typeOffset = input.Byte(), tintOffset = input.Byte(), valueOffset = input.Byte();
    const bool tintIsDouble = input.Byte() & 1;
    const std::string_view rest = input.Rest();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    for (const TExcelColor &c : {ExcelColorFromColorBytes(bytes, typeOffset, type == 255 ? -1 : type & 3, tintOffset,
                                                          tintIsDouble, valueOffset),
                                 ExcelColorFromFullColorBytes(bytes)}) {
        if (!(c.Tint >= -1 && c.Tint <= 1) || !(c == c) || ExcelColorHash(c) != ExcelColorHash(TExcelColor(c)))
            std::abort();
        switch (c.ColorType) {
        case ctRGB:
            ExcelColorRgb(c);
            break;
        case ctTheme:
            ExcelColorTheme(c);
            break;
        case ctIndexed:
            ExcelColorIndex(c);
            break;
        default:
            ExcelColorAutomaticKind(c);
        }
    }
    return 0;
}
