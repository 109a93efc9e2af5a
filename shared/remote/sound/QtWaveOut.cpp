// The waveform output over Qt Multimedia's audio sink: a looping read device feeds the sink
// in pull mode and reports the end of the last loop when the sink runs dry.
#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

#include "shared/remote/sound/WaveOut.h"

namespace {

// Feeds a borrowed sample buffer to a Qt audio sink as one continuous stream, repeated as often as
// asked. Open maps the format and builds the sink, Write starts it on a fresh loop device, and the
// sink pulls bytes through readData. When the sink turns idle with no loops left, the stored done
// handler runs once. Reset drops handler and feed but keeps the sink; Close drops the sink too.
class TLoopDevice : public QIODevice {
public:
    TLoopDevice(const std::string *data, uint32_t loops) : FData(data), FLoopsLeft(loops) {}
    bool Finished() const { return FLoopsLeft == 0; }
    bool isSequential() const override { return true; }
    // A nominal 1 MiB while loops remain, not a count of the bytes left.
    qint64 bytesAvailable() const override { return Finished() ? 0 : 1 << 20; }

protected:
    qint64 readData(char *out, qint64 max) override {
        qint64 n = 0;
        // One read may span loops: with 100 bytes, 2 loops and max 150 it copies 100, then 50, and
        // the next read returns the last 50. The empty check stops an endless play from spinning
        // on zero-byte chunks.
        while (n < max && FLoopsLeft > 0 && !FData->empty()) {
            qint64 chunk = std::min<qint64>(max - n, qint64(FData->size() - FPos));
            std::memcpy(out + n, FData->data() + FPos, size_t(chunk));
            n += chunk;
            FPos += size_t(chunk);
            if (FPos == FData->size()) {
                FPos = 0;
                if (FLoopsLeft != kEndlessLoops)
                    --FLoopsLeft;
            }
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const std::string *FData;
    size_t FPos = 0;
    uint32_t FLoopsLeft;
};

class TQtWaveOut : public TWaveOut {
public:
    explicit TQtWaveOut(QAudioDevice device) : FDevice(std::move(device)) {}
    ~TQtWaveOut() override { Close(); }

    bool Open(const TWaveFormatEx &format) override {
        Close();
        QAudioFormat qf;
        qf.setSampleRate(int(format.nSamplesPerSec));
        qf.setChannelCount(format.nChannels);
        if (format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 8)
            qf.setSampleFormat(QAudioFormat::UInt8);
        else if (format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 16)
            qf.setSampleFormat(QAudioFormat::Int16);
        else if (format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 32)
            qf.setSampleFormat(QAudioFormat::Int32);
        else if (format.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && format.wBitsPerSample == 32)
            qf.setSampleFormat(QAudioFormat::Float);
        else
            return false;
        if (!FDevice.isFormatSupported(qf))
            return false;
        FSink = std::make_unique<QAudioSink>(FDevice, qf);
        QObject::connect(FSink.get(), &QAudioSink::stateChanged, [this](QAudio::State state) {
            if (state == QAudio::IdleState && FFeed && FFeed->Finished() && FDone) {
                // Moved out and cleared before the call, so another idle report cannot run it
                // again.
                auto done = std::move(FDone);
                FDone = nullptr;
                done();
            }
        });
        return true;
    }
    void Write(const std::string *data, uint32_t loops, TDone done) override {
        if (!FSink)
            return;
        // Handler and feed are in place before start, since the state handler reads both.
        FDone = std::move(done);
        FFeed = std::make_unique<TLoopDevice>(data, loops);
        FFeed->open(QIODevice::ReadOnly);
        FSink->start(FFeed.get());
    }
    void Reset() override {
        // Cleared before stop, so a state change during the stop cannot report a reset buffer as
        // done. The feed goes last because the sink pulls from it until stopped.
        FDone = nullptr;
        if (FSink)
            FSink->stop();
        FFeed.reset();
    }
    void Close() override {
        Reset();
        FSink.reset();
    }
    void SetVolume(uint32_t leftRight) override {
        // Only the low word counts, for the sink has one volume for all channels: 49151 gives
        // about 0.75.
        if (FSink)
            FSink->setVolume((leftRight & 0xFFFF) / 65535.0);
    }

private:
    QAudioDevice FDevice;
    std::unique_ptr<QAudioSink> FSink;
    std::unique_ptr<TLoopDevice> FFeed;
    TDone FDone;
};

} // namespace

std::shared_ptr<TWaveOut> DefaultWaveOut() {
    QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return std::make_shared<TSilentWaveOut>();
    return std::make_shared<TQtWaveOut>(device);
}
