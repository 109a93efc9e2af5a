// The collector's history files: any bytes give record lines of UTF-8 text without line ends,
// each split into its values, and a file is complete exactly when it ends with a line end.
#include "collect/gatherer/CollectionRun.h"
#include "fuzz/FuzzInput.h"
#include "platform/system/CodePage.h"
#include "platform/system/CsvText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> lines;
    const bool complete = HistoryRecordLines(bytes, lines);
    if (IsValidUtf8(bytes)) {
        const std::string_view body = bytes.substr(bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0);
        FUZZ_CHECK(complete == (body.empty() || body.back() == '\n' || body.back() == '\r'));
    }
    for (const std::string &line : lines) {
        FUZZ_CHECK(IsValidUtf8(line));
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        SplitCsvLine(line);
    }
    return 0;
}
