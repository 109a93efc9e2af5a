// The media player under the video clip box: open an MP4 file, play, pause, seek, volume,
// and a widget that shows the picture. TQtVideoPlayer plays through Qt Multimedia; tests give
// the box a player of their own to drive its timers and buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

class TVideoPlayer {
public:
    virtual ~TVideoPlayer() = default;
    virtual void Open(const std::string &fileName) = 0;
    virtual void Clear() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual bool Playing() const = 0;
    virtual bool Paused() const = 0;
    virtual std::int64_t PositionMs() const = 0;
    virtual void SetPositionMs(std::int64_t position) = 0;
    virtual std::int64_t DurationMs() const = 0;
    // Linear volume 0 to 10000.
    virtual int Volume() const = 0;
    virtual void SetVolume(int volume) = 0;
    // The picture; owned by the player until the box takes it as a child.
    virtual QWidget *VideoWidget() = 0;
    // Once the duration of a newly opened clip is known.
    std::function<void()> OnDurationChanged;
};

std::unique_ptr<TVideoPlayer> CreateQtVideoPlayer();
