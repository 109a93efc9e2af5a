// RIFF WAVE parsing and the play/stop cycle of the alarm sound player. The output's done
// report comes on an audio thread; the stop it asks for is queued to the player's thread.
#include "shared/remote/sound/KWavePlayer.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <algorithm>
#include <cstring>

namespace {

// Walks a WAVE image chunk by chunk to find its format and sample bytes, then plays those samples
// on one output. A play stops the former sound, parses, opens the output and hands it a pointer to
// the player's own copy of the samples. The output's report returns through the event queue to
// callback, which stops a counted play and leaves an endless one alone.
Q_LOGGING_CATEGORY(lcWave, "korvane.sound", QtWarningMsg)

class TReader {
public:
    explicit TReader(std::string_view bytes) : FBytes(bytes) {}
    bool Tag(char (&tag)[5]) {
        if (FPos + 4 > FBytes.size())
            return false;
        std::memcpy(tag, FBytes.data() + FPos, 4);
        tag[4] = 0;
        FPos += 4;
        return true;
    }
    template <class T> bool Read(T &value) {
        if (FPos + sizeof(T) > FBytes.size())
            return false;
        value = 0;
        // Low byte first whatever the host's order: 40 1F 00 00 gives 0x1F40, 8000. The uint8_t
        // cast keeps bytes from 0x80 up from sign-extending.
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= T(uint8_t(FBytes[FPos + i])) << (8 * i);
        FPos += sizeof(T);
        return true;
    }
    // A 64-bit n keeps a chunk size near 4 GB from wrapping the sum, so FPos stays within the
    // input and Left cannot underflow.
    bool Skip(uint64_t n) {
        if (FPos + n > FBytes.size())
            return false;
        FPos += size_t(n);
        return true;
    }
    size_t Pos() const { return FPos; }
    size_t Left() const { return FBytes.size() - FPos; }

private:
    std::string_view FBytes;
    size_t FPos = 0;
};

bool Fail(std::string *error, const std::string &why) {
    if (error)
        *error = why;
    return false;
}

} // namespace

bool TryParseWave(std::string_view bytes, TWaveFile &result, std::string *error) {
    TReader r(bytes);
    char tag[5];
    uint32_t size = 0;
    if (!r.Tag(tag) || std::strcmp(tag, "RIFF") != 0)
        return Fail(error, "not a RIFF file");
    if (!r.Read(size) || !r.Tag(tag) || std::strcmp(tag, "WAVE") != 0)
        return Fail(error, "not a WAVE file");
    if (!r.Tag(tag) || std::strcmp(tag, "fmt ") != 0)
        return Fail(error, "no \"fmt \" chunk after the WAVE header");
    uint32_t fmtSize = 0;
    TWaveFormatEx &f = result.Format;
    if (!r.Read(fmtSize) || fmtSize < 16)
        return Fail(error, "\"fmt \" chunk of " + std::to_string(fmtSize) + " bytes is too short");
    // The minimum of 16 checked above keeps fmtSize - 16 from wrapping; an 18-byte chunk skips 2
    // bytes here.
    if (!r.Read(f.wFormatTag) || !r.Read(f.nChannels) || !r.Read(f.nSamplesPerSec) || !r.Read(f.nAvgBytesPerSec) ||
        !r.Read(f.nBlockAlign) || !r.Read(f.wBitsPerSample) || !r.Skip(fmtSize - 16))
        return Fail(error, "truncated \"fmt \" chunk");
    f.cbSize = 0;
    if (f.nChannels == 0 || f.nSamplesPerSec == 0 || f.nBlockAlign == 0)
        return Fail(error, "format with " + std::to_string(f.nChannels) + " channels, " +
                               std::to_string(f.nSamplesPerSec) + " samples/s, block " + std::to_string(f.nBlockAlign));
    if (!r.Tag(tag))
        return Fail(error, "no \"data\" chunk");
    if (std::strcmp(tag, "fact") == 0) {
        uint32_t factSize = 0;
        // Also reads the tag after the chunk, so the check for "data" below serves files with and
        // without "fact".
        if (!r.Read(factSize) || !r.Skip(factSize) || !r.Tag(tag))
            return Fail(error, "truncated \"fact\" chunk");
    }
    if (std::strcmp(tag, "data") != 0)
        return Fail(error, std::string("chunk \"") + tag + "\" where \"data\" was expected");
    uint32_t dataSize = 0;
    if (!r.Read(dataSize))
        return Fail(error, "truncated \"data\" chunk");
    if (dataSize > r.Left())
        return Fail(error, "\"data\" chunk of " + std::to_string(dataSize) + " bytes but only " +
                               std::to_string(r.Left()) + " in the file");
    // Counted from the start of bytes: 12 + 8 + 16 + 8 = 44 with a 16-byte "fmt " chunk and no
    // "fact".
    result.DataOffset = r.Pos();
    result.DataSize = dataSize;
    return true;
}

