// Report data table streams as the report window receives them in web mode: a damaged stream is
// refused with the table's stream error, never a crash; what a stream loads into saves and loads
// again to the same bytes.
#include <cstdlib>

#include "sheet/report/core/DataManager.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TMemoryStream in(TBytes(data, data + size));
    TDataManager table;
    try {
        table.LoadFromStream(in);
    } catch (const EDataTableStreamError &) {
        return 0;
    }
    TMemoryStream first;
    table.SaveToStream(first);
    first.Seek(0, 0);
    TDataManager again;
    again.LoadFromStream(first);
    TMemoryStream second;
    again.SaveToStream(second);
    if (first.Data() != second.Data())
        std::abort();
    return 0;
}
