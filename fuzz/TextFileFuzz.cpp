// Text files of any encoding the suite reads (a byte-order mark, UTF-8, else Shift_JIS) and the
// CSV lines cut from them, as the trend, SPC and Pareto readers split them.
#include "fuzz/FuzzInput.h"
#include "platform/system/CodePage.h"
#include "platform/system/CsvText.h"
#include "platform/system/TextFile.h"
#include "spc/controlchart/calc/ControlLineHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::string text = DecodeTextFile(bytes);
    if (!IsValidUtf8(text))
        std::abort();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        SplitCsvLine(line);
        SplitCsvDataLine(line);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return 0;
}
