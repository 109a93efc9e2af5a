// The silent waveform output: a worker thread "plays" the buffer at the byte rate of its
// format and records the bytes, so that headless runs keep real timing and tests can look.
#include "shared/remote/sound/WaveOut.h"

#include <algorithm>
#include <chrono>
#include <vector>

TSilentWaveOut::~TSilentWaveOut() {
    Close();
    // Only a sink destroyed from its own worker still holds that worker here.
    if (FThread.joinable())
        FThread.detach();
    for (std::thread &worker : FEnded)
        worker.detach();
}

bool TSilentWaveOut::Open(const TWaveFormatEx &format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM && format.wFormatTag != WAVE_FORMAT_IEEE_FLOAT)
        return false;
    if (format.nChannels == 0 || format.nSamplesPerSec == 0 || format.nBlockAlign == 0)
        return false;
    Close();
    std::lock_guard lock(FMutex);
    FOpen = true;
    ++FOpens;
    FFormat = format;
    return true;
}

void TSilentWaveOut::Write(const std::string *data, uint32_t loops, TDone done) {
    Reset();
    std::lock_guard lock(FMutex);
    FCancel = false;
    // A worker that wrote again from its own notification is ending: it goes with the sink.
    if (FThread.joinable())
        FEnded.push_back(std::move(FThread));
    FThread = std::thread([this, data, loops, done = std::move(done)] { Run(data, loops, done); });
}

void TSilentWaveOut::Run(const std::string *data, uint32_t loops, TDone done) {
    using namespace std::chrono;
    uint64_t rate;
    size_t slice;
    {
        std::lock_guard lock(FMutex);
        rate = uint64_t(FFormat.nSamplesPerSec) * FFormat.nBlockAlign;
        // 10 ms slices keep a reset prompt.
        slice = std::max<size_t>(FFormat.nBlockAlign, rate / 100 / FFormat.nBlockAlign * FFormat.nBlockAlign);
    }
    auto start = steady_clock::now();
    uint64_t sent = 0;
    for (uint32_t loop = 0; loop < loops; ++loop) {
        for (size_t pos = 0; pos < data->size(); pos += slice) {
            size_t n = std::min(slice, data->size() - pos);
            std::unique_lock lock(FMutex);
            FPlayed.append(*data, pos, n);
            sent += n;
            auto due = start + microseconds(sent * 1000000 / rate);
            if (FWake.wait_until(lock, due, [this] { return FCancel; }))
                return;
        }
    }
    done();
}

// Joins every worker but the calling one: a worker that resets from its own notification is
// joined by the next call from another thread, at the latest by the destructor, so that no
// worker runs on after the sink.
void TSilentWaveOut::Reset() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(FMutex);
        FCancel = true;
        workers.swap(FEnded);
        if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
            workers.push_back(std::move(FThread));
    }
    FWake.notify_all();
    for (std::thread &worker : workers) {
        if (worker.get_id() == std::this_thread::get_id()) {
            std::lock_guard lock(FMutex);
            FEnded.push_back(std::move(worker));
        } else {
            worker.join();
        }
    }
}

void TSilentWaveOut::Close() {
    Reset();
    std::lock_guard lock(FMutex);
    FOpen = false;
}

void TSilentWaveOut::SetVolume(uint32_t leftRight) {
    std::lock_guard lock(FMutex);
    FVolume = leftRight;
}

std::string TSilentWaveOut::Played() const {
    std::lock_guard lock(FMutex);
    return FPlayed;
}

uint32_t TSilentWaveOut::Volume() const {
    std::lock_guard lock(FMutex);
    return FVolume;
}

bool TSilentWaveOut::IsOpen() const {
    std::lock_guard lock(FMutex);
    return FOpen;
}

int TSilentWaveOut::Opens() const {
    std::lock_guard lock(FMutex);
    return FOpens;
}

TWaveFormatEx TSilentWaveOut::Format() const {
    std::lock_guard lock(FMutex);
    return FFormat;
}
