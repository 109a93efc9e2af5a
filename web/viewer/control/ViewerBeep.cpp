#include "web/viewer/control/ViewerBeep.h"

#include "shared/remote/sound/WaveOut.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

constexpr uint32_t SampleRate = 22050;
constexpr int ToneHertz = 440;
constexpr int ToneMs = 200;
constexpr double Amplitude = 12000;

struct TToneOutput {
    std::shared_ptr<TWaveOut> Output;
    std::string Samples; // alive while the output plays them
};

TToneOutput &Tone() {
    static TToneOutput tone;
    return tone;
}

} // namespace

std::string ToneSamples(int hertz, int milliseconds, TWaveFormatEx &format) {
    format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = SampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = SampleRate * 2;
    const size_t count = static_cast<size_t>(SampleRate) * static_cast<size_t>(milliseconds) / 1000;
    std::string samples(count * 2, '\0');
    for (size_t i = 0; i < count; ++i) {
        const auto v = static_cast<int16_t>(std::lround(Amplitude * std::sin(2 * std::numbers::pi * hertz * double(i) / SampleRate)));
        samples[2 * i] = static_cast<char>(v & 0xFF);
        samples[2 * i + 1] = static_cast<char>((v >> 8) & 0xFF);
    }
    return samples;
}

void SetClickToneOutput(std::shared_ptr<TWaveOut> output) {
    TToneOutput &tone = Tone();
    if (tone.Output)
        tone.Output->Close();
    tone.Output = std::move(output);
}

void PlayClickTone() {
    TToneOutput &tone = Tone();
    if (!tone.Output)
        tone.Output = DefaultWaveOut();
    TWaveFormatEx format;
    tone.Output->Reset();
    tone.Output->Close();
    tone.Samples = ToneSamples(ToneHertz, ToneMs, format);
    if (tone.Output->Open(format))
        tone.Output->Write(&tone.Samples, 1, [] {});
}
