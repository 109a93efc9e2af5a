// The connections part of a workbook: any text read into the connection model, written back, and
// read again; from the first reading on, a write and read changes nothing.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/xlsx/connections/XlsxDataConnections.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const bool strict = input.Byte() & 1;
    const std::string_view rest = input.Rest();
    IDataConnections first;
    try {
        first = TXlsxDataConnectionLoader::Load(
            TUTF8Encoding().GetString(std::span(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size())),
            strict);
    } catch (const Exception &) {
        return 0;
    }
    const std::u16string written = TXlsxDataConnectionWriter::Save(first.get(), strict);
    auto second = TXlsxDataConnectionLoader::Load(written, strict);
    FUZZ_CHECK(TXlsxDataConnectionWriter::Save(second.get(), strict) == written);
    return 0;
}
