// The rule monitor's parameter file reader: any bytes read or give the one error naming the
// file, and what reads is written again and reads back the same.
#include "fuzz/FuzzInput.h"
#include "samples/rulemonitor/ParamFile.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The password key of the runs lives in a folder of their own.
std::string gKeyFolder;
const bool KKeyFolder = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "kv-fuzz-monitor-XXXXXX").string();
    if (mkdtemp(folder.data())) {
        gKeyFolder = folder;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        std::atexit([] { std::filesystem::remove_all(gKeyFolder); });
    }
    return true;
}();

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    TMonitorSettings settings;
    try {
        settings = ParseParamFile(bytes, "fuzz.txt");
    } catch (const EParamFile &e) {
        FUZZ_CHECK(std::string(e.what()).find("fuzz.txt") != std::string::npos);
        return 0;
    }
    std::string again;
    try {
        again = FormatParamFile(settings, std::to_string(settings.Timer));
    } catch (const EParamFile &) {
        return 0; // a character Shift_JIS lacks, from a UTF-8 file
    }
    const TMonitorSettings back = ParseParamFile(again, "fuzz.txt");
    FUZZ_CHECK(back.SName == settings.SName && back.UID == settings.UID && back.PWD == settings.PWD);
    FUZZ_CHECK(back.PName == settings.PName && back.Table == settings.Table && back.DName == settings.DName);
    FUZZ_CHECK(back.SQL == settings.SQL && back.bUSE == settings.bUSE && back.bMailUse == settings.bMailUse);
    FUZZ_CHECK(back.Timer == settings.Timer && back.MailP == settings.MailP);
    return 0;
}
