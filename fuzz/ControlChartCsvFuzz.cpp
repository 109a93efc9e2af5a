// The control chart window over a CSV data file, past the row reader: the first bytes set the
// layout (lot or time keys, header, date and time fields, key filter, value run, accessory count,
// values per subgroup, chart kind), the rest is the file. Any file gives subgroups of at most the
// chart's values per subgroup, which the chart computes and draws.
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"
#include "spc/controlchart/panel/ControlChart.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = FuzzFilePath("data.csv");
    static TControlChart *chart = [] {
        auto *c = new TControlChart;
        c->resize(640, 480);
        return c;
    }();
    TFuzzInput in(data, size);
    const std::uint8_t flags = in.Byte();
    chart->Init();
    chart->FLotType = flags & 1;
    chart->FCSVForm.titolCheck = flags & 2;
    chart->FCSVForm.DateCheck = flags & 4;
    chart->FCSVForm.KeyCheck = flags & 8;
    chart->FCSVForm.KeyCol = in.Byte() % 8;
    chart->FCSVForm.Key = std::string(1, 'A');
    chart->FCSVForm.DataStCol = in.Byte() % 12;
    chart->FCSVForm.DataFiCol = chart->FCSVForm.DataStCol + in.Byte() % 110 - 2;
    chart->FaccCnt = in.Byte() % 12;
    chart->FMaxRow = in.Byte() % 100 + 1;
    chart->FVisibleGrap = flags >> 4 & 3;
    const std::string_view rest = in.Rest();
    WriteFuzzFile(path, reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    chart->LoadCSV(path);
    FUZZ_CHECK(chart->FCSVConnect);
    for (int i = 0; i < chart->FChartData.Count(); ++i)
        FUZZ_CHECK(chart->FChartData.Items(i).nCount <= KMaxSamples);
    chart->grab();
    return 0;
}
