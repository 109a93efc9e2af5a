// Animated cursor files: any bytes are read or refused with a cause, and a file read names only
// frames it holds, with a time for every step.
#include "fuzz/FuzzInput.h"
#include "web/viewer/controls/AniCursorFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    TAniCursor ani;
    std::string error;
    if (!ReadAniCursor(bytes, ani, error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(!ani.Frames.empty() && !ani.StepFrames.empty());
    FUZZ_CHECK(ani.StepFrames.size() == ani.StepJiffies.size());
    for (int frame : ani.StepFrames)
        FUZZ_CHECK(frame >= 0 && static_cast<size_t>(frame) < ani.Frames.size());
    return 0;
}
