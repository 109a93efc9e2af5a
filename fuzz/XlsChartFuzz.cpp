// A chart substream from a file (BIFF records, BOF to EOF): refused with a file-layer exception, or
// read into a chart whose model reads, whose records we write in the size we measured, and whose
// written records read back and write the same bytes. The first byte picks a change made before
// writing: none, the first series deleted, or the legends removed.
#include "fuzz/FuzzInput.h"
#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/charts/ChartSubstream.h"
#include "sheet/xls/charts/XlsChart.h"
#include "sheet/xls/records/MemOle2.h"

using namespace sheet;

namespace {

TBytes Written(TChartSubstream &chart) {
    MemOle2 out;
    chart.WriteRecords(out, nullptr);
    TBytes bytes = out.GetBytes();
    FUZZ_CHECK(static_cast<std::int64_t>(bytes.size()) == chart.StoredSize());
    return bytes;
}

void ReadModel(TChartSubstream &substream, const TChartFormulaContext &context) {
    TXlsChart chart(substream.Chart(), &substream.SeriesData(), context, &substream.Trailing());
    for (int i = 1; i <= chart.SeriesCount(); ++i)
        (void)chart.GetSeries(i, true, true, true);
    (void)chart.ChartOptions();
    (void)chart.Axes();
    (void)chart.Legend();
    (void)chart.Chart3DOptions();
    (void)chart.PlotEmptyCells();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t change = input.Byte();
    const std::string_view rest = input.Rest();
    TMemoryWorkbook book(1);
    TBookNames names(book);
    TChartFormulaContext context;
    context.Names = &names;
    context.FunctionCache = book.FunctionCache();
    context.Workbook = &book;
    TChartSubstream chart;
    try {
        TChartRecordVector source(SplitChartRecords(
            std::span(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size())));
        chart.Load(source, context);
        ReadModel(chart, context);
    } catch (const Exception &) {
        return 0;
    }
    if (change % 3 == 1) {
        TXlsChart model(chart.Chart(), &chart.SeriesData(), context);
        if (model.SeriesCount() > 0)
            model.DeleteSeries(1);
    } else if (change % 3 == 2) {
        chart.Chart().RemoveLegends();
    }
    const TBytes first = Written(chart);
    TChartSubstream again;
    TChartRecordVector source(SplitChartRecords(first));
    again.Load(source, context);
    FUZZ_CHECK(Written(again) == first);
    return 0;
}
