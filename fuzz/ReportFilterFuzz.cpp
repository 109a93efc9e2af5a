// Row filters of the report engine: the input is a filter text (UTF-16LE), compiled over a small
// table and run over its records. A bad filter is refused with a core exception, never a crash.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/report/engine/FilterParser.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::string_view bytes = input.Rest();
    std::u16string filter;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        filter.push_back(
            static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8));
    const std::vector<std::vector<TCellValue>> records = {
        {TCellValue::FromText(u"Bolts"), TCellValue::FromNumber(12.5), TCellValue::FromDateTime(46357)},
        {TCellValue::Empty(), TCellValue::FromBoolean(true), TCellValue::FromText(u"O'Brien")},
    };
    try {
        TSimpleFilterParser parser(
            filter, u"Orders",
            std::make_unique<TArrayLinqFieldDefinitions>(std::vector<std::u16string>{u"Item", u"Amount", u"Day"}));
        for (const auto &record : records) {
            try {
                parser.Evaluate([&](int field, TReportValue &value) {
                    FUZZ_CHECK(field >= 0 && field < 3);
                    value = TReportValue::FromCellValue(record[field]);
                });
            } catch (const EZoduVerCoreException &) {
            }
        }
    } catch (const EZoduVerCoreException &) {
    }
    return 0;
}
