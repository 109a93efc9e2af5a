// The panel document (.kvp): any bytes read to a stage and a cause; what was read whole writes
// back to bytes that read the same.
#include "fuzz/FuzzInput.h"
#include "panel/document/PanelDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TPanelReadResult read = ReadPanelDocument(std::string_view(reinterpret_cast<const char *>(data), size));
    FUZZ_CHECK(read.Ok() == read.Error.empty());
    if (!read.Ok())
        return 0;
    std::string written = WritePanelDocument(read.Document);
    TPanelReadResult again = ReadPanelDocument(written);
    FUZZ_CHECK(again.Ok());
    FUZZ_CHECK(WritePanelDocument(again.Document) == written);
    return 0;
}
