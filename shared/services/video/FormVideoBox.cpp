// The video clip box and its play state machine.
#include "shared/services/video/FormVideoBox.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shared/services/video/VideoClipFetch.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Shows a clip in a modal window and keeps the player, the two timers and the controls in step.
// Prepare locks and opens the file and starts play; DoPlay wraps it with the modal loop and
// removes the clip afterwards. The handlers change fbPlay or fMode and then call ApplyPlayState,
// which decides the running timer and the player's state. In normal mode the player runs and
// TimerPlay follows it, while in the slow modes the player stays paused and TimerSlow moves its
// position. Positions and the progress bar count in milliseconds, the time texts in whole seconds.
const char *const kModeNames[] = {"標準", "低速", "超低速"};

TSpeedButton *FlatButton(QWidget *parent, const char *name, const char *caption, int x, int tag) {
    auto *b = new TSpeedButton(parent, name, caption);
    b->setGeometry(x, 18, 32, 28);
    b->setAutoRaise(true);
    b->setProperty("Tag", tag);
    return b;
}

} // namespace

// Hours are not wrapped at a day, while minutes and seconds are padded to two digits: 3725 gives "
// 1:02:05" and 90000 gives " 25:00:00".
std::string VideoPositionText(std::int64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, " %d:%2.2d:%2.2d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return text;
}

std::string VideoDurationText(std::int64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%d:%2.2d:%2.2d ", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return text;
}

TClickProgressBar::TClickProgressBar(QWidget *parent) : QProgressBar(parent) {
    setObjectName("prbProgress");
    setTextVisible(false);
}

// Takes a press of whichever mouse button and does not pass it to QProgressBar. The test is needed
// because calling an empty std::function throws.
void TClickProgressBar::mousePressEvent(QMouseEvent *event) {
    if (OnClickAt)
        OnClickAt(int(event->position().x()));
}

