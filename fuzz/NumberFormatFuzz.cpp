// The number-format parser and renderer: any format text renders any value (numbers, date-times,
// Booleans, formula results) into text or the format error; nothing a format says can crash it.
// Input: the value as a little-endian double, an option byte (low two bits: number, formula
// result, date-time, Boolean; 4 hide zeros; 8 the 1904 date system), then the format in UTF-8.
#include "fuzz/FuzzInput.h"
#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const double x = input.Double();
    const std::uint8_t options = input.Byte();
    const std::u16string format = Utf8ToUtf16(input.Rest());
    TCellValue value;
    switch (options & 3) {
    case 0:
        value = TCellValue::FromNumber(x);
        break;
    case 1:
        value = TCellValue::FromFormula(TFormula::Create(u"=A1", TSingleFormulaValue::FromNumber(x)));
        break;
    case 2:
        value = TCellValue::FromDateTime(x);
        break;
    default:
        value = TCellValue::FromBoolean(x != 0);
        break;
    }
    TNumberFormatOptions o;
    o.HideZeros = (options & 4) != 0;
    o.Dates1904 = (options & 8) != 0;
    try {
        FormatValueDetailed(value, format, o);
        IsDateTimeFormat(format);
        GeneralText(value, CurrentFormatSettings().Settings());
    } catch (const Exception &) {
    }
    return 0;
}
