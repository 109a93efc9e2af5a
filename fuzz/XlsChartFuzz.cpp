// A chart substream from a file (BIFF records, BOF to EOF): refused with a file-layer exception, or
// read into a chart whose model (walls and floor too) and drawing-property records read, whose
// records we write in the size we measured, and whose written records read back and write the same
// bytes. The first byte picks a change made before writing: none, the first series deleted, the
// legends removed, or the series references following rows inserted, columns deleted, cells moved
// and a sheet copied.
#include "fuzz/FuzzInput.h"
#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/charts/ChartSubstream.h"
#include "sheet/workbook/charts/XlsChart.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/shapes/OptRecord.h"

using namespace sheet;

namespace {

TBytes Written(TChartSubstream &chart) {
    MemOle2 out;
    chart.WriteRecords(out, nullptr);
    TBytes bytes = out.GetBytes();
    FUZZ_CHECK(static_cast<std::int64_t>(bytes.size()) == chart.StoredSize());
    return bytes;
}

// Every external-sheet entry is the sheet of its number.
class TSheetPerEntry : public IAdjustGlobals, public IExternSheetReferences {
public:
    IExternSheetReferences *References() override { return this; }
    IAdjustNameList *Names() override { return nullptr; }
    int GetLocalSheet(int index) override { return index; }
    void GetSheetRange(int index, int &first, int &last) override { first = last = index; }
    int AddLocalSheet(int sheet) override { return sheet; }
    bool IsLocalBook(int) override { return true; }
    int TranslateExternSheet(int index, const TTokenSheetInfo &) override { return index; }
    int TranslateExternName(int index, int &, const TTokenSheetInfo &) override { return index; }
};

void FollowEdits(TChartCache &cache, const IFormulaNameList *names) {
    TSheetPerEntry sheets;
    TTokenSheetInfo info;
    info.InsSheet = 0;
    info.SourceFormulaSheet = 1;
    info.SourceGlobals = info.DestGlobals = &sheets;
    cache.InsertRowsOrColumns(TXlsCellRange::Create(2, 1, 3, 256), 1, 0, info, names);
    cache.InsertRowsOrColumns(TXlsCellRange::Create(1, 2, 65536, 2), 0, -1, info, names);
    cache.MoveCells(TXlsCellRange::Create(1, 1, 4, 4), 10, 3, info, names);
    info.SourceFormulaSheet = 0;
    info.InsSheet = 2;
    cache.AdjustSheetIndexes(info, names);
    (void)cache.RefersToOtherSheets();
}

void ReadShapeRecords(const TChartRecordList &list) {
    for (int i = 0; i < list.Count(); ++i) {
        const TBaseRecord *r = list.ItemAt(i);
        if (const auto *stream = dynamic_cast<const TChartShapePropsStreamRecord *>(r)) {
            (void)stream->NoFill();
            (void)stream->NoLine();
        } else if (const auto *gel = dynamic_cast<const TChartGelFrameRecord *>(r)) {
            int last = i;
            (void)GelFrameFill(*gel->PropertyTable(list, i, last), nullptr);
            i = last;
            continue;
        }
        if (const auto *owner = dynamic_cast<const TChartBaseRecord *>(r); owner && owner->Children())
            ReadShapeRecords(*owner->Children());
    }
}

void ReadModel(TChartSubstream &substream, const TChartFormulaContext &context) {
    TXlsChart chart(substream.Chart(), &substream.SeriesData(), context, &substream.Trailing());
    for (int i = 1; i <= chart.SeriesCount(); ++i)
        (void)chart.GetSeries(i, true, true, true);
    (void)chart.ChartOptions();
    (void)chart.Axes();
    (void)chart.Legend();
    (void)chart.Chart3DOptions();
    (void)chart.BackWallOptions();
    (void)chart.FloorOptions();
    (void)chart.SideWallOptions();
    (void)chart.PlotArea();
    (void)chart.PlotEmptyCells();
    ReadShapeRecords(substream.Chart().Records());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t change = input.Byte();
    const std::string_view rest = input.Rest();
    TXlsFile book;
    book.CreateEmptyWorkbook(1);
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
    if (change % 4 == 1) {
        TXlsChart model(chart.Chart(), &chart.SeriesData(), context);
        if (model.SeriesCount() > 0)
            model.DeleteSeries(1);
    } else if (change % 4 == 2) {
        chart.Chart().RemoveLegends();
    } else if (change % 4 == 3) {
        try {
            FollowEdits(chart.Chart().Cache(), &names);
        } catch (const Exception &) {
            // A reference that cannot follow is refused; what was written before stays.
        }
    }
    const TBytes first = Written(chart);
    TChartSubstream again;
    TChartRecordVector source(SplitChartRecords(first));
    again.Load(source, context);
    FUZZ_CHECK(Written(again) == first);
    return 0;
}
