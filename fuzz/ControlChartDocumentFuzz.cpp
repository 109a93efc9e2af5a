// The control chart's settings document (root "DIZODODAREVER", Shift_JIS): any bytes load or
// are refused with EPFormatError; a loaded document saves and loads back to the same values, or
// its save is refused for a character Shift_JIS cannot hold or bytes that read as no character.
#include "fuzz/FuzzInput.h"
#include "spc/controlchart/panel/PFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = FuzzFilePath("chart.xml");
    static const std::string again = path + ".saved";
    WriteFuzzFile(path, data, size);
    TPFormat format;
    try {
        format.Load(path, false);
    } catch (const EPFormatError &) {
        return 0;
    }
    try {
        format.Save(again);
    } catch (const std::runtime_error &e) {
        const std::string what = e.what();
        FUZZ_CHECK(what.find("cannot be written in Shift_JIS") != std::string::npos ||
                   what.find("read as no character") != std::string::npos);
        return 0;
    }
    TPFormat back;
    back.Load(again, false);
    FUZZ_CHECK(back.Names() == format.Names());
    for (const std::string &name : format.Names())
        FUZZ_CHECK(back.Text(name) == format.Text(name));
    return 0;
}