// Takes ownership of the player, or makes the Qt one when given null. The handlers are connected
// before the starting state is set at the end, so changes made there already reach them.
TFormVideoBox::TFormVideoBox(QWidget *AOwner, std::unique_ptr<TVideoPlayer> player)
    : TForm(AOwner), fPlayer(player ? std::move(player) : CreateQtVideoPlayer()) {
    setObjectName("FormVideoBox");
    SetClientSize(385, 362);
    setMinimumSize(380, 380 - 30);
    Position = poScreenCenter;
    TFont font;
    font.Name = "Tahoma";
    font.SetSize(8);
    ApplyFont(this, font);

    pnlTop = new TPanel(this, "pnlTop");
    pnlTop->setFixedHeight(14);
    pnlTop->SetColor(clBlack);
    pnlTop->SetBevelOuter(bvNone);
    TFont topFont = font;
    topFont.SetSize(10);
    topFont.Color = clLime;
    ApplyFont(pnlTop, topFont);
    QPalette lime = pnlTop->palette();
    lime.setColor(QPalette::WindowText, Qt::green);
    pnlTop->setPalette(lime);
    SetAlign(pnlTop, alTop);

    VideoWindow1 = new TPanel(this, "VideoWindow1");
    VideoWindow1->SetColor(clBlack);
    VideoWindow1->SetBevelOuter(bvNone);
    SetAlign(VideoWindow1, alClient);
    QWidget *picture = fPlayer->VideoWidget();
    if (picture) {
        // The picture becomes a child of VideoWindow1, which then deletes it. It covers the panel
        // and gets the mouse events itself, so the event filter goes on both widgets.
        picture->setParent(VideoWindow1);
        SetAlign(picture, alClient);
        picture->installEventFilter(this);
    }
    VideoWindow1->installEventFilter(this);

    pnlBottom = new TPanel(this, "pnlBottom");
    pnlBottom->setFixedHeight(6);
    pnlBottom->SetColor(clBlack);
    pnlBottom->SetBevelOuter(bvNone);
    SetAlign(pnlBottom, alBottom);

    prbProgress = new TClickProgressBar(this);
    prbProgress->setFixedHeight(17);
    // An empty range stands until DurationKnown sets the real one.
    prbProgress->setRange(0, 0);
    SetAlign(prbProgress, alBottom);
    prbProgress->OnClickAt = [this](int x) { ProgressClick(x); };

    pnlControl = new TPanel(this, "pnlControl");
    pnlControl->setFixedHeight(50);
    SetAlign(pnlControl, alBottom);
    btnBack = FlatButton(pnlControl, "btnBack", "<<", 8, -10);
    // Play and pause share one place, as do volume and mute further down; ApplyPlayState and
    // VolumeChange show one of each pair and hide the other.
    btnPlay = FlatButton(pnlControl, "btnPlay", "▶", 44, 0);
    btnPause = FlatButton(pnlControl, "btnPause", "||", 44, 1);
    btnForward = FlatButton(pnlControl, "btnForward", ">>", 80, 10);
    trbSlow = new QSlider(Qt::Vertical, pnlControl);
    trbSlow->setObjectName("trbSlow");
    trbSlow->setRange(0, 2);
    // A vertical slider has its minimum at the bottom; inverted, value 0 (normal speed) is at the
    // top and the slower modes lie below it.
    trbSlow->setInvertedAppearance(true);
    trbSlow->setGeometry(124, 14, 20, 34);
    lblSlow = new TLabel(pnlControl, "lblSlow", kModeNames[0]);
    lblSlow->setGeometry(148, 22, 48, 16);
    btnVolume = FlatButton(pnlControl, "btnVolume", "♪", 200, 0);
    btnMute = FlatButton(pnlControl, "btnMute", "×", 200, 0);
    trbVolume = new QSlider(Qt::Horizontal, pnlControl);
    trbVolume->setObjectName("trbVolume");
    // The same 0 to 10000 scale that the player's Volume and SetVolume use, so values pass without
    // conversion.
    trbVolume->setRange(0, 10000);
    trbVolume->setPageStep(1000);
    trbVolume->setTickInterval(1000);
    trbVolume->setTickPosition(QSlider::TicksBothSides);
    trbVolume->setGeometry(234, 18, 100, 28);
    pnlCurrentPosition = new TPanel(pnlControl, "pnlCurrentPosition", VideoPositionText(0));
    pnlCurrentPosition->setGeometry(2, 1, 64, 15);
    pnlCurrentPosition->SetBevelOuter(bvNone);
    pnlDuration = new TPanel(pnlControl, "pnlDuration", VideoDurationText(0));
    pnlDuration->setGeometry(385 - 66, 1, 64, 15);
    pnlDuration->SetBevelOuter(bvNone);
    btnFullScreen = FlatButton(pnlControl, "btnFullScreen", "[ ]", 345, 0);

    TimerPlay = new TTimer(this);
    TimerPlay->SetInterval(100);
    TimerPlay->OnTimer = [this] { TimerPlayTick(); };
    TimerSlow = new TTimer(this);
    TimerSlow->SetInterval(100);
    TimerSlow->OnTimer = [this] { TimerSlowTick(); };

    btnPlay->OnClick = [this] { PlayPauseClick(0); };
    btnPause->OnClick = [this] { PlayPauseClick(1); };
    btnBack->OnClick = [this] { SkipClick(-10); };
    btnForward->OnClick = [this] { SkipClick(10); };
    connect(trbSlow, &QSlider::valueChanged, this, [this] { SlowChange(); });
    connect(trbVolume, &QSlider::valueChanged, this, [this] { VolumeChange(); });
    // Muting just moves the slider to 0. VolumeChange then silences the player and swaps the
    // buttons but leaves fVolume alone, so btnMute can put the old value back.
    btnVolume->OnClick = [this] { trbVolume->setValue(0); };
    btnMute->OnClick = [this] { trbVolume->setValue(fVolume); };
    btnFullScreen->OnClick = [this] { ToggleFullScreen(); };
    // The length may become known only after Open has returned, so the bar and the duration text
    // are set again when the player reports it.
    fPlayer->OnDurationChanged = [this] { DurationKnown(); };

    // FormCreate: not playing, normal mode, timers off, nothing loaded.
    fbPlay = false;
    fMode = mdNormal;
    TimerPlay->SetEnabled(false);
    TimerSlow->SetEnabled(false);
    fPlayer->Clear();
    btnMute->setVisible(false);
    btnPause->setVisible(false);
    ArrangeAligned(this);
}

TFormVideoBox::~TFormVideoBox() {
    TimerPlay->SetEnabled(false);
    TimerSlow->SetEnabled(false);
    fPlayer->Stop();
    fPlayer->Clear();
    if (fClipLock >= 0)
        ::close(fClipLock);
}

