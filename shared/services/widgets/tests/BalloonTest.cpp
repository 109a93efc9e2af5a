// The balloon hint: where it points for each placement, its size and shape, what hides it, the
// component's calls and the delayed hint, and a picture of it.
#include "shared/services/widgets/Balloon.h"

#include "platform/ui/Snapshot.h"

#include "WidgetTest.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// Shows balloons from one TBalloonControl aimed at a 200 by 40 target and reads back the
// TBalloon's position, labels, mask and timers. SetUp activates the window before it adds the
// target, and gives the control a title, a text and no animation; a test then sets the placement
// and calls one of the show methods. The placement and animation tables need no window, so they
// run outside the fixture. The balloons are counted across calls by a static method, so TearDown
// closes what a test leaves open.
class Balloons : public ::testing::Test {
protected:
    void SetUp() override {
        Window.Activate();
        Target = new QWidget(Window.Window());
        Target->setGeometry(100, 60, 200, 40);
        Target->show();
        Control.Control = Target;
        Control.Title = "Rule1";
        // The blanks at the outer ends are deliberate: a later check expects the joined text
        // without them.
        Control.Text = {"  Name=L17", "AVE=12.50  "};
        Control.AnimationType = baNone;
    }
    // Runs even after a failed ASSERT, while Control and Window still exist. A balloon left open
    // here would upset the test that expects CloseBalloons to return 0 at its start.
    void TearDown() override { TBalloonControl::CloseBalloons(); }
    // Turns a point of the target into screen coordinates, which is what the balloon's pos() is
    // compared with.
    QPoint Anchor(int x, int y) const { return Target->mapToGlobal(QPoint(x, y)); }

    // Must stay above Control, whose initialiser uses Window.Window(). Members are destroyed in
    // reverse order, so Control also goes before the window.
    TTestWindow Window;
    QWidget *Target = nullptr;
    TBalloonControl Control{Window.Window()};
};

} // namespace

TEST(BalloonPlacement, PositionsAndAnimations) {
    struct Case {
        TBalloonHoriz h;
        TBalloonVert v;
        TBalloonPosition p;
    };
    // Covers all nine pairs. The centre row follows no single rule: left opens below, while middle
    // opens below to the right and right opens above to the right.
    for (const Case &c : {Case{blnLeft, blnTop, blnArrowTopLeft}, Case{blnLeft, blnCenter, blnArrowBottomLeft},
                          Case{blnLeft, blnBottom, blnArrowBottomLeft}, Case{blnMiddle, blnTop, blnArrowTopLeft},
                          Case{blnMiddle, blnCenter, blnArrowBottomRight},
                          Case{blnMiddle, blnBottom, blnArrowBottomRight}, Case{blnRight, blnTop, blnArrowTopRight},
                          Case{blnRight, blnCenter, blnArrowTopRight}, Case{blnRight, blnBottom, blnArrowBottomRight}})
        EXPECT_EQ(BalloonPositionFor(c.h, c.v), c.p) << c.h << "," << c.v;
    EXPECT_EQ(TBalloon::TranslateAnimation(baNone), 0u);
    EXPECT_EQ(TBalloon::TranslateAnimation(baBlend), KAnimBlend);
    EXPECT_EQ(TBalloon::TranslateAnimation(baCenter), KAnimCenter);
    // A slide combines its own flag with a direction, while the wipe below is a direction flag
    // alone.
    EXPECT_EQ(TBalloon::TranslateAnimation(baSlideBottomToTop), KAnimSlide | KAnimVerNegative);
    EXPECT_EQ(TBalloon::TranslateAnimation(baWipeRightToLeft), KAnimHorNegative);
}

