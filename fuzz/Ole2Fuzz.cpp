// The OLE2 compound file of XLS workbooks: the directory listed, every stream read whole, and
// every storage extracted into a file of its own.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/storage/ole2/Ole2File.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TMemoryStream input(TBytes(data, data + size));
    try {
        TOle2File file(input);
        for (const std::u16string &name : file.StreamNames()) {
            try {
                file.FindStream(name);
                std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.StreamSize()));
                file.ReadFromStream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
            } catch (const Exception &) {
            }
        }
        try {
            TMemoryStream output;
            file.ExtractStorage(std::u16string(1, u'\0') + u"Root Entry", output);
        } catch (const Exception &) {
        }
    } catch (const Exception &) {
    }
    return 0;
}