// Can be called again on the same box: timers, player and lock of the previous clip are let go
// before the new file is opened.
void TFormVideoBox::Prepare(const std::string &Title, const std::string &FileName, TDateTime Start) {
    SetCaption(Title);
    fdtStart = Start;
    pnlTop->SetColor(VideoWindow1->Color());
    pnlTop->SetCaption(" " + DateTimeToText(Start));
    TimerPlay->SetEnabled(false);
    TimerSlow->SetEnabled(false);
    fPlayer->Clear();
    fPlayer->Stop();
    if (fClipLock >= 0)
        ::close(fClipLock);
    // The clip stays ours while it plays: no other fetch may reuse the file.
    fClipLock = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    // The shared lock conflicts with the exclusive one TClipFile::Create asks for, so a fetch
    // passes over this file. LOCK_NB keeps the window from waiting, and closing the descriptor
    // releases the lock.
    if (fClipLock >= 0)
        flock(fClipLock, LOCK_SH | LOCK_NB);
    fFile = FileName;
    fPlayer->Open(FileName);
    DurationKnown();
    prbProgress->setValue(0);
    // Signals are blocked so that VolumeChange runs once, by the call below. That call is needed
    // because setValue emits nothing when the value stays the same, and the buttons and fVolume
    // must still be set.
    trbVolume->blockSignals(true);
    trbVolume->setValue(fPlayer->Volume());
    trbVolume->blockSignals(false);
    VolumeChange();
    fbPlay = true;
    ApplyPlayState();
}

// Returns after the window has closed. Player and lock are released before the file is removed.
bool TFormVideoBox::DoPlay(const std::string &Title, const std::string &FileName, TDateTime Start) {
    Prepare(Title, FileName, Start);
    ShowModal();
    TimerPlay->SetEnabled(false);
    TimerSlow->SetEnabled(false);
    fPlayer->Stop();
    fPlayer->Clear();
    if (fClipLock >= 0)
        ::close(fClipLock);
    // Without the reset the destructor would close this number again, by then perhaps another open
    // file.
    fClipLock = -1;
    RemoveVideoClip(FileName);
    return true;
}

void TFormVideoBox::DurationKnown() {
    std::int64_t duration = std::max<std::int64_t>(0, fPlayer->DurationMs());
    prbProgress->setRange(0, int(std::min<std::int64_t>(duration, INT32_MAX)));
    pnlDuration->SetCaption(VideoDurationText(duration / 1000));
}

// Brings timers, player and buttons in line with fbPlay and fMode. Both timers go off first, so at
// most one runs afterwards. Call it after each change of either field.
void TFormVideoBox::ApplyPlayState() {
    TimerPlay->SetEnabled(false);
    TimerSlow->SetEnabled(false);
    if (fbPlay) {
        // Starting at the end of the clip plays it again from the beginning.
        if (fPlayer->PositionMs() >= fPlayer->DurationMs()) {
            fPlayer->SetPositionMs(0);
            prbProgress->setValue(0);
        }
        // In normal mode the player runs by itself and the timer only updates the display; in a
        // slow mode the player must be paused, because TimerSlowTick moves the position itself.
        if (fMode == mdNormal) {
            TimerPlay->SetEnabled(true);
            if (!fPlayer->Playing())
                fPlayer->Play();
        } else {
            TimerSlow->SetEnabled(true);
            if (!fPlayer->Paused())
                fPlayer->Pause();
        }
    } else if (!fPlayer->Paused()) {
        fPlayer->Pause();
    }
    btnPlay->setVisible(!fPlayer->Playing());
    btnPause->setVisible(fPlayer->Playing());
}

void TFormVideoBox::PlayPauseClick(int tag) {
    fbPlay = tag == 0;
    ApplyPlayState();
}

// The tag is in seconds and the result stays within the clip: at 4000 ms a tag of -10 gives -6000,
// which becomes 0. The upper bound is kept at 0 or more because std::clamp needs its low bound not
// above its high one.
void TFormVideoBox::SkipClick(int tag) {
    std::int64_t position = fPlayer->PositionMs() + std::int64_t(tag) * 1000;
    position = std::clamp<std::int64_t>(position, 0, std::max<std::int64_t>(0, fPlayer->DurationMs()));
    fPlayer->SetPositionMs(position);
    prbProgress->setValue(prbProgress->maximum());
    prbProgress->setValue(int(position));
    ShowTime();
}