TEST_F(Balloons, RightMiddleOfTheControlOpensAboveToTheRight) {
    Control.Horizontal = blnRight;
    Control.Vertical = blnCenter;
    Control.ShowControlBalloon();
    TBalloon *b = Control.Balloon();
    ASSERT_TRUE(b && b->isVisible());
    EXPECT_EQ(b->Position(), blnArrowTopRight);
    // Right and centre of a 200 by 40 target give the point (200, 20).
    const QPoint tip = Anchor(200, 20);
    // The arrow's tip is 20 pixels in from the balloon's left edge, and the balloon's bottom lies
    // on the tip's y.
    EXPECT_EQ(b->pos(), QPoint(tip.x() - 20, tip.y() - b->height()));
    // Above: title beside the icon, text 8 pixels under the title, 30 pixels for the arrow.
    EXPECT_EQ(b->lblTitle->pos(), QPoint(34, 12));
    EXPECT_EQ(b->iconBitmap->pos(), QPoint(10, 10));
    // QRect::bottom() is the last row inside the rectangle, so + 1 gives the first row below it
    // before the gap is added.
    EXPECT_EQ(b->lblText->y(), b->lblTitle->geometry().bottom() + 1 + 8);
    EXPECT_EQ(b->height(), b->lblText->geometry().bottom() + 1 + 30);
    EXPECT_EQ(b->lblText->text().toStdString(), "Name=L17\nAVE=12.50"); // joined and trimmed
    // The arrow's tip is inside the shape, the corner beside it is not.
    EXPECT_TRUE(b->mask().contains(QPoint(20, b->height() - 1)));
    EXPECT_FALSE(b->mask().contains(QPoint(b->width() - 2, b->height() - 2)));
}

TEST_F(Balloons, BelowThePointTheTitleMovesDown) {
    Control.Horizontal = blnLeft;
    Control.Vertical = blnBottom;
    Control.ShowControlBalloon();
    TBalloon *b = Control.Balloon();
    EXPECT_EQ(b->Position(), blnArrowBottomLeft);
    // The arrow's room is now at the top, so title and icon sit 20 pixels lower (12 to 32, 10 to
    // 30) and the bottom margin drops from 30 to 10. The total height for the same text does not
    // change.
    EXPECT_EQ(b->lblTitle->pos(), QPoint(34, 32));
    EXPECT_EQ(b->iconBitmap->pos(), QPoint(10, 30));
    EXPECT_EQ(b->height(), b->lblText->geometry().bottom() + 1 + 10);
    const QPoint tip = Anchor(0, 40);
    // Mirrored: the tip is 20 pixels in from the right edge, and the balloon starts 2 pixels above
    // the tip. Column width - 21 in the mask check is therefore just beside the tip's column.
    EXPECT_EQ(b->pos(), QPoint(tip.x() - b->width() + 20, tip.y() - 2));
    EXPECT_TRUE(b->mask().contains(QPoint(b->width() - 21, 10)));
}

TEST_F(Balloons, ShowAtAPointKeepsAVisibleBalloon) {
    Control.Horizontal = blnRight;
    Control.Vertical = blnBottom;
    Control.ShowBalloon(50, 10);
    TBalloon *b = Control.Balloon();
    ASSERT_TRUE(b && b->isVisible());
    const QPoint first = b->pos();
    EXPECT_EQ(first, QPoint(Anchor(50, 10).x() - 20, Anchor(50, 10).y() - 2));
    // While the balloon is visible a second call neither makes a new one nor moves it. Only after
    // HideBalloon does the same object appear at the new point.
    Control.ShowBalloon(150, 30);
    EXPECT_EQ(Control.Balloon(), b);
    EXPECT_EQ(b->pos(), first);
    Control.HideBalloon();
    EXPECT_FALSE(b->isVisible());
    Control.ShowBalloon(150, 30);
    EXPECT_TRUE(b->isVisible());
    EXPECT_NE(b->pos(), first);
}

