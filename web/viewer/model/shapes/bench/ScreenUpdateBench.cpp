// Speed of a live screen: one update cycle of 2,000 mixed objects (polygons, polylines, lines,
// splines, fans, line graphs and small groups) bound to 500 tags after every tag changed, with the
// repaint that it causes (the changed rectangles merged into at most 200, each grown by 5 pixels,
// painted one by one into the frame kept between repaints, in bands; their bounding box, here
// nearly the whole 1280 x 1024 screen, when they cover half of it or more). Its ms_per_cycle is the number to quote.
// Beside it, the whole screen painted again unchanged (the pictures the objects keep from the last paint reused), a
// repaint and not a cycle. Each is reported against a 16 ms frame with the bands used; the screen after ten cycles and
// the last whole repaint are saved as PNGs in a folder of the run's own, whose path is printed, and compared with a
// whole repaint each cycle and with one painter's.
#include "platform/ui/Application.h"
#include "platform/ui/BandPainting.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CLine.h"
#include "web/viewer/model/shapes/CLineGrap.h"
#include "web/viewer/model/shapes/CPolySpline.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/ScreenLayers.h"

#include <QImage>
#include <QRegion>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <stdlib.h>

namespace {

constexpr int ObjectCount = 2000;
constexpr int TagCount = 500;
constexpr int Columns = 50;
constexpr int Cell = 25; // pixels
constexpr double FrameMs = 16.0;
constexpr int ScreenWidth = 1280, ScreenHeight = 1024;
// As the viewer control: its changed-rectangle capacity.
constexpr int ChangedRectangles = 200;

// The run's own folder for the repainted screens, kept for looking at.
const std::string &PictureFolder() {
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "web_viewer_model_shapes_bench-XXXXXX").string();
        return mkdtemp(pattern.data()) ? pattern : std::string();
    }();
    return folder;
}

void SavePicture(const QImage &picture, const char *name) {
    if (!PictureFolder().empty())
        picture.save(QString::fromStdString((std::filesystem::path(PictureFolder()) / name).string()));
}

std::string TagRef(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "[T%03d]", i % TagCount);
    return name;
}

void Look(CPicture &p, TColor line, int style, TColor fill) {
    p.SetLineColor(line);
    p.SetLineStyle(static_cast<int16_t>(style));
    p.SetLineWidth(1);
    p.SetFillKind(fill >= 0 ? FillKindSolid : FillKindNone);
    p.SetFillColor(0, fill);
    p.FDisplayMode = 1;
}

template <class T> std::unique_ptr<T> Through(std::vector<TPoint> pixels, TPoint at) {
    auto s = std::make_unique<T>();
    for (TPoint &p : pixels)
        p = {(p.X + at.X) * 16, (p.Y + at.Y) * 16};
    s->SetCornersFromPoints({at.X * 16, at.Y * 16}, {(at.X + Cell - 2) * 16, (at.Y + Cell - 2) * 16});
    s->FOutlineCount = static_cast<int32_t>(pixels.size());
    pixels.resize(std::max<size_t>(pixels.size(), static_cast<size_t>(s->FOutlineCapacity)));
    s->FUnitOutline = pixels;
    s->FDeviceOutline.resize(pixels.size());
    return s;
}

// A fill that turns red while the tag is above 50.
void FillState(CPicture &p, const std::string &tag) {
    auto fills = std::make_unique<FillStateTable>();
    fills->FEntries.resize(2);
    fills->FEntries[0].FFill = p.FFill;
    fills->FEntries[1].FFill = p.FFill;
    fills->FEntries[1].FFill.FFirstColour = RGB(255, 0, 0);
    fills->FEntries[1].FCondition = tag + ">50";
    fills->FEnabled = 1;
    p.SetFillStates(TDeepPtr<FillStateTable>(std::move(fills)));
}

