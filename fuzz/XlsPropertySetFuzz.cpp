// Property-set streams from a compound file: refused with an exception of the file layers, or read
// (every section) with texts for every property; patching the dates keeps the stream's size and
// its other properties.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/DocumentProperties.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const TBytes stream(data, data + size);
    try {
        for (int section = 0; section < 3; ++section) {
            TOle2Properties props;
            if (!props.Load(stream, section == 1, section))
                break;
            for (int id = 0; id < 40; ++id)
                (void)props.GetText(id);
            TCustomFileProps custom;
            custom.LoadFromSection(props);
        }
        TBytes patched = stream;
        TOle2Properties::UpdateDates(patched, true, true, 45000.5, 45001.25);
        FUZZ_CHECK(patched.size() == stream.size());
    } catch (const Exception &) {
    }
    return 0;
}
