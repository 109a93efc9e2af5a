// The report lines of the panel's "DbEdit" and "ExternalProgram" commands: any text splits
// into words found in it, and the report URL built from them names the report file.
#include "fuzz/FuzzInput.h"
#include "panel/control/PanelReports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const std::vector<std::string> words = SplitWords(text);
    FUZZ_CHECK(words.size() <= text.size());
    for (const std::string &word : words)
        FUZZ_CHECK(text.find(word) != std::string::npos);
    if (!words.empty()) {
        const std::string line = ReportCommandLine("http://srv:80", words.back(), 45356.0, "mht");
        FUZZ_CHECK(line.starts_with("iexplore \"http://srv:80/REP_") && line.ends_with("20240305.mht\""));
    }
    return 0;
}