std::unique_ptr<CData> MakeObject(int i) {
    const TPoint at{(i % Columns) * Cell, (i / Columns) * Cell};
    const std::string tag = TagRef(i);
    switch (i % 8) {
    case 0: {
        auto p = Through<CPolygon>({{0, 20}, {10, 0}, {20, 20}, {0, 20}}, at);
        Look(*p, RGB(0, 0, 0), 1, RGB(0, 160, 255));
        FillState(*p, tag);
        return p;
    }
    case 1: {
        auto p = Through<CPolyLine>({{0, 0}, {6, 18}, {12, 4}, {20, 20}}, at);
        Look(*p, RGB(0, 0, 255), 3, -1);
        p->FMoveX.Ptr() = std::make_unique<MoveRecord>();
        p->FMoveX->FEnabled = 1;
        p->FMoveX->FExpression = tag;
        p->FMoveX->FEndOffset = 3;
        return p;
    }
    case 2: {
        auto l = std::make_unique<CLine>();
        l->Start() = {at.X * 16, (at.Y + 10) * 16};
        l->End() = {(at.X + 22) * 16, (at.Y + 10) * 16};
        l->SetCornersFromPoints(l->Start(), {l->End().X, l->End().Y + 16});
        Look(*l, RGB(0, 128, 0), 1, -1);
        l->FLineLook.FWidth = 3;
        l->FLevel->FEnabled = 1;
        l->FLevel->FValueText = tag;
        return l;
    }
    case 3: {
        auto s = Through<CPolySplinegon>({{0, 20}, {0, 0}, {20, 0}, {20, 20}}, at);
        Look(*s, RGB(128, 0, 0), 2, RGB(255, 255, 0));
        FillState(*s, tag);
        return s;
    }
    case 4: {
        auto f = std::make_unique<CFan>();
        f->SetCornersFromPoints({-1000, -1000}, {1000, 1000});
        f->FLocal.X = (at.X + 11) * 16;
        f->FLocal.Y = (at.Y + 11) * 16;
        f->FLocal.A = f->FLocal.D = 10 * 16 / 1000.0;
        f->PrepareOutline();
        f->FEndAngle = std::numbers::pi;
        f->FDynamicEnabled = 1;
        f->FSweepExpr = tag + "*3.6";
        f->BuildOutline();
        Look(*f, RGB(0, 0, 0), 1, RGB(0, 200, 0));
        return f;
    }
    case 5: {
        auto g = std::make_unique<CLineGrap>();
        g->FCornerA = {at.X * 16, at.Y * 16};
        g->FCornerB = {(at.X + 22) * 16, (at.Y + 22) * 16};
        g->SetCornersFromPoints(g->FCornerA, g->FCornerB);
        g->BuildRoundedOutline(true, 0, 0);
        g->FSettings->FEnabled = 1;
        g->FSettings->FValueText = tag;
        g->FSettings->FTimeTrend = true;
        g->FSettings->FElementCount = 30;
        Look(*g, RGB(0, 0, 160), 1, -1);
        return g;
    }
    case 6: {
        auto group = std::make_unique<CGroup>();
        group->FDisplayMode = 1;
        group->FTouchAction.FData.Ptr() = nullptr;
        for (int k = 0; k < 3; ++k) {
            auto p = Through<CPolygon>({{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}}, {at.X + 7 * k, at.Y + 7 * k});
            Look(*p, RGB(0, 0, 0), 1, RGB(200, 200, 200));
            FillState(*p, TagRef(i + k));
            group->InsertMember(std::move(p), -1);
        }
        return group;
    }
    default: {
        auto p = Through<CPolygon>({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}}, at);
        Look(*p, RGB(0, 0, 0), 1, RGB(220, 220, 255));
        p->FLevel->FEnabled = 1;
        p->FLevel->FValueText = tag;
        return p;
    }
    }
}

struct TScreen {
    CGroup Root;
    TagValueTable Tags, Variables;
    ExprContext Context;
    std::string Path = "bench.kda";
    std::mt19937 Random{7};
    // The run-mode screen as the control draws it, and the frame it keeps between repaints.
    TRunFlags Live{1, 1, 0};
    TScreenLayers Layers;
    QImage Frame{ScreenWidth, ScreenHeight, QImage::Format_RGB32};

    TScreen() {
        Layers.Root = &Root;
        Layers.Client = Frame.size();
        Layers.Background = Qt::white;
        Layers.Args.RunFlags = &Live;
        Layers.Args.UpdateRect = {0, 0, ScreenWidth, ScreenHeight};
        Layers.Args.Pass = PassNormal;
        Frame.fill(Qt::white);
        Tags.Init();
        Variables.Init();
        Root.FDisplayMode = 1;
        for (int i = 0; i < ObjectCount; ++i)
            Root.InsertMember(MakeObject(i), -1);
        Root.FinishLoad();
        Root.RecalcGeometry();
        Root.SaveGeometry();
        Root.BindExpressions(Tags, Variables, 0, 1, 0);
        Root.BindExpressions(Tags, Variables, 0, 0, 0);
        ChangeEveryTag();
        Update(1);
    }
    void ChangeEveryTag() {
        std::uniform_real_distribution<double> value(0, 100);
        for (int i = 0; i < Tags.Count(); ++i)
            Tags.At(i).FCurrentNumber = value(Random);
    }
    UpdateRegion Update(int force) {
        UpdateRegion region(ChangedRectangles);
        Root.UpdateDynamics(Tags, Variables, Context, region, force, 0, Path);
        return region;
    }
};

double Covered(const std::vector<QRect> &rects) {
    QRegion covered;
    for (const QRect &r : rects)
        covered += r;
    double area = 0;
    for (const QRect &r : covered)
        area += static_cast<double>(r.width()) * r.height();
    return area;
}

// The rectangles repainted after an update, as the viewer control chooses them.
std::vector<QRect> RepaintRects(const UpdateRegion &region) {
    return ::RepaintRects(region, TPoint{0, 0}, QRect(0, 0, ScreenWidth, ScreenHeight));
}

// The share of the screen the rectangles cover.
double Share(const std::vector<QRect> &rects) {
    return Covered(rects) / (static_cast<double>(ScreenWidth) * ScreenHeight);
}

