// The data logger's CSV as the logger link tool reads an announced file: three header lines,
// then rows of date, time and values, "*" marking a trigger line. Any bytes give rows, values
// and triggers or ELoggerFile, each value fed to the chart once.
#include "fuzz/FuzzInput.h"
#include "spc/tools/loggerlink/LoggerFile.h"

using namespace meldl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = FuzzFilePath("logger.csv");
    TFuzzInput input(data, size);
    const int dataCol = input.Byte() % 8;
    const std::string_view bytes = input.Rest();
    WriteFuzzFile(path, reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size());
    TLoggerFileResult result;
    size_t fed = 0;
    auto addData = [&fed](TDateTime, const std::string &, int &xRule, int &rsRule) {
        ++fed;
        xRule = int(fed % 3);
        rsRule = int(fed % 5);
    };
    try {
        ReadLoggerFile(
            path, dataCol, addData, [](const std::string &) {}, result);
    } catch (const ELoggerFile &) {
    }
    FUZZ_CHECK(result.Rules.size() == fed && result.Triggers.size() <= result.Rows.size());
    return 0;
}