void TFormVideoBox::SlowChange() {
    fMode = TPlayMode(std::clamp(trbSlow->value(), 0, 2));
    static const int intervals[] = {0, 500, 1000};
    // Each slow tick advances 50 ms, so 500 ms between ticks is a tenth of normal speed and 1000
    // ms a twentieth. The entry for normal mode is raised to 1 but not used, since ApplyPlayState
    // leaves TimerSlow off there.
    TimerSlow->SetInterval(std::max(1, intervals[fMode]));
    lblSlow->SetCaption(kModeNames[fMode]);
    ApplyPlayState();
}

void TFormVideoBox::VolumeChange() {
    int value = trbVolume->value();
    btnMute->setVisible(value <= 0);
    btnVolume->setVisible(value > 0);
    // The volume to restore after mute is the last one heard, so that mute works every time.
    if (value > 0)
        fVolume = value;
    fPlayer->SetVolume(value);
}

// Both timers rest during the seek so that no tick moves the bar meanwhile, and afterwards each
// gets back the state it had.
void TFormVideoBox::ProgressClick(int x) {
    bool play = TimerPlay->Enabled(), slow = TimerSlow->Enabled();
    TimerPlay->SetEnabled(false);
    TimerSlow->SetEnabled(false);
    int width = std::max(1, prbProgress->width());
    std::int64_t range = std::int64_t(prbProgress->maximum()) - prbProgress->minimum();
    // Scales x to the range, with half the width added to round to the nearest value: range 1000,
    // width 300 and x 200 give (200000 + 150) / 300 = 667. The 64-bit range matters, since a long
    // clip times x would overflow an int.
    int position = int(prbProgress->minimum() + (range * x + width / 2) / width);
    prbProgress->setValue(position);
    fPlayer->SetPositionMs(position);
    ShowTime();
    TimerPlay->SetEnabled(play);
    TimerSlow->SetEnabled(slow);
}

void TFormVideoBox::ToggleFullScreen() {
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void TFormVideoBox::TimerPlayTick() {
    if (!fPlayer->Playing() || !fbPlay || fMode != mdNormal)
        return;
    prbProgress->setValue(int(fPlayer->PositionMs()));
    ShowTime();
    // The count is refilled on each tick before the end. Once the position has reached the
    // duration, play stops on the sixth tick that still finds the player playing, about 600 ms
    // later.
    if (fPlayer->PositionMs() < fPlayer->DurationMs()) {
        fAutoStopCnt = 6;
    } else if (--fAutoStopCnt <= 0) {
        fbPlay = false;
        ApplyPlayState();
    }
}

void TFormVideoBox::TimerSlowTick() {
    if (!fPlayer->Paused() || !fbPlay || fMode == mdNormal)
        return;
    std::int64_t duration = fPlayer->DurationMs();
    if (fPlayer->PositionMs() < duration) {
        // The last step is cut at the duration: from 9980 in a clip of 10000 ms it goes to 10000,
        // and the next tick ends play.
        fPlayer->SetPositionMs(std::min(duration, fPlayer->PositionMs() + 50));
        prbProgress->setValue(int(fPlayer->PositionMs()));
        ShowTime();
    } else {
        fbPlay = false;
        ApplyPlayState();
    }
}

void TFormVideoBox::ShowTime() {
    std::int64_t seconds = fPlayer->PositionMs() / 1000;
    // A TDateTime counts days, so seconds are divided by 86400. Milliseconds were dropped before:
    // 1999 ms still shows as second 1.
    pnlTop->SetCaption(" " + DateTimeToText(fdtStart + double(seconds) / 86400));
    pnlCurrentPosition->SetCaption(VideoPositionText(seconds));
}

void TFormVideoBox::keyPressEvent(QKeyEvent *event) {
    // Escape in full screen only leaves full screen; otherwise the key goes on to TForm.
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        ToggleFullScreen();
        return;
    }
    TForm::keyPressEvent(event);
}

// Sees the events of the video panel and the picture in it. A double click is consumed; the rest
// passes to TForm.
bool TFormVideoBox::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        ToggleFullScreen();
        return true;
    }
    return TForm::eventFilter(watched, event);
}
