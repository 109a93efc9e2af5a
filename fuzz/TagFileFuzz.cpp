// The core API stand-in's tag-definition CSV: any text gives tag definitions or an error that
// names the file and the line (the last line read, 0 for an empty file).
#include "fuzz/FuzzInput.h"
#include "outside/coreapi/TagFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    std::vector<TTagDef> defs;
    std::string error;
    int line = 0;
    if (!TryParseTagFile(text, "fuzz.csv", defs, error, &line))
        FUZZ_CHECK(error.starts_with("fuzz.csv line ") && line >= 0); // line 0: a file without tags
    return 0;
}
