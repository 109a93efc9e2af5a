// The report template's drawing part check over any bytes: a package whose drawing parts are cut,
// broken or not XML gives a text or none, never a crash.
#include "fuzz/FuzzInput.h"
#include "sheet/report/core/DrawingPartCheck.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    DamagedDrawingPart(TBytes(data, data + size));
    return 0;
}
