// The settings documents of the p/np chart, the scatter chart and the SPC alarm list: the
// first byte picks the reader, the rest is the document's text. What a reader accepts must
// write and read back to the same settings, or be refused for a character Shift_JIS cannot hold.
#include "fuzz/FuzzInput.h"
#include "platform/system/AnsiText.h"
#include "shared/services/xml/Encoding.h"
#include "spc/charts/alarmlist/AlarmListSettings.h"
#include "spc/charts/pnp/PnPDocument.h"
#include "spc/charts/scatter/ScatterDocument.h"

#include <cstdlib>
#include <stdexcept>

namespace {

template <class R, class W, class E> void RoundTrip(const std::string &text, R read, W bytes) {
    try {
        const auto first = read(text);
        const auto second = read(DecodeText(bytes(first), enShiftJIS));
        FUZZ_CHECK(bytes(first) == bytes(second));
    } catch (const E &) {
    } catch (const EAnsiTextError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    setenv("XDG_CONFIG_HOME", "/tmp/kv-fuzz-chart-docs", 0);
    TFuzzInput in(data, size);
    const int reader = in.Byte() % 3;
    const std::string text(in.Rest());
    if (reader == 0)
        RoundTrip<decltype(&PnPDocumentFromText), std::string (*)(const TPnPDocument &), EPnPDocument>(
            text, &PnPDocumentFromText, &PnPDocumentBytes);
    else if (reader == 1)
        RoundTrip<decltype(&ScatterDocumentFromText), std::string (*)(const TFormat &), EScatterDocument>(
            text, &ScatterDocumentFromText, &ScatterDocumentBytes);
    else
        RoundTrip<decltype(&AlarmListDocumentFromText), std::string (*)(const Todbc &), EAlarmListDocument>(
            text, &AlarmListDocumentFromText, &AlarmListDocumentBytes);
    return 0;
}
