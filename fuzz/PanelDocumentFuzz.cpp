// The panel document (.kvp): any bytes read to a stage and a cause; what was read whole writes
// back to bytes that read the same, and the security and BA records of its trailer, read and
// written again, read the same.
#include "fuzz/FuzzInput.h"
#include "panel/document/PanelDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TPanelReadResult read = ReadPanelDocument(std::string_view(reinterpret_cast<const char *>(data), size));
    FUZZ_CHECK(read.Ok() == read.Error.empty());
    const TPanelSecurityRecord security = ParsePanelSecurity(read.Document.Trailer[2]);
    FUZZ_CHECK(ParsePanelSecurity(FormatPanelSecurity(security)) == security);
    const TPanelBaRecord ba = ParsePanelBaRecord(read.Document.Trailer[3]);
    FUZZ_CHECK(ParsePanelBaRecord(FormatPanelBaRecord(ba)) == ba);
    if (!read.Ok())
        return 0;
    std::string written = WritePanelDocument(read.Document);
    TPanelReadResult again = ReadPanelDocument(written);
    FUZZ_CHECK(again.Ok());
    FUZZ_CHECK(WritePanelDocument(again.Document) == written);
    return 0;
}
