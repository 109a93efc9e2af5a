// The event list's settings document (.kgr): any bytes are read as settings and column
// definitions or refused with EEvGridError; what was read writes a document that reads back
// to the same document.
#include "events/list/grid/EvGridInfo.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string stream(reinterpret_cast<const char *>(data), size);
    TEvGridParam settings;
    TColDefList definitions;
    try {
        if (!LoadEvGridInfo(settings, definitions, false, stream))
            return 0;
    } catch (const EEvGridError &) {
        return 0;
    }
    std::string written;
    LoadEvGridInfo(settings, definitions, true, written);
    TEvGridParam again;
    TColDefList againDefinitions;
    std::string reread = written;
    FUZZ_CHECK(LoadEvGridInfo(again, againDefinitions, false, reread));
    std::string rewritten;
    LoadEvGridInfo(again, againDefinitions, true, rewritten);
    FUZZ_CHECK(rewritten == written);
    return 0;
}
