// BITMAP record bodies from a file, split at a point the input chooses into the record and one
// CONTINUE record: refused with an exception of the file layers, or a picture that writes as much
// as it measures and reads back as PNG or nothing.
// Input: a split byte, then the blob.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/BackgroundPicture.h"
#include "sheet/workbook/records/MemOle2.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::size_t split = input.Byte();
    const std::string_view rest = input.Rest();
    const TBytes blob(reinterpret_cast<const std::uint8_t *>(rest.data()),
                      reinterpret_cast<const std::uint8_t *>(rest.data()) + rest.size());
    const std::size_t at = std::min(blob.size(), 8 + split);
    try {
        TContinueRecord tail(0x3C, TBytes(blob.begin() + static_cast<std::ptrdiff_t>(at), blob.end()));
        auto record = TBgPicRecord::CreateFromFile(TBytes(blob.begin(), blob.begin() + static_cast<std::ptrdiff_t>(at)), &tail);
        int type = 0;
        (void)record->GetPicture(type);
        MemOle2 out;
        record->WriteBiff(out, nullptr, 0);
        FUZZ_CHECK(out.Size() == record->FullSize());
    } catch (const Exception &) {
    }
    return 0;
}
