// The demand settings document: any bytes give settings or the reason they cannot; settings
// that were read write a document that reads back the same.
#include "energy/demand/DemandDocument.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    using namespace Demand;
    TDemandSettings s;
    try {
        s = ReadDemandDocument(std::string(reinterpret_cast<const char *>(data), size), {});
    } catch (const EDemandDocumentError &) {
        return 0;
    }
    FUZZ_CHECK(s.Pattern.size() <= MaxPatternEntries);
    TDemandSettings again = ReadDemandDocument(WriteDemandDocument(s), {});
    // Texts whose white space XML folds may differ; the numbers and flags may not.
    FUZZ_CHECK(again.DemandValue == s.DemandValue || (s.DemandValue != s.DemandValue));
    FUZZ_CHECK(again.Alarms[0].PosFinish == s.Alarms[0].PosFinish);
    FUZZ_CHECK(again.TimeRange == s.TimeRange && again.VelnorMode == s.VelnorMode);
    return 0;
}