TWaveFile ParseWave(std::string_view bytes) {
    TWaveFile file;
    std::string error;
    if (!TryParseWave(bytes, file, &error))
        throw EWaveError("malformed WAVE file: " + error);
    return file;
}

TKWavePlayer::TKWavePlayer(QObject *owner, std::shared_ptr<TWaveOut> output)
    : QObject(owner), FOutput(std::move(output)) {}

TKWavePlayer::~TKWavePlayer() {
    Stop();
}

bool TKWavePlayer::TryPlay(std::string_view mem, int count, std::string *error) {
    fCount = 1;
    // Runs before parsing, so even a malformed file ends the former sound. Stop may set fCount to
    // 1, hence count is stored after it.
    Stop();
    fCount = count;
    TWaveFile file;
    if (!TryParseWave(mem, file, error))
        return false;
    if (!FOutput || !FOutput->Open(file.Format))
        return Fail(error, "no sound output takes format " + std::to_string(file.Format.wFormatTag) + ", " +
                               std::to_string(file.Format.nChannels) + " channels, " +
                               std::to_string(file.Format.wBitsPerSample) + " bits");
    fwfe = file.Format;
    // Must precede Volume, which does nothing while FOpen is false.
    FOpen = true;
    Volume(75);
    // The output gets a pointer to this string, so it must stay unchanged until Stop has closed
    // the output; mem may go once TryPlay returns.
    flpWave.assign(mem.substr(file.DataOffset, file.DataSize));
    // Stop raises the number too: the first play is 1, its Stop makes 2, the next play is 3. A
    // report still queued from play 1 then fails the comparison in callback.
    uint64_t generation = ++FGeneration;
    FOutput->Write(&flpWave, count > 0 ? uint32_t(count) : kEndlessLoops, [this, generation] {
        // Queued: the output may not be closed from its own notification.
        QMetaObject::invokeMethod(
            this, [this, generation] { callback(generation); }, Qt::QueuedConnection);
    });
    return true;
}

void TKWavePlayer::Play(std::string_view mem, int count) {
    std::string error;
    if (!TryPlay(mem, count, &error))
        throw EWaveError(error);
}

void TKWavePlayer::callback(uint64_t generation) {
    if (fbStop || generation != FGeneration)
        return;
    if (fCount > 0)
        Stop();
}

void TKWavePlayer::Stop() {
    fbStop = true;
    if (FOpen) {
        qCDebug(lcWave) << "Stop1";
        fCount = 1;
        // Reset and Close come before flpWave is cleared, because the output reads from that
        // string until then.
        FOutput->Reset();
        qCDebug(lcWave) << "Stop2";
        FOutput->Close();
        qCDebug(lcWave) << "Stop3";
        flpWave.clear();
        FOpen = false;
        ++FGeneration;
        qCDebug(lcWave) << "Stop4";
    }
    fbStop = false;
}

void TKWavePlayer::Volume(int vv) {
    if (!FOpen)
        return;
    // 75 gives 75 * 65535 / 100 = 49151, copied into both words. Without the clamp, 101 would
    // spill into the high word.
    uint32_t level = uint32_t(std::clamp(vv, 0, 100)) * 65535 / 100;
    FOutput->SetVolume(level | (level << 16));
}