// The control's paint of the area into its kept frame, in bands (one when banded is false);
// answers the bands used.
int Repaint(TScreen &screen, const QRect &area, bool banded = true) {
    return PaintScreenArea(screen.Frame, area, screen.Layers,
                           banded && DrawsInBands(screen.Root) ? BandCount(area) : 1);
}

// The paint of the rectangles after an update; answers the bands used.
int Repaint(TScreen &screen, const std::vector<QRect> &rects, bool banded = true) {
    if (rects.size() == 1)
        return Repaint(screen, rects.front(), banded);
    QRect area;
    for (const QRect &r : rects)
        area |= r;
    return PaintScreenRegion(screen.Frame, rects, screen.Layers,
                             banded && DrawsInBands(screen.Root) ? BandCount(area) : 1);
}

// The screen after a fixed number of update cycles from its first values, each with the repaint
// it causes (or the whole screen painted each time): the same picture in every run, whatever
// number of cycles the timing took.
QImage RepaintedAfterCycles(int cycles, bool banded, bool whole = false) {
    TScreen screen;
    Repaint(screen, screen.Frame.rect(), banded);
    for (int i = 0; i < cycles; ++i) {
        screen.ChangeEveryTag();
        const std::vector<QRect> rects = RepaintRects(screen.Update(0));
        if (whole)
            Repaint(screen, screen.Frame.rect(), banded);
        else if (!rects.empty())
            Repaint(screen, rects, banded);
    }
    return screen.Frame;
}

// The pictures must be those of one painter, and of a whole repaint, pixel for pixel.
void Compare(benchmark::State &state, const char *counter, const QImage &ours, const QImage &other) {
    state.counters[counter] = ours == other ? 1 : 0;
    if (ours != other)
        state.SkipWithError((std::string("the picture differs: ") + counter).c_str());
}

// The measured time per iteration, under its name, and as a share of one 16 ms frame.
void ReportFrame(benchmark::State &state, const char *name, std::chrono::steady_clock::duration spent) {
    const double ms =
        std::chrono::duration<double, std::milli>(spent).count() / static_cast<double>(state.iterations());
    state.counters[name] = ms;
    state.counters["frames_of_16ms"] = ms / FrameMs;
}

void BM_UpdateAndRepaint2000ObjectsOn500Tags(benchmark::State &state) {
    TScreen screen;
    Repaint(screen, screen.Frame.rect());
    int rects = 0, bands = 0;
    double area = 0;
    std::chrono::steady_clock::duration spent{}, updating{};
    for (auto _ : state) {
        state.PauseTiming();
        screen.ChangeEveryTag();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const UpdateRegion region = screen.Update(0);
        const auto updated = std::chrono::steady_clock::now();
        const std::vector<QRect> repaint = RepaintRects(region);
        if (!repaint.empty())
            bands = Repaint(screen, repaint);
        const auto end = std::chrono::steady_clock::now();
        spent += end - start;
        updating += updated - start;
        rects = static_cast<int>(repaint.size());
        area = Share(repaint);
    }
    state.counters["tags"] = screen.Tags.Count();
    state.counters["objects"] = ObjectCount;
    state.counters["changed_rects"] = rects;
    state.counters["repainted_share"] = area;
    state.counters["update_ms"] =
        std::chrono::duration<double, std::milli>(updating).count() / static_cast<double>(state.iterations());
    state.counters["bands"] = bands;
    ReportFrame(state, "ms_per_cycle", spent);
    const QImage after = RepaintedAfterCycles(10, true);
    SavePicture(after, "update-and-repaint.png");
    Compare(state, "same_as_one_painter", after, RepaintedAfterCycles(10, false));
    Compare(state, "same_as_whole_repaint", after, RepaintedAfterCycles(10, true, true));
}

void BM_WholeRepaintUnchanged1280x1024(benchmark::State &state) {
    TScreen screen;
    int bands = 0;
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bands = Repaint(screen, screen.Frame.rect());
        spent += std::chrono::steady_clock::now() - start;
    }
    state.counters["bands"] = bands;
    ReportFrame(state, "ms_per_repaint", spent);
    SavePicture(screen.Frame, "whole-repaint-unchanged.png");
    const QImage banded = screen.Frame.copy();
    Repaint(screen, screen.Frame.rect(), false);
    Compare(state, "same_as_one_painter", banded, screen.Frame);
}

} // namespace

// Five repetitions each, reported as their median with the lowest and the highest.
double Lowest(const std::vector<double> &v) {
    return *std::min_element(v.begin(), v.end());
}
double Highest(const std::vector<double> &v) {
    return *std::max_element(v.begin(), v.end());
}

BENCHMARK(BM_UpdateAndRepaint2000ObjectsOn500Tags)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Lowest)
    ->ComputeStatistics("max", Highest);
BENCHMARK(BM_WholeRepaintUnchanged1280x1024)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Lowest)
    ->ComputeStatistics("max", Highest);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TApplication::Ensure();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("repainted screens: %s\n", PictureFolder().empty() ? "not saved" : PictureFolder().c_str());
    TApplication::Release();
    return 0;
}
