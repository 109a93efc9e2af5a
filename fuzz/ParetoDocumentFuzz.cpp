// The Pareto chart's files: the first byte picks the reader (even: the settings document as
// text, odd: the CSV file of dated item counts, read over one period); any bytes give settings
// or EParetoDocument, and items with a code and a finite count or none.
#include "fuzz/FuzzInput.h"
#include "platform/system/AnsiText.h"
#include "platform/ui/Application.h"
#include "spc/charts/pareto/ParetoDocument.h"
#include "spc/charts/pareto/ParetoLoader.h"

#include <cmath>
#include <stdexcept>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = FuzzFilePath("defects.csv");
    TFuzzInput input(data, size);
    const bool csv = input.Byte() % 2 == 1;
    const std::string_view bytes = input.Rest();
    if (!csv) {
        try {
            const TFormat1 settings = ParetoSettingsFromText(std::string(bytes));
            ParetoDocumentBytes(settings);
        } catch (const EParetoDocument &) {
        } catch (const EAnsiTextError &) { // a text Shift_JIS cannot hold is not saved
        }
        return 0;
    }
    WriteFuzzFile(path, reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    TParetoLoader loader;
    // 2026/11/01 to 2026/12/01, the sample's month.
    if (const std::optional<TParetoItems> items = loader.ReadCSVFile(path, 46327, 46357))
        for (const TWEBSD &item : *items)
            FUZZ_CHECK(std::isfinite(item.Value1));
    return 0;
}
