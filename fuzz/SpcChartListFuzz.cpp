// The multi chart's chart-list document: any bytes load into the entries or give the reason
// they cannot; loaded entries save into a document that loads back to the same entries, or the
// save is refused for a character Shift_JIS cannot hold.
#include "fuzz/FuzzInput.h"
#include "spc/multichart/engine/PPFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = FuzzFilePath("list.kmc");
    static const std::string again = path + ".saved";
    WriteFuzzFile(path, data, size);
    TPPFormat list;
    try {
        list.Load(path);
    } catch (const std::exception &) {
        return 0;
    }
    try {
        list.Save(again);
    } catch (const EChartListError &e) {
        FUZZ_CHECK(std::string(e.what()).find("cannot be written in Shift_JIS") != std::string::npos);
        return 0;
    }
    TPPFormat back;
    back.Load(again);
    FUZZ_CHECK(back.ButtonsHidden == list.ButtonsHidden && back.LatestVisible == list.LatestVisible);
    for (int i = 1; i <= KMaxItems && !list.Files[i].empty(); ++i)
        FUZZ_CHECK(back.Files[i] == list.Files[i]);
    return 0;
}
