// The video clip box driven through a player of the test's own: play state, skips, slow
// modes, the automatic stop at the end, volume and mute, progress clicks and time display.
#include "shared/services/video/FormVideoBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "platform/ui/tests/UiTestMain.h"
#include "shared/services/video/VideoClipFetch.h"
#include "testing/TempFolder.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A player without a clock: Position moves only when the test or the box sets it, so each tick
// gives an exact result. Play, Pause and Stop merely flip one flag, and a stopped player therefore
// reads as paused too.
class TFakePlayer : public TVideoPlayer {
public:
    std::int64_t Duration = 30000;
    std::int64_t Position = 0;
    bool IsPlaying = false;
    int Vol = 8000;
    std::string File;
    QWidget Picture;

    void Open(const std::string &fileName) override {
        File = fileName;
        Position = 0;
    }
    void Clear() override { File.clear(); }
    void Play() override { IsPlaying = true; }
    void Pause() override { IsPlaying = false; }
    void Stop() override { IsPlaying = false; }
    bool Playing() const override { return IsPlaying; }
    bool Paused() const override { return !IsPlaying; }
    std::int64_t PositionMs() const override { return Position; }
    void SetPositionMs(std::int64_t p) override { Position = p; }
    std::int64_t DurationMs() const override { return Duration; }
    int Volume() const override { return Vol; }
    void SetVolume(int v) override { Vol = v; }
    QWidget *VideoWidget() override { return &Picture; }
};

class VideoBox : public ::testing::Test {
protected:
    void SetUp() override {
        auto player = std::make_unique<TFakePlayer>();
        // The raw pointer is taken before the move, because the box owns the player from then on.
        // It stays usable until TearDown destroys the box.
        FPlayer = player.get();
        FBox = std::make_unique<TFormVideoBox>(nullptr, std::move(player));
        // Picture is a member of the fake and not a heap object, so it must not stay a child of
        // the box: a Qt parent deletes its children, and this one would then be destroyed twice.
        FPlayer->Picture.setParent(nullptr);
        FBox->Prepare("Camera 1", "/clips/a.mp4", EncodeDateTime({2026, 12, 19, 10, 0, 0}));
    }
    void TearDown() override { FBox.reset(); }
    TFakePlayer *FPlayer = nullptr;
    std::unique_ptr<TFormVideoBox> FBox;
};

TEST_F(VideoBox, PreparesThePlayAndShowsTheStart) {
    EXPECT_EQ(FBox->Caption(), "Camera 1");
    EXPECT_EQ(FPlayer->File, "/clips/a.mp4");
    EXPECT_TRUE(FPlayer->IsPlaying);
    EXPECT_TRUE(FBox->TimerPlay->Enabled());
    EXPECT_FALSE(FBox->TimerSlow->Enabled());
    // The leading blank belongs to the caption, as the trailing one does in the duration below.
    EXPECT_EQ(FBox->pnlTop->Caption(), " 2026/12/19 10:00:00");
    EXPECT_EQ(FBox->pnlDuration->Caption(), "0:00:30 ");
    EXPECT_EQ(FBox->pnlCurrentPosition->Caption(), " 0:00:00");
    EXPECT_EQ(FBox->prbProgress->maximum(), 30000);
    EXPECT_EQ(FBox->trbVolume->value(), 8000);
    EXPECT_TRUE(FBox->btnPause->isVisibleTo(FBox.get()));
    EXPECT_FALSE(FBox->btnPlay->isVisibleTo(FBox.get()));
    // 3725 seconds are 3600 + 2 * 60 + 5, hence 1:02:05.
    EXPECT_EQ(VideoPositionText(3725), " 1:02:05");
    EXPECT_EQ(VideoDurationText(65), "0:01:05 ");
}

TEST_F(VideoBox, SkipsStayInsideTheClip) {
    FPlayer->Position = 5000;
    FBox->SkipClick(-10);
    // 5000 - 10000 would be -5000 ms and is held at 0; the forward skip below would reach 35000
    // and is held at the duration, 30000.
    EXPECT_EQ(FPlayer->Position, 0);
    FPlayer->Position = 25000;
    FBox->SkipClick(10);
    EXPECT_EQ(FPlayer->Position, 30000);
    EXPECT_EQ(FBox->prbProgress->value(), 30000);
    FPlayer->Position = 12000;
    FBox->SkipClick(-10);
    EXPECT_EQ(FPlayer->Position, 2000);
    // The caption shows the recording's own time: the prepared start, 10:00:00, plus the 2000 ms
    // position.
    EXPECT_EQ(FBox->pnlTop->Caption(), " 2026/12/19 10:00:02");
}

TEST_F(VideoBox, NormalPlayStopsSixTicksAfterTheEndAndReplaysFromZero) {
    FPlayer->Position = 29900;
    // 100 ms before the end still counts as playing on, so the stop counter stands at its full 6.
    FBox->TimerPlayTick();
    EXPECT_EQ(FBox->fAutoStopCnt, 6);
    FPlayer->Position = 30000;
    // Five ticks at the end leave the box playing; the sixth, after the loop, stops it and brings
    // the play button back.
    for (int i = 0; i < 5; ++i)
        FBox->TimerPlayTick();
    EXPECT_TRUE(FBox->fbPlay);
    FBox->TimerPlayTick();
    EXPECT_FALSE(FBox->fbPlay);
    EXPECT_FALSE(FPlayer->IsPlaying);
    EXPECT_TRUE(FBox->btnPlay->isVisibleTo(FBox.get()));
    // Playing again from the end has to rewind first, otherwise the clip would stand at its last
    // picture.
    FBox->PlayPauseClick(0);
    EXPECT_EQ(FPlayer->Position, 0);
    EXPECT_TRUE(FPlayer->IsPlaying);
}