TEST_F(Balloons, DurationFocusAndMouseHideIt) {
    Control.Duration = 0;
    Control.ShowPixelBalloon();
    TBalloon *b = Control.Balloon();
    EXPECT_FALSE(b->tmrExit.isActive()); // stays until the focus changes or the mouse moves
    EXPECT_TRUE(b->FTimer.isActive());
    // A move where the cursor was when it appeared keeps it; elsewhere hides it.
    const QPoint at(b->Flx, b->Fly);
    // The local and the screen position are both given, and sendEvent delivers at once, so
    // visibility can be checked without waiting. The second event differs by 3 pixels in x, which
    // is enough to hide the balloon.
    QMouseEvent same(QEvent::MouseMove, b->mapFromGlobal(at), at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &same);
    EXPECT_TRUE(b->isVisible());
    QMouseEvent moved(QEvent::MouseMove, b->mapFromGlobal(at) + QPoint(3, 0), at + QPoint(3, 0), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &moved);
    EXPECT_FALSE(b->isVisible());

    Control.Duration = 40;
    Control.ShowPixelBalloon();
    TBalloon *timed = Control.Balloon();
    EXPECT_TRUE(timed->isVisible());
    // The 3000 ms is a ceiling; the wait ends as soon as the balloon is hidden.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timed->isVisible(); }, 3000));

    Control.ShowPixelBalloon();
    TBalloon *watched = Control.Balloon();
    QWidget other;
    other.show();
    other.activateWindow();
    watched->FHWnd = nullptr; // another window came to the front
    // Restarts the timer with a short interval so that the focus check comes soon. Once it has
    // hidden the balloon the timer must be stopped too.
    watched->FTimer.start(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watched->isVisible(); }, 3000));
    EXPECT_FALSE(watched->FTimer.isActive());
}

TEST_F(Balloons, CloseBalloonsCountsWhatItCloses) {
    EXPECT_EQ(TBalloonControl::CloseBalloons(), 0);
    Control.ShowControlBalloon();
    Control.ShowPixelBalloon();
    // The two calls leave two balloons on one control, unlike a repeated ShowBalloon, which keeps
    // the visible one.
    EXPECT_EQ(TBalloonControl::CloseBalloons(), 2);
    EXPECT_EQ(Control.Balloon(), nullptr);
    EXPECT_EQ(TBalloonControl::CloseBalloons(), 0);
}

TEST_F(Balloons, HintWaitsForItsDelayAndKeepsItsArea) {
    Control.fParent = Window.Window();
    Control.fDelay = 20;
    // Longer than the 3000 ms wait below, so the hint cannot expire by itself before it is
    // checked.
    Control.fHideAfter = 5000;
    const QPoint at = Anchor(10, 10);
    const TRect area = Bounds(at.x() - 5, at.y() - 5, 50, 20);
    Control.ShowHint(blnInfo, {at.x(), at.y()}, "ABC", "", area);
    EXPECT_EQ(Control.HintText(), "ABC");
    // The text is stored at once, but the balloon appears only when the delay has run out.
    EXPECT_FALSE(Control.Visible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Control.Visible(); }, 3000));
    EXPECT_EQ(Control.Balloon()->lblText->text(), "ABC");
    Control.ShowHint(blnInfo, {at.x() + 10, at.y()}, "other", "", area); // same area: kept
    EXPECT_EQ(Control.HintText(), "ABC");
    // Hiding also clears the stored text, not just the balloon.
    Control.HideHint();
    EXPECT_FALSE(Control.Visible());
    EXPECT_EQ(Control.HintText(), "");
}

TEST_F(Balloons, Picture) {
    Control.BalloonType = blnError;
    Control.Title = "Rule1\n１点が領域Ａを超えている";
    Control.Text = {"Name=L17", "AVE=12.50", "UCL=14.20", "CL=10.00", "LCL=5.80"};
    Control.Horizontal = blnRight;
    Control.Vertical = blnBottom;
    Control.ShowBalloon(20, 20);
    const std::string path = SnapshotFile("balloon.png");
    RenderWidgetToPng(Control.Balloon(), path);
    // Reads the saved file back, so the colours checked are those in the PNG.
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    // Down the middle the shape starts with its black frame, then the info colour; the picture
    // begins at the shape's top.
    const int x = image.width() / 2;
    int y = 0;
    while (y < image.height() && QColor(image.pixel(x, y)) != QColor(Qt::black) &&
           QColor(image.pixel(x, y)) != QColor(0xff, 0xff, 0xe1))
        ++y;
    // The scan runs to the image's height when neither colour is found; this stops the test before
    // it reads pixels outside the image.
    ASSERT_LT(y + 1, image.height());
    // The scan stops at either colour, so a missing frame fails here instead of being skipped.
    EXPECT_EQ(QColor(image.pixel(x, y)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(x, y + 1)), QColor(0xff, 0xff, 0xe1));
}
