// The control chart's control-line history in a CSV file: the first bytes give the layout (lot
// or time axis, title line, the axis column and the columns of the three lines and the first
// free line, 7 for none), the rest is the file. Any bytes give rows whose lines are numbers (the
// missing marker for a text that is none) and lot names of whole characters, or a conversion
// error for a time that does not read.
#include "fuzz/FuzzInput.h"
#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "spc/controlchart/calc/ControlLineHistory.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = FuzzFilePath("lines.csv");
    TFuzzInput in(data, size);
    const std::uint8_t flags = in.Byte();
    const bool lotMode = flags & 1;
    auto column = [&in]() {
        const int c = in.Byte() % 8;
        return c == 7 ? std::string() : std::to_string(c);
    };
    TCSVStatiParams stati;
    stati.CSVFile = path;
    stati.bTitle = flags & 2;
    stati.CSVHAxis = column();
    stati.CSVParamX.ColUCL = column();
    stati.CSVParamX.ColCL = column();
    stati.CSVParamX.ColLCL = column();
    stati.CSVParamX.Colkikaku[1] = column();
    const std::string_view rest = in.Rest();
    WriteFuzzFile(path, reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    try {
        for (const TDB_Control1 &row : LoadCSVControlLines(stati, KCsvKindX, lotMode)) {
            FUZZ_CHECK(std::isfinite(row.ucl) && std::isfinite(row.cl) && std::isfinite(row.lcl));
            FUZZ_CHECK(std::isfinite(row.stdArray[1]));
            FUZZ_CHECK(IsValidUtf8(row.LOT));
        }
    } catch (const EConvertError &) { // a time that does not read
    }
    return 0;
}
