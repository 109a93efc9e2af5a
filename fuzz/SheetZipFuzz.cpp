// The spreadsheet's zip reader: the central directory of any bytes, then every entry read to
// its end through its stored or deflated stream with its CRC and sizes checked.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/zip/ZippyReader.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    auto stream = std::make_unique<TMemoryStream>(TBytes(data, data + size));
    TZippyReader zip(false);
    try {
        zip.Open(stream.release(), true);
    } catch (const Exception &) {
        return 0;
    }
    std::vector<std::u16string> names;
    for (int i = 0; i < zip.Files().Count(); ++i)
        names.push_back(zip.Files().Items(i).Name);
    for (const std::u16string &name : names) {
        try {
            std::unique_ptr<TStream> entry = zip.OpenEntry(name);
            std::uint8_t buffer[4096];
            while (entry->Read(buffer, sizeof buffer) > 0) {
            }
        } catch (const Exception &) {
        }
    }
    return 0;
}
