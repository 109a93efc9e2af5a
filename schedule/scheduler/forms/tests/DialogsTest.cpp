// The time, keypad and group-name dialogs driven headless.
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "schedule/scheduler/forms/InputClock.h"
#include "schedule/scheduler/forms/SmallDialogs.h"
#include "schedule/scheduler/forms/TimeDialogs.h"
#include "schedule/scheduler/model/TimeEntry.h"
#include "shared/services/widgets/SpinHexEdit.h"

#include <QComboBox>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Execute blocks until its dialog closes, so each test first queues a handler with Expect; the
// handler gets the open dialog, works its controls and must press a button that ends it. Clear
// drops what an earlier test left queued, and the check after the test turns recorded driver
// failures into a failure of that test.
class Dialogs : public testing::Test {
protected:
    void SetUp() override { TDialogDriver::Clear(); }
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
};

} // namespace

TEST_F(Dialogs, SpanDialogOrdersTheTimesAndChecksThem) {
    TDialogEdit2 dialog;
    // The span goes in the wrong way round, 22:30 (1350) to 6:00 (360). The dialog shows the
    // smaller time first, which is why the text read on opening is "6:0-22:30".
    int start = 22 * 60 + 30, end = 6 * 60;
    std::string shown, error;
    TDialogDriver::Expect<TDialogEdit2>([&](TDialogEdit2 &d) {
        shown = d.SpinEdit1->Text() + ":" + d.SpinEdit2->Text() + "-" + d.SpinHexEdit1->Text() + ":" +
                d.SpinHexEdit2->Text();
        // Start 10:00, end 10:00: reversed.
        d.SpinEdit1->SetValue(10);
        d.SpinEdit2->SetValue(0);
        d.SpinHexEdit1->SetValue(10);
        d.SpinHexEdit2->SetValue(0);
        // Equal times count as reversed, so this press only fills Label4 and the dialog stays
        // open. The second press, with 12:15 as the end, is the one that closes it.
        d.Button1->click();
        error = d.Label4->Caption();
        d.SpinHexEdit1->SetValue(12);
        d.SpinHexEdit2->SetValue(15);
        d.Button1->click();
    });
    EXPECT_EQ(dialog.Execute("AHU1", start, false, end), 1);
    EXPECT_EQ(shown, "6:0-22:30");
    EXPECT_EQ(error, "開始時刻 と 終了時刻が逆転しています");
    EXPECT_EQ(start, 600);
    // 12 * 60 + 15 = 735; the start is 10 * 60 = 600.
    EXPECT_EQ(end, 735);
}

TEST_F(Dialogs, SpanDialogAsksBeforeTwentyFourHundred) {
    TDialogEdit2 dialog;
    int start = 60, end = 120;
    bool panelShown = false, panelCancelled = false;
    std::string minutes;
    TDialogDriver::Expect<TDialogEdit2>([&](TDialogEdit2 &d) {
        // The minutes are set before the hour so that their fall from 30 to 0 can only come from
        // choosing hour 24, where 24:00 is the one time allowed.
        d.SpinHexEdit2->SetValue(30);
        d.SpinHexEdit1->SetValue(24);
        minutes = d.SpinHexEdit2->Text();
        d.Button1->click();
        // OK does not close the dialog at 24:00 but shows Panel1 and disables Button1 until the
        // question is answered.
        panelShown = d.Panel1->isVisibleTo(&d) && !d.Button1->isEnabled();
        // The panel's Cancel goes back to the times; asked again, its OK takes them.
        d.Button5->click();
        panelCancelled = !d.Panel1->isVisibleTo(&d) && d.Button1->isEnabled() && d.SpinHexEdit1->isEnabled();
        d.Button1->click();
        d.Button4->click();
    });
    EXPECT_EQ(dialog.Execute("x", start, true, end), 1);
    EXPECT_EQ(minutes, "0");
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(panelCancelled);
    EXPECT_EQ(end, 1440);
}

