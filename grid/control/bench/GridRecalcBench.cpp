// A full recalculation of a 1,000-row by 20-column grid whose cells are formulas over live tags
// (200 tags, each cell reading two of them), as one block of changed values triggers it: every
// source evaluated again and every cell text formatted.
#include "grid/control/GridSheet.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Document(int rows, int columns, int tags) {
    std::string doc = "<Root><Columns>";
    for (int c = 0; c < columns; ++c)
        doc += "<Item Caption=\"C" + std::to_string(c) + "\" NumFormat=\"%.2f\"/>";
    doc += "</Columns><Data>";
    for (int r = 0; r < rows; ++r) {
        doc += "<Item";
        for (int c = 0; c < columns; ++c) {
            const int a = (r * columns + c) % tags, b = (r + c * 7) % tags;
            doc += " C" + std::to_string(c) + "_D=\"=IIF([T" + std::to_string(a) + "]&gt;50,[T" + std::to_string(a) +
                   "]*2+[T" + std::to_string(b) + "],ROUND([T" + std::to_string(b) + "]/3,1))\"";
        }
        doc += "/>";
    }
    return doc + "</Data></Root>";
}

void BM_GridFullPass(benchmark::State &state) {
    kvgrid::TGridSheet sheet;
    sheet.Load(Document(1000, 20, 200));
    for (size_t i = 0; i < sheet.TagCache.size(); ++i) {
        sheet.TagCache[i].second.fId = int(i);
        sheet.TagCache[i].second.fDbl = double(i);
    }
    sheet.PrepareSources();
    sheet.EvaluateAll(true);
    double tick = 0;
    for (auto _ : state) {
        for (auto &[name, tag] : sheet.TagCache)
            tag.fDbl = tick + double(tag.fId % 100);
        tick += 1;
        sheet.EvaluateAll(false);
        benchmark::DoNotOptimize(sheet.CellText[999][19]);
    }
    state.counters["cells"] = 20000;
    state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_GridFullPass)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