TEST_F(VideoBox, SlowModesStepThePausedPicture) {
    FBox->trbSlow->setValue(1);
    EXPECT_EQ(FBox->fMode, mdSlow);
    EXPECT_EQ(FBox->lblSlow->Caption(), "低速");
    EXPECT_EQ(FBox->TimerSlow->Interval(), 500);
    EXPECT_TRUE(FBox->TimerSlow->Enabled());
    EXPECT_FALSE(FBox->TimerPlay->Enabled());
    // In slow mode the player itself stays paused and TimerSlow moves the picture by seeking, so
    // the two timers are not enabled together.
    EXPECT_FALSE(FPlayer->IsPlaying);
    FPlayer->Position = 1000;
    FBox->TimerSlowTick();
    // One slow tick advances 50 ms of clip; at the 500 ms interval that is a tenth of normal
    // speed.
    EXPECT_EQ(FPlayer->Position, 1050);
    FPlayer->Position = 29980;
    FBox->TimerSlowTick();
    // 29980 + 50 would pass the end, so the step is cut to 30000. Only the next tick, which starts
    // at the end, stops the play.
    EXPECT_EQ(FPlayer->Position, 30000);
    FBox->TimerSlowTick();
    EXPECT_FALSE(FBox->fbPlay);
    FBox->trbSlow->setValue(2);
    EXPECT_EQ(FBox->lblSlow->Caption(), "超低速");
    EXPECT_EQ(FBox->TimerSlow->Interval(), 1000);
    FBox->trbSlow->setValue(0);
    EXPECT_EQ(FBox->lblSlow->Caption(), "標準");
}

TEST_F(VideoBox, MuteRestoresTheVolumeEveryTime) {
    FBox->trbVolume->setValue(6000);
    EXPECT_EQ(FPlayer->Vol, 6000);
    // The second round matters: muting sets the volume to 0, and if that 0 were remembered as the
    // level to restore, a later unmute would stay silent.
    for (int round = 0; round < 2; ++round) {
        FBox->btnVolume->OnClick();
        EXPECT_EQ(FPlayer->Vol, 0);
        EXPECT_TRUE(FBox->btnMute->isVisibleTo(FBox.get()));
        EXPECT_FALSE(FBox->btnVolume->isVisibleTo(FBox.get()));
        FBox->btnMute->OnClick();
        EXPECT_EQ(FPlayer->Vol, 6000) << round;
        EXPECT_TRUE(FBox->btnVolume->isVisibleTo(FBox.get()));
    }
}

TEST_F(VideoBox, ProgressClickSeeksByTheBarWidth) {
    FBox->resize(385, 362);
    // The bar gets its laid-out width once the box is shown, so the width is read after this and
    // not assumed.
    FBox->show();
    int width = FBox->prbProgress->width();
    FBox->ProgressClick(width / 2);
    // One pixel of the bar stands for 30000 / width ms, which is the error that halving an odd
    // width can cause; the extra 1 covers rounding to whole milliseconds.
    EXPECT_NEAR(double(FPlayer->Position), 15000, 30000.0 / width + 1);
    EXPECT_TRUE(FBox->TimerPlay->Enabled());
    EXPECT_EQ(FBox->pnlCurrentPosition->Caption(), VideoPositionText(FPlayer->Position / 1000));
    TTempFolder temp;
    RenderWidgetToPng(FBox.get(), temp.File("FormVideoBox.png"));
    KeepSnapshot(temp.File("FormVideoBox.png"));
    FBox->hide();
}

// Each of the three ways in switches, and Esc only leaves full screen.
TEST_F(VideoBox, FullScreenByButtonDoubleClickAndEsc) {
    FBox->show();
    // The key goes straight to the box, so the test does not depend on which widget has the focus.
    auto esc = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(FBox.get(), &key);
    };
    // Esc on a box in its normal window must not switch it to full screen.
    esc();
    EXPECT_FALSE(FBox->isFullScreen());
    FBox->btnFullScreen->OnClick();
    EXPECT_TRUE(FBox->isFullScreen());
    esc();
    EXPECT_FALSE(FBox->isFullScreen());
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The double click is sent to the picture area, not to the box, since that is where a user
    // would click.
    QCoreApplication::sendEvent(FBox->VideoWindow1, &twice);
    EXPECT_TRUE(FBox->isFullScreen());
    FBox->btnFullScreen->OnClick();
    EXPECT_FALSE(FBox->isFullScreen());
    FBox->hide();
}

TEST(VideoBoxPlay, DoPlayRemovesThePrivateClipOnClose) {
    TTempFolder temp;
    // Set before VideoClipFolder is called, so that the clip folder is created inside the
    // temporary folder and not in the user's real one.
    setenv("XDG_RUNTIME_DIR", temp.Path().c_str(), 1);
    std::string clip = VideoClipFolder() + "/VMSFile0.mp4";
    // Write takes a path relative to the temporary folder, so that folder's path and the slash
    // after it are cut off.
    temp.Write(clip.substr(temp.Path().size() + 1), "mp4");
    auto player = std::make_unique<TFakePlayer>();
    TFakePlayer *fake = player.get();
    TFormVideoBox box(nullptr, std::move(player));
    fake->Picture.setParent(nullptr);
    bool playing = false;
    // DoPlay does not return until the box closes, so the check and the closing are installed
    // beforehand and run from inside the modal loop.
    TDialogDriver::OnNextModal([&](QDialog &) {
        playing = fake->IsPlaying;
        box.Close();
    });
    box.DoPlay("Camera 1", clip, 46000);
    EXPECT_TRUE(playing);
    // The clip is gone because it lies in the clip folder; a file elsewhere would not be removed.
    EXPECT_FALSE(std::filesystem::exists(clip));
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
