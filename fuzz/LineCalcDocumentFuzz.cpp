// The control-limit tool's .kplc settings document: what the reader accepts must write and read
// back to the same document.
#include "fuzz/FuzzInput.h"
#include "spc/tools/limits/LineCalcDocument.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    setenv("XDG_CONFIG_HOME", "/tmp/kv-fuzz-line-calc", 0);
    TFuzzInput in(data, size);
    const std::string text(in.Rest());
    try {
        const std::string first = LineCalcDocumentBytes(LineCalcDocumentFromBytes(text));
        FUZZ_CHECK(LineCalcDocumentBytes(LineCalcDocumentFromBytes(first)) == first);
    } catch (const ELineCalcDocument &) {
    }
    return 0;
}
