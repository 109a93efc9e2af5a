// The trend definition document (.kdt) of either generation: any text loads into a chart or
// gives the reason it cannot; a loaded chart saves a document that loads again.
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/document/KvTrendDef.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Charts are costly to make, so the two are kept from input to input.
    static TKvChart chart, again;
    std::string text(reinterpret_cast<const char *>(data), size);
    TKvDefLinks links;
    if (!LoadFromText(chart, links, text).Ok)
        return 0;
    std::string saved = SaveToText(chart, links);
    FUZZ_CHECK(LoadFromText(again, links, saved).Ok);
    return 0;
}
