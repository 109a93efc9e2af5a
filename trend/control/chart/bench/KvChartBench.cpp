// Speed of the trend chart's two hot paths: a full repaint of 16 pens of 12,000 points into
// the off-screen picture (and its copy to the window), and the live append of one sample per
// pen at 10 Hz with thinning.
#include "platform/ui/Application.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

const std::int64_t End = DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(12, 0, 0));

void FillChart(TKvChart &chart, int points, std::int64_t range, bool markers) {
    chart.FXValueMAX64D = chart.FXValueMAX64U = End;
    chart.FXValueRange64 = range;
    for (int n = 1; n <= KvPenCount; ++n) {
        TKvSeriresAttibutes &sa = chart.SeriesAttribute[n];
        if (!markers)
            sa.MarkerStyle = mkNone;
        sa.Data->AddXY(0, 0, kvBeginLoad, End, range);
        for (int i = 0; i < points; ++i) {
            double v = 6.0 * n + 4 * std::sin(i / 900.0 + n) + 1.5 * std::sin(i / 37.0 * (1 + n % 3));
            sa.Data->AddXY(End - range + range * i / points, v, kvAddPoint, End, range);
        }
        sa.Data->AddXY(0, 0, kvEndLoad, End, range);
    }
}

void PaintFrame(benchmark::State &state, bool markers, int points = 12000) {
    TKvChart chart;
    chart.resize(1400, 800);
    chart.show();
    QApplication::processEvents();
    FillChart(chart, points, 3600000, markers);
    QImage screen(chart.FGrap->size(), QImage::Format_RGB32);
    for (auto _ : state) {
        TCanvas target(&screen);
        chart.PaintGraph(&target);
    }
    state.counters["points"] = 16 * chart.SeriesAttribute[1].Data->fUsedRec;
}

void BM_PaintLinesAndMarkers(benchmark::State &state) {
    PaintFrame(state, true);
}
void BM_PaintLinesOnly(benchmark::State &state) {
    PaintFrame(state, false);
}
// The frame, axes, labels and copy without pen data: the fixed part of every paint.
void BM_PaintEmptyFrame(benchmark::State &state) {
    PaintFrame(state, false, 0);
}

// One live sample for each of 16 pens, 100 ms apart, in a ten-minute window: the stores run
// between about 2,650 and 3,248 points, thinning as they go.
void LiveAppend(benchmark::State &state, bool simpleCull) {
    const std::int64_t range = 600000;
    std::vector<TKvDataSeries> pens(KvPenCount);
    for (auto &p : pens)
        p.SimpleCull = simpleCull;
    std::int64_t x = End - range;
    int i = 0;
    for (auto _ : state) {
        x += 100;
        ++i;
        for (int n = 0; n < KvPenCount; ++n)
            pens[n].AddXY(x, std::sin(i / 50.0 + n) * 10, kvLiveAppend, x, range);
    }
    // Time of one append to one pen: the iteration time divided by 16.
    state.counters["append"] =
        benchmark::Counter(state.iterations() * KvPenCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["stored"] = pens[0].fUsedRec;
}

void BM_LiveAppend16Pens(benchmark::State &state) {
    LiveAppend(state, false);
}
void BM_LiveAppend16PensSimpleCull(benchmark::State &state) {
    LiveAppend(state, true);
}

// The append that finds 3,248 points and thins them: the slowest single append.
void BM_LiveAppendThatThins(benchmark::State &state) {
    const std::int64_t range = 600000;
    TKvDataSeries full;
    std::int64_t x = End - 3248 * 100;
    for (int i = 0; i < 3248; ++i) {
        x += 100;
        full.AddXY(x, std::sin(i / 50.0), kvLiveAppend, x, range);
    }
    TKvDataSeries pen;
    for (auto _ : state) {
        state.PauseTiming();
        pen.DataXY = full.DataXY;
        pen.fUsedRec = full.fUsedRec;
        state.ResumeTiming();
        pen.AddXY(x + 100, 1, kvLiveAppend, x + 100, range);
    }
    state.counters["after"] = pen.fUsedRec;
}

} // namespace

BENCHMARK(BM_LiveAppendThatThins)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PaintLinesAndMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintEmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveAppend16Pens)->Unit(benchmark::kMicrosecond)->Iterations(200000);
BENCHMARK(BM_LiveAppend16PensSimpleCull)->Unit(benchmark::kMicrosecond)->Iterations(200000);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TApplication::Ensure();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TApplication::Release();
    return 0;
}
