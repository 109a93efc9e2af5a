// TFormVideoBox: the modal window that plays a camera clip of the trend chart or the event
// list: play, pause, 10-second skips, two slow-motion speeds (stepping the picture while
// paused), volume and mute, full screen and a progress bar that seeks where it is clicked.
// The date-time of the frame shown runs along the top.
#pragma once

#include "platform/system/DateTime.h"
#include "platform/ui/Form.h"
#include "shared/services/video/VideoPlayer.h"

#include <QProgressBar>
#include <memory>
#include <string>

class QSlider;
class TLabel;
class TPanel;
class TSpeedButton;
class TTimer;

enum TPlayMode { mdNormal, mdSlow, mdSuperSlow };

// The progress bar of the box: a click reports its x within the bar.
class TClickProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TClickProgressBar(QWidget *parent);
    std::function<void(int x)> OnClickAt;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

class TFormVideoBox : public TForm {
    Q_OBJECT
public:
    // Without a player the box plays through Qt Multimedia.
    explicit TFormVideoBox(QWidget *AOwner = nullptr, std::unique_ptr<TVideoPlayer> player = nullptr);
    ~TFormVideoBox() override;

    // Shows the clip modally; its answer carries no meaning. A clip of the private clip folder
    // is removed once the window closes.
    bool DoPlay(const std::string &Title, const std::string &FileName, TDateTime Start);
    // Everything DoPlay does before it shows the window.
    void Prepare(const std::string &Title, const std::string &FileName, TDateTime Start);

    TDateTime fdtStart = 0;
    bool fbPlay = false;
    TPlayMode fMode = mdNormal;
    std::int32_t fVolume = 0;
    std::int32_t fAutoStopCnt = 0;

    TPanel *pnlTop;
    TPanel *VideoWindow1;
    TPanel *pnlBottom;
    TClickProgressBar *prbProgress;
    TPanel *pnlControl;
    TSpeedButton *btnBack;
    TSpeedButton *btnPlay;
    TSpeedButton *btnPause;
    TSpeedButton *btnForward;
    QSlider *trbSlow;
    TLabel *lblSlow;
    TSpeedButton *btnVolume;
    TSpeedButton *btnMute;
    QSlider *trbVolume;
    TPanel *pnlCurrentPosition;
    TPanel *pnlDuration;
    TSpeedButton *btnFullScreen;
    TTimer *TimerPlay;
    TTimer *TimerSlow;

    TVideoPlayer &FilterGraph1() { return *fPlayer; }

    // The handlers, as the controls call them.
    void ApplyPlayState();
    void PlayPauseClick(int tag);
    void SkipClick(int tag);
    void SlowChange();
    void VolumeChange();
    void ProgressClick(int x);
    void ToggleFullScreen();
    void TimerPlayTick();
    void TimerSlowTick();
    void ShowTime();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DurationKnown();
    std::unique_ptr<TVideoPlayer> fPlayer;
    std::string fFile;
    int fClipLock = -1;
};

// " 0:01:05" and "0:01:05 " for 65 seconds.
std::string VideoPositionText(std::int64_t seconds);
std::string VideoDurationText(std::int64_t seconds);
