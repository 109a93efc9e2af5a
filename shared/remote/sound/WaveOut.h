// The waveform output under the WAV player: one device that plays a single buffer a number
// of times. The Qt Multimedia audio sink is used when the machine has a sound device; the
// silent sink stands in headless and lets tests read what was played.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The "fmt " fields of a RIFF WAVE file.
struct TWaveFormatEx {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
constexpr uint32_t kEndlessLoops = 0xFFFFFFFF;

class TWaveOut {
public:
    using TDone = std::function<void()>;
    virtual ~TWaveOut() = default;
    // False when the device does not take the format.
    virtual bool Open(const TWaveFormatEx &format) = 0;
    // Plays data loops times; done runs once afterwards, on a thread of the audio system.
    // The data stays alive until Reset or Close.
    virtual void Write(const std::string *data, uint32_t loops, TDone done) = 0;
    // Stops at once; done does not run for a reset buffer.
    virtual void Reset() = 0;
    virtual void Close() = 0;
    // Low word left, high word right, 0 to 65535 each.
    virtual void SetVolume(uint32_t leftRight) = 0;
};

// Plays nothing audible, at the pace of the format, and keeps every byte it "played".
class TSilentWaveOut : public TWaveOut {
public:
    ~TSilentWaveOut() override;
    bool Open(const TWaveFormatEx &format) override;
    void Write(const std::string *data, uint32_t loops, TDone done) override;
    void Reset() override;
    void Close() override;
    void SetVolume(uint32_t leftRight) override;

    std::string Played() const;
    uint32_t Volume() const;
    bool IsOpen() const;
    int Opens() const;
    TWaveFormatEx Format() const;

private:
    void Run(const std::string *data, uint32_t loops, TDone done);
    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::thread FThread;
    std::vector<std::thread> FEnded; // workers that reset themselves, still to be joined
    bool FOpen = false, FCancel = false;
    int FOpens = 0;
    TWaveFormatEx FFormat;
    std::string FPlayed;
    uint32_t FVolume = 0xFFFFFFFF;
};

// The machine's default sound output through Qt Multimedia; the silent sink when it has none.
std::shared_ptr<TWaveOut> DefaultWaveOut();
