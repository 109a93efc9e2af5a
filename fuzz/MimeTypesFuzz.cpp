// The system MIME table as the web server reads it.
#include "fuzz/FuzzInput.h"
#include "web/server/gate/SystemMimeTypes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    ParseMimeTypes(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
