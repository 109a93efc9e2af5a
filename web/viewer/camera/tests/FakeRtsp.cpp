// A stand-in for the RTSP library, for the tests of the RTSP view: each stream's thread delivers
// 64 x 48 frames, top half green and bottom half yellow, into the view's pending slot whenever
// it is empty, until the stop flag is set. Counts the frames it has handed out and not got back.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

namespace {

std::atomic<int> Outstanding{0};

struct TStream {
    std::atomic<bool> Live{true};
};

// The library keeps every stream it started until it is unloaded: a view may still ask whether a
// stream it stopped is live.
std::mutex StreamsLock;
std::list<TStream> Streams;

void *NewFrame() {
    constexpr int32_t w = 64, h = 48;
    auto *frame = static_cast<uint32_t *>(std::malloc(8 + size_t(w) * h * 4));
    std::memcpy(frame, &w, 4);
    std::memcpy(frame + 1, &h, 4);
    // Bottom row first: the first rows stored are the picture's lower half.
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            frame[2 + row * w + x] = row < h / 2 ? 0xFFE0E000u : 0xFF00C000u;
    ++Outstanding;
    return frame;
}

} // namespace

extern "C" {

void *RtspStart(const char *, volatile int *stopFlag, void *volatile *pendingSlot, void *, unsigned, int *, int *) {
    TStream *stream = nullptr;
    {
        std::lock_guard<std::mutex> lock(StreamsLock);
        stream = &Streams.emplace_back();
    }
    std::thread([stream, stopFlag, pendingSlot] {
        while (!*stopFlag) {
            if (!*pendingSlot)
                *pendingSlot = NewFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        stream->Live = false;
    }).detach();
    return stream;
}

int RtspIsLive(void *stream) {
    return static_cast<TStream *>(stream)->Live ? 1 : 0;
}

void RtspDoFree(void *frame) {
    std::free(frame);
    --Outstanding;
}

int FakeRtspOutstanding() {
    return Outstanding.load();
}
}
