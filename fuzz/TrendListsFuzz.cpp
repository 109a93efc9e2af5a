// The trend list of the chart's pen dialog and the line-candidate list of the trend monitor
// (TAB-separated lines, the first byte chooses the reader): every accepted line has the eight
// fields those readers promise, and a candidate list saved again reads back as many lines.
#include "fuzz/FuzzInput.h"
#include "trend/control/dialogs/KvChartDA.h"
#include "trend/control/dialogs/KvChartUtil.h"
#include "trend/monitor/LineCandidates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = FuzzFilePath("lines.txt");
    TFuzzInput in(data, size);
    const bool trendList = in.Byte() & 1;
    const std::string_view rest = in.Rest();
    if (trendList) {
        const std::string bytes(rest);
        for (const std::string &line : LoadTrendList(&bytes)) {
            std::vector<std::string> fields = SplitTextMbcs(line, "\t");
            FUZZ_CHECK(fields.size() >= 8 && !fields[0].empty());
        }
        return 0;
    }
    WriteFuzzFile(path, reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    std::vector<TKvLineRow> rows;
    if (!TryReadLineList(path, rows))
        return 0;
    WriteLineList(path, rows);
    std::vector<TKvLineRow> again;
    FUZZ_CHECK(TryReadLineList(path, again));
    FUZZ_CHECK(again.size() == rows.size());
    return 0;
}
