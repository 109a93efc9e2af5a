// Pivot cache and pivot table definitions: any text read, written back and read again. Kept
// fragments go back as the reader copied them, so a damaged one may fail the second reading too;
// only the reader's errors may come out.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/pivot/tests/PivotText.h"

using namespace sheet;

namespace {

std::u16string RoundTrip(const std::u16string &xml, bool cache, const TXlsxPivotCacheList &caches) {
    if (cache) {
        TXlsxPivotCache definition;
        ReadPivotText(xml, [&](TOpenXmlReader &r) { definition.ReadDefinition(r); });
        return WritePivotText(definition, u"pivotCacheDefinition", true);
    }
    TXlsxPivotTable table;
    ReadPivotText(xml, [&](TOpenXmlReader &r) { table.Read(r, caches); });
    return WritePivotText(table, u"pivotTableDefinition", false);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const bool cache = input.Byte() & 1;
    const std::string_view rest = input.Rest();
    const std::u16string xml =
        TUTF8Encoding().GetString(std::span(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size()));
    TXlsxPivotCacheList caches;
    auto one = std::make_unique<TXlsxPivotCache>();
    one->Id = 1;
    caches.Add(std::move(one));
    std::u16string written;
    try {
        written = RoundTrip(xml, cache, caches);
    } catch (const Exception &) {
        return 0;
    }
    try {
        RoundTrip(written, cache, caches);
    } catch (const Exception &) {
    }
    return 0;
}