TEST_F(Dialogs, CancelAndDeleteLeaveTheTimesAndBadTextKeepsTheDialogOpen) {
    TDialogEdit1 dialog;
    int minutes = 725;
    std::string error;
    bool stillOpen = false;
    bool onTop = false;
    TDialogDriver::Expect<TDialogEdit1>([&](TDialogEdit1 &d) {
        d.move(d.pos() + QPoint(30, 20));
        onTop = d.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // "5x" is no number, so OK reports it in Label2 and leaves the dialog up; Button3 then
        // ends it with result 2. Button2 gives 0 and Button1 gives 1, and of the three only
        // Button1 writes the minutes back.
        d.SpinEdit2->setText("5x");
        d.Button1->click();
        error = d.Label2->Caption();
        stillOpen = d.isVisible();
        d.Button3->click();
    });
    EXPECT_EQ(dialog.Execute("P1", minutes, true), 2);
    EXPECT_TRUE(onTop) << "the dialog stays above the other windows, also when moved";
    EXPECT_EQ(error, "時刻の設定が無効です");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(minutes, 725);
    TDialogDriver::Expect<TDialogEdit1>([](TDialogEdit1 &d) { d.Button2->click(); });
    EXPECT_EQ(dialog.Execute("P1", minutes, false), 0);
    EXPECT_EQ(minutes, 725);
    TDialogDriver::Expect<TDialogEdit1>([](TDialogEdit1 &d) {
        // The dialog opens at 725, which is 12:05 and so in the afternoon half. Starting the clock
        // again from 0:00 makes the hour hand at 3 o'clock mean 3 * 60 = 180.
        d.InputClock1->SetTime(0);
        QPointF centre(d.InputClock1->width() / 2.0, d.InputClock1->height() / 2.0);
        d.InputClock1->DragHand(true, centre + QPointF(40, 0)); // 3 o'clock
        d.Button1->click();
    });
    EXPECT_EQ(dialog.Execute("P1", minutes, false), 1);
    EXPECT_EQ(minutes, 180);
}

TEST(InputClock, HandsMoveToTheNearestTime) {
    TInputClock clock(nullptr, "clock");
    clock.resize(105, 97);
    // From 23:50 the nearest time with the minute hand at 12 is 24:00, ten minutes on, not 23:00.
    // Without Allow2400 the result stops at 1439; with it the second drag reaches 1440.
    clock.SetTime(23 * 60 + 50);
    clock.DragHand(false, clock.rect().center() + QPointF(0, -40)); // 12 o'clock on the minute hand
    EXPECT_EQ(clock.Time(), 1439);
    clock.Allow2400 = true;
    clock.DragHand(false, clock.rect().center() + QPointF(0, -40));
    EXPECT_EQ(clock.Time(), 1440);
}

TEST_F(Dialogs, KeypadTypesThePassword) {
    TFormPasswd keypad;
    keypad.Text = "";
    TDialogDriver::Expect<TFormPasswd>([](TFormPasswd &d) {
        // The text grows to "12", BS cuts it to "1", and 3 makes it "13"; ENTER accepts.
        for (const char *key : {"1", "2", "BS", "3", "ENTER"})
            TDialogDriver::Click(d, key);
    });
    EXPECT_TRUE(keypad.Execute());
    EXPECT_EQ(keypad.Text, "13");
    TDialogDriver::Expect<TFormPasswd>([](TFormPasswd &d) {
        TDialogDriver::Click(d, "7");
        // C empties only what the open keypad shows. As the dialog is then rejected, Text keeps
        // the "13" of the earlier run.
        TDialogDriver::Click(d, "C");
        d.reject();
    });
    EXPECT_FALSE(keypad.Execute());
    EXPECT_EQ(keypad.Text, "13");
    // Opened at the desktop's lower right corner the keypad stays whole on it; elsewhere its
    // corner is at the mouse.
    const QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint &mouse : {desk.bottomRight(), desk.topLeft() + QPoint(10, 20)}) {
        // The cursor is placed before Execute because the keypad takes its position from the mouse
        // when it opens.
        QCursor::setPos(mouse);
        QRect placed;
        TDialogDriver::Expect<TFormPasswd>([&placed](TFormPasswd &d) {
            placed = d.frameGeometry();
            d.reject();
        });
        keypad.Execute();
        if (mouse == desk.bottomRight()) {
            EXPECT_EQ(placed.right(), desk.right());
            EXPECT_EQ(placed.bottom(), desk.bottom());
        } else {
            EXPECT_EQ(placed.topLeft(), mouse);
        }
    }
}

TEST_F(Dialogs, DropDownListsStandInForTheSpinEdits) {
    // The switch outlives this test, so it is set before the dialog is built and put back
    // afterwards; left on, it would give later tests lists in place of spin edits.
    scheduler::ComboTimeEntry() = true;
    TDialogEdit1 dialog;
    int minutes = 8 * 60 + 15;
    int items = 0;
    std::string first, last, hour;
    TDialogDriver::Expect<TDialogEdit1>([&](TDialogEdit1 &d) {
        ASSERT_NE(d.Combo1, nullptr);
        items = d.Combo1->count();
        first = d.Combo1->itemText(0).toStdString();
        last = d.Combo1->itemText(items - 1).toStdString();
        hour = d.Combo1->currentText().toStdString();
        // Only the hour is changed. The minutes keep the 15 they were opened with, so 8:15 becomes
        // 7 * 60 + 15 = 435.
        d.Combo1->setCurrentText("7");
        d.Button1->click();
    });
    EXPECT_EQ(dialog.Execute("P1", minutes, false), 1);
    scheduler::ComboTimeEntry() = false;
    EXPECT_EQ(items, 24);
    EXPECT_EQ(first, "0");
    EXPECT_EQ(last, "23");
    EXPECT_EQ(hour, "8");
    EXPECT_EQ(minutes, 7 * 60 + 15);
}
