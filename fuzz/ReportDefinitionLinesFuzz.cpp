// The control lines of a report definition ("KEY: value" lines and range extensions such as
// "2", "2H", "1D", "0.5D"): any line gives its value as a piece of the line and any extension a
// number of days.
#include "fuzz/FuzzInput.h"
#include "sheet/report/data/DefinitionLines.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    static const char *const keys[] = {
        "DSN:",        "UID:",    "PWD:",          "REPORT_TYPE:", "REPORT_EXT_START:", "REPORT_EXT_END:",
        "TIME_FIELD:", "FIXROW:", "QUERY_OFFSET:", "SERVER:"};
    for (size_t from = 0; from <= text.size();) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(from, end - from);
        for (const char *key : keys) {
            std::string value;
            if (GetKeyValue(line, key, value)) {
                FUZZ_CHECK(line.find(value) != std::string::npos);
                ParseExtension(value);
            }
        }
        FUZZ_CHECK(TrimBlanks(line).size() <= line.size());
        ParseExtension(line);
        from = end + 1;
    }
    return 0;
}
