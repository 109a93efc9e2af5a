// Camera frames decoded and shown per second at 640 x 480 and 1920 x 1080: the view's decoder
// and its fitted drawing into a window-sized image, against djpeg decoding the same files (one
// process per frame, as it reads one picture per run; its start-up is measured on a 1 x 1
// picture and reported apart). Prints frames per second of both and the ratio.
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"
#include "web/viewer/camera/CameraView.h"
#include "web/viewer/camera/protocol/CameraJpeg.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int FramesPerSize = 8;

TTempFolder *Temp;
struct TSize {
    int W, H;
};
constexpr TSize Sizes[] = {{640, 480}, {1920, 1080}};
std::map<int, std::vector<std::string>> Files, Bytes;
std::map<int, double> OursFps, DjpegFps;
double DjpegStartSeconds = 0;

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A camera-like picture: smooth shading, edges and some noise, so the decoder does real work.
void MakeFrames() {
    for (const TSize &s : Sizes)
        for (int f = 0; f < FramesPerSize; ++f) {
            std::string ppm = "P6\n" + std::to_string(s.W) + " " + std::to_string(s.H) + "\n255\n";
            unsigned noise = 12345u + unsigned(f);
            for (int y = 0; y < s.H; ++y)
                for (int x = 0; x < s.W; ++x) {
                    noise = noise * 1103515245u + 12345u;
                    const int n = int(noise >> 27);
                    const bool block = ((x + f * 16) / 64 + y / 48) % 2;
                    ppm += char(std::min(255, (x * 255) / s.W + n));
                    ppm += char(std::min(255, (y * 255) / s.H + (block ? 40 : 0)));
                    ppm += char(std::min(255, int(128 + 100 * std::sin((x + y + f * 10) / 40.0)) + n));
                }
            const std::string name = std::to_string(s.W) + "-" + std::to_string(f);
            Temp->Write(name + ".ppm", ppm);
            RunProgram({"cjpeg", "-quality", "85", "-outfile", Temp->File(name + ".jpg"), Temp->File(name + ".ppm")});
            Files[s.W].push_back(Temp->File(name + ".jpg"));
            Bytes[s.W].push_back(ReadAll(Temp->File(name + ".jpg")));
        }
    Temp->Write("dot.ppm", std::string("P6\n1 1\n255\n") + std::string(3, '\x80'));
    RunProgram({"cjpeg", "-outfile", Temp->File("dot.jpg"), Temp->File("dot.ppm")});
}

void ViewerDecodeAndShow(benchmark::State &state) {
    const TSize s = Sizes[state.range(0)];
    const std::vector<std::string> &frames = Bytes[s.W];
    QImage window(s.W, s.H, QImage::Format_RGB32);
    size_t i = 0, shown = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::string &jpeg = frames[i++ % frames.size()];
        const QImage frame = DecodeJpegFrame(reinterpret_cast<const unsigned char *>(jpeg.data()), jpeg.size());
        QPainter p(&window);
        p.fillRect(window.rect(), QColor(CameraBackground));
        p.drawImage(FittedRect(frame.width(), frame.height(), window.width(), window.height()), frame);
        shown += !frame.isNull();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    OursFps[s.W] = double(shown) / seconds;
    state.counters["frames/s"] = benchmark::Counter(double(shown), benchmark::Counter::kIsRate);
}

void DjpegDecode(benchmark::State &state) {
    const TSize s = Sizes[state.range(0)];
    const std::vector<std::string> &files = Files[s.W];
    size_t i = 0, decoded = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state)
        decoded += RunProgram({"djpeg", "-dct", "fast", "-outfile", "/dev/null", files[i++ % files.size()]}) == 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    DjpegFps[s.W] = double(decoded) / seconds;
    state.counters["frames/s"] = benchmark::Counter(double(decoded), benchmark::Counter::kIsRate);
}

void DjpegStartUp(benchmark::State &state) {
    const auto t0 = std::chrono::steady_clock::now();
    long runs = 0;
    for (auto _ : state)
        runs += RunProgram({"djpeg", "-outfile", "/dev/null", Temp->File("dot.jpg")}) == 0;
    DjpegStartSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(runs);
}

BENCHMARK(ViewerDecodeAndShow)->Arg(0)->Arg(1)->ArgName("size")->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DjpegDecode)->Arg(0)->Arg(1)->ArgName("size")->MinTime(1.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DjpegStartUp)->MinTime(0.5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    TApplication::Ensure();
    TTempFolder temp;
    Temp = &temp;
    MakeFrames();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const TSize &s : Sizes) {
        const double djpegNet = 1.0 / std::max(1e-9, 1.0 / DjpegFps[s.W] - DjpegStartSeconds);
        std::printf("%dx%d: viewer %.1f frames/s, djpeg %.1f frames/s (ratio %.2f); djpeg without its %.2f ms "
                    "start-up %.1f frames/s (ratio %.2f)\n",
                    s.W, s.H, OursFps[s.W], DjpegFps[s.W], OursFps[s.W] / DjpegFps[s.W], DjpegStartSeconds * 1000,
                    djpegNet, OursFps[s.W] / djpegNet);
    }
    TApplication::Release();
    return 0;
}
