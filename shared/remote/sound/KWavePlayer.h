// The alarm sound player of the event list and the event manager: plays a RIFF WAVE file
// held in memory once, a number of times or until stopped, on one waveform output.
#pragma once

#include <QObject>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shared/remote/sound/WaveOut.h"

class EWaveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The parsed file: its format and where its sample bytes lie.
struct TWaveFile {
    TWaveFormatEx Format;
    size_t DataOffset = 0;
    size_t DataSize = 0;
};

// "fmt " then an optional "fact" then "data"; false with a reason for anything else.
bool TryParseWave(std::string_view bytes, TWaveFile &result, std::string *error = nullptr);
TWaveFile ParseWave(std::string_view bytes);

class TKWavePlayer : public QObject {
    Q_OBJECT
public:
    explicit TKWavePlayer(QObject *owner, std::shared_ptr<TWaveOut> output = DefaultWaveOut());
    ~TKWavePlayer() override;

    // count <= 0 plays until Stop. A file that is not a WAVE file of the accepted layout, or
    // that the output does not take, raises EWaveError and leaves the player idle.
    void Play(std::string_view mem, int count);
    bool TryPlay(std::string_view mem, int count, std::string *error = nullptr);
    void Stop();
    // Percent of full scale on both channels; nothing without an open device.
    void Volume(int vv);
    bool Active() const { return FOpen; }

private:
    void callback(uint64_t generation);

    TWaveFormatEx fwfe;
    std::shared_ptr<TWaveOut> FOutput;
    bool FOpen = false;
    bool fbStop = false;
    std::string flpWave;
    int fCount = 0;
    // A done report from an earlier play must not stop a later one.
    uint64_t FGeneration = 0;
};
