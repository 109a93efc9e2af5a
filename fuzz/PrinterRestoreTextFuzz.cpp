// The print preview's saved printer settings as text (the form a settings document keeps): any
// text restores a printer or leaves the one in use, and what the preview then saves restores to
// the same saved text.
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"
#include "shared/remote/print/plPrev.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    TCustomplPrev preview;
    preview.RestorePrinterFromText(text);
    const std::string saved = preview.SavePrinterToText();
    TCustomplPrev again;
    again.RestorePrinterFromText(saved);
    FUZZ_CHECK(again.SavePrinterToText() == saved);
    return 0;
}
