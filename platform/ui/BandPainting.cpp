// The band painters' worker threads: started on the first parallel paint, kept until the process
// ends, each waiting for the band of the next paint.
#include "platform/ui/BandPainting.h"

#include "platform/system/Processors.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// More bands than this gain nothing on a screen (the memory bus saturates first).
constexpr int MaxBands = 8;
// Below this a band costs more to hand over than to paint: one band for smaller areas.
constexpr int MinBandPixels = 64 * 1024;

thread_local bool PaintingBand = false;
// Written before the bands start, read by them.
unsigned long long PaintNumber = 0;

// Marks the calling thread as painting a band for as long as it lives.
class TBandMark {
public:
    TBandMark() : FWas(PaintingBand) { PaintingBand = true; }
    ~TBandMark() { PaintingBand = FWas; }
    TBandMark(const TBandMark &) = delete;
    TBandMark &operator=(const TBandMark &) = delete;

private:
    bool FWas;
};

class TBandWorkers {
public:
    static TBandWorkers &Instance() {
        // Never destroyed: the threads wait until the process ends.
        static auto *workers = new TBandWorkers(std::min(MachineThreadCount(), MaxBands) - 1);
        return *workers;
    }
    int Threads() const { return static_cast<int>(FThreads.size()) + 1; }

    // Runs run(i) for i in 1..count-1 on the workers and run(0) here; returns when all ended.
    void Run(int count, const std::function<void(int)> &run) {
        // One paint at a time: the workers hold the bands of one area.
        std::lock_guard<std::mutex> one(FRunLock);
        std::unique_lock<std::mutex> hold(FLock);
        FRun = &run;
        FNext = 1;
        FCount = count;
        FPending = count - 1;
        FError = nullptr;
        hold.unlock();
        FWake.notify_all();
        std::exception_ptr own;
        try {
            run(0);
        } catch (...) {
            own = std::current_exception();
        }
        hold.lock();
        FDone.wait(hold, [&] { return FPending == 0; });
        FRun = nullptr;
        if (own)
            std::rethrow_exception(own);
        if (FError)
            std::rethrow_exception(FError);
    }

private:
    explicit TBandWorkers(int threads) {
        for (int i = 0; i < threads; ++i)
            FThreads.emplace_back([this] { Loop(); });
        for (std::thread &t : FThreads)
            t.detach();
    }

    void Loop() {
        PaintingBand = true;
        std::unique_lock<std::mutex> hold(FLock);
        for (;;) {
            FWake.wait(hold, [&] { return FNext < FCount; });
            const int band = FNext++;
            const std::function<void(int)> *run = FRun;
            hold.unlock();
            std::exception_ptr error;
            try {
                (*run)(band);
            } catch (...) {
                error = std::current_exception();
            }
            hold.lock();
            if (error && !FError)
                FError = error;
            if (--FPending == 0)
                FDone.notify_all();
        }
    }

    std::vector<std::thread> FThreads;
    std::mutex FRunLock, FLock;
    std::condition_variable FWake, FDone;
    const std::function<void(int)> *FRun = nullptr;
    int FNext = 0, FCount = 0, FPending = 0;
    std::exception_ptr FError;
};

} // namespace

int BandCount(const QRect &area) {
    static const int processors = std::min(MachineThreadCount(), MaxBands);
    const qint64 pixels = static_cast<qint64>(std::max(area.width(), 0)) * std::max(area.height(), 0);
    const int wanted = static_cast<int>(std::min<qint64>(pixels / MinBandPixels, area.height() / 16));
    return std::clamp(wanted, 1, processors);
}

int BandWorkerCount() {
    return TBandWorkers::Instance().Threads();
}

void RunOnBandWorkers(int count, const std::function<void(int)> &run) {
    TBandWorkers::Instance().Run(count, run);
}

bool InBandPainting() {
    return PaintingBand;
}

unsigned long long BandPaintNumber() {
    return PaintNumber;
}

std::vector<QRect> BandRects(const QImage &image, const QRect &area, int bands) {
    const QRect target = area & image.rect();
    if (target.isEmpty())
        return {};
    // A band painting another area paints it itself.
    if (bands > 1 && PaintingBand)
        bands = 1;
    if (bands > 1)
        bands = std::min({bands, TBandWorkers::Instance().Threads(), target.height()});
    bands = std::max(bands, 1);
    std::vector<QRect> rects;
    rects.reserve(static_cast<size_t>(bands));
    for (int i = 0; i < bands; ++i) {
        const int top = target.top() + static_cast<int>(static_cast<qint64>(target.height()) * i / bands);
        const int bottom = target.top() + static_cast<int>(static_cast<qint64>(target.height()) * (i + 1) / bands);
        rects.emplace_back(target.left(), top, target.width(), bottom - top);
    }
    return rects;
}

int PaintInBands(QImage &image, const QRect &area, int bands,
                 const std::function<void(QPainter &painter, const QRect &band)> &paint) {
    const std::vector<QRect> rects = BandRects(image, area, bands);
    if (rects.empty())
        return 0;
    if (rects.size() == 1) {
        const QRect &target = rects.front();
        QPainter painter(&image);
        if (target == image.rect()) {
            paint(painter, target);
            return 1;
        }
        // A part of the image is one band.
        painter.setClipRect(target);
        ++PaintNumber;
        const TBandMark mark;
        paint(painter, target);
        return 1;
    }
    // Each band's painter needs an image of its own over the same pixels.
    uchar *bits = image.bits();
    const int width = image.width(), height = image.height();
    const qsizetype stride = image.bytesPerLine();
    const QImage::Format format = image.format();
    const std::function<void(int)> run = [&](int i) {
        const QRect &band = rects[static_cast<size_t>(i)];
        QImage view(bits, width, height, stride, format);
        QPainter painter(&view);
        painter.setClipRect(band);
        const TBandMark mark;
        paint(painter, band);
    };
    ++PaintNumber;
    TBandWorkers::Instance().Run(static_cast<int>(rects.size()), run);
    return static_cast<int>(rects.size());
}
