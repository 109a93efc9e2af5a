// Change blocks as the live sheet reads them after copying, in both forms, and the registration
// service's request header: never past the bytes given, every entry index inside the cache.
#include "fuzz/FuzzInput.h"
#include "outside/excellog/ExcelLogServer.h"
#include "sheet/report/client/LiveSheetBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int count = input.Byte();
    const int32_t limit = input.Byte() % 16;
    const std::uint8_t textMask = input.Byte();
    const std::string block(input.Rest());
    const auto isText = [&](int32_t i) { return ((textMask >> (i % 8)) & 1) != 0; };
    for (const TTagChange &change : ReadLocalChangeBlock(block, count, isText, limit))
        FUZZ_CHECK(change.Index >= 0 && change.Index < limit);
    for (const TTagChange &change : ReadWebChangeBlock(block, count, limit))
        FUZZ_CHECK(change.Index >= 0 && change.Index < limit && change.Text.size() <= block.size());
    TExcelLogHeader header;
    std::string error;
    if (ReadExcelLogHeader(block, header, error))
        FUZZ_CHECK(header.Length >= 26 && header.Command == 2000);
    else
        FUZZ_CHECK(!error.empty());
    return 0;
}
