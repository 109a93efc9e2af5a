// An item's settings document as the multi chart reads it: any bytes either fail to load with a
// reason or copy into an item record, whatever values the document holds.
#include "fuzz/FuzzInput.h"
#include "spc/multichart/engine/ItemSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = FuzzFilePath("item.xml");
    WriteFuzzFile(path, data, size);
    TPFormat pf;
    try {
        LoadItemSettings(pf, path);
    } catch (const std::exception &) {
        return 0;
    }
    PParamRec item;
    ApplyTo(pf, item, size % 2 == 0);
    FUZZ_CHECK(item.Titol.size() <= 255 && item.Uni.size() <= 255);
    FUZZ_CHECK(item.XValueHeight >= 0 && item.XValueHeight <= 100);
    return 0;
}
