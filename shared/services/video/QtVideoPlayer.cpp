// TVideoPlayer over Qt Multimedia's media player, audio output and video widget.
#include "shared/services/video/VideoPlayer.h"

#include "platform/ui/QtText.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

namespace {

// Forwards the player interface to a QMediaPlayer joined to an audio output and a video widget,
// and passes duration changes on through OnDurationChanged. The widget starts without a parent,
// and whoever gives it one takes over deleting it.
class TQtVideoPlayer : public TVideoPlayer {
public:
    TQtVideoPlayer() : FWidget(new QVideoWidget) {
        FPlayer.setAudioOutput(&FAudio);
        FPlayer.setVideoOutput(FWidget);
        FWidget->setStyleSheet("background: black");
        QObject::connect(&FPlayer, &QMediaPlayer::durationChanged, [this](qint64) {
            if (OnDurationChanged)
                OnDurationChanged();
        });
    }
    ~TQtVideoPlayer() override {
        FPlayer.stop();
        FPlayer.setVideoOutput(static_cast<QObject *>(nullptr));
        // With a parent, the widget belongs to that parent, and deleting it here would destroy it
        // twice.
        if (!FWidget->parent())
            delete FWidget;
    }
    void Open(const std::string &fileName) override { FPlayer.setSource(QUrl::fromLocalFile(ToQString(fileName))); }
    void Clear() override { FPlayer.setSource(QUrl()); }
    void Play() override { FPlayer.play(); }
    void Pause() override { FPlayer.pause(); }
    void Stop() override { FPlayer.stop(); }
    bool Playing() const override { return FPlayer.playbackState() == QMediaPlayer::PlayingState; }
    // A stopped player counts as paused too, so exactly one of Playing and Paused is true.
    bool Paused() const override { return FPlayer.playbackState() != QMediaPlayer::PlayingState; }
    std::int64_t PositionMs() const override { return FPlayer.position(); }
    void SetPositionMs(std::int64_t position) override { FPlayer.setPosition(position); }
    std::int64_t DurationMs() const override { return FPlayer.duration(); }
    // Qt's 0 to 1 becomes 0 to 10000, so 0.75 gives 7500. Adding a half rounds to nearest; plain
    // truncation could return one less than was set.
    int Volume() const override { return int(FAudio.volume() * 10000 + 0.5f); }
    void SetVolume(int volume) override { FAudio.setVolume(float(volume) / 10000); }
    QWidget *VideoWidget() override { return FWidget; }

private:
    QMediaPlayer FPlayer;
    QAudioOutput FAudio;
    QVideoWidget *FWidget;
};

} // namespace

std::unique_ptr<TVideoPlayer> CreateQtVideoPlayer() {
    return std::make_unique<TQtVideoPlayer>();
}
