// The data-logger link tool's .kpmd settings document: what the reader accepts must write and
// read back to the same document.
#include "fuzz/FuzzInput.h"
#include "spc/tools/loggerlink/LoggerLinkData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput in(data, size);
    const std::string text(in.Rest());
    try {
        const std::string first = meldl::LoggerLinkDocumentBytes(meldl::LoggerLinkDocumentFromBytes(text));
        FUZZ_CHECK(meldl::LoggerLinkDocumentBytes(meldl::LoggerLinkDocumentFromBytes(first)) == first);
    } catch (const meldl::ELoggerLinkDocument &) {
    }
    return 0;
}
