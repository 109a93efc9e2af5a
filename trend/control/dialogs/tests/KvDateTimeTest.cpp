// The date and time picker: steps that keep the time of day, the "00" buttons, the align
// buttons that confirm, and a cancel that leaves the value alone.
#include "DialogsTestEnvironment.h"

#include "platform/ui/DialogDriver.h"
#include "platform/ui/StdCtrls.h"
#include "trend/control/dialogs/KvDateTime.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

TDateTime At(int y, int mo, int d, int h, int mi, int s) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}

// A repeat button acts on the press, as a user holding it down.
void Hold(TKvDateTime &d, const std::string &name) {
    // An ASSERT inside a helper leaves only the helper; the calling test goes on after a button
    // that was not found.
    QWidget *button = d.Find(name);
    ASSERT_NE(button, nullptr) << name;
    QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    // The release follows at once, so that the button does not stay down and go on repeating.
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(button, &release);
}

std::string Text(TDateTime v) {
    return DateTimeToText(v);
}

// Odd step numbers go forward and even ones back: 1 adds a second, 4 takes a minute, 6 an hour, 8
// a day, while 9 and 10 move by a month. A day the new month lacks becomes its last day, so
// January 31 gives February 29 in 2024. Step 11 leaves the value as it is.
TEST(KvDateTime, StepsKeepTheTimeOfDay) {
    EXPECT_EQ(Text(TKvDateTime::Step(At(2024, 1, 31, 10, 0, 0), 9)), "2024/02/29 10:00:00");
    EXPECT_EQ(Text(TKvDateTime::Step(At(2024, 3, 31, 10, 0, 0), 10)), "2024/02/29 10:00:00");
    EXPECT_EQ(Text(TKvDateTime::Step(At(2024, 12, 15, 1, 0, 0), 9)), "2025/01/15 01:00:00");
    EXPECT_EQ(Text(TKvDateTime::Step(At(2024, 2, 29, 8, 15, 0), 11)), "2024/02/29 08:15:00");
    EXPECT_EQ(Text(TKvDateTime::Step(At(2024, 12, 31, 23, 59, 59), 1)), "2025/01/01 00:00:00");
    EXPECT_EQ(Text(TKvDateTime::Step(At(2024, 1, 1, 0, 0, 0), 4)), "2023/12/31 23:59:00");
    EXPECT_EQ(Text(TKvDateTime::Step(At(2024, 1, 1, 0, 0, 0), 6)), "2023/12/31 23:00:00");
    EXPECT_EQ(Text(TKvDateTime::Step(At(2024, 1, 1, 0, 0, 0), 8)), "2023/12/31 00:00:00");
    // Zero clears one part and keeps the others: 0 is seconds, 1 minutes and 2 hours.
    EXPECT_EQ(Text(TKvDateTime::Zero(At(2024, 5, 6, 12, 34, 56), 1)), "2024/05/06 12:00:56");
    EXPECT_EQ(Text(TKvDateTime::Zero(At(2024, 5, 6, 12, 34, 56), 0)), "2024/05/06 12:34:00");
    EXPECT_EQ(Text(TKvDateTime::Zero(At(2024, 5, 6, 12, 34, 56), 2)), "2024/05/06 00:34:56");
}

TEST(KvDateTime, AlignButtonsConfirmWhatTheUserTyped) {
    TDialogDriver::Clear();
    TKvDateTime dialog;
    TDateTime v = At(2026, 12, 19, 12, 0, 0);
    TDialogDriver::Expect<TKvDateTime>([](TKvDateTime &d) {
        EXPECT_EQ(d.Edit7->Text(), "2026/12/19 12:00:00");
        // December 19 plus one month crosses the year and gives 2027/01/19. The minutes are 00
        // already, so the Zero1 press must leave the text the same.
        Hold(d, "RepeatBtn9"); // + one month
        d.Press("Zero1");      // minutes to 00
        EXPECT_EQ(d.Edit7->Text(), "2027/01/19 12:00:00");
        SaveDialogPicture(d, "KvDateTime");
        d.Press("Button3");
    });
    // The result tells which button confirmed, 2 for Button3 and 1 for Button4; both write the
    // text of Edit7 to v.
    EXPECT_EQ(dialog.DoEdit(v), 2);
    EXPECT_EQ(Text(v), "2027/01/19 12:00:00");

    TDialogDriver::Expect<TKvDateTime>([](TKvDateTime &d) {
        d.Edit7->SetText("2025/07/01 06:30:00");
        d.Press("Button4");
    });
    EXPECT_EQ(dialog.DoEdit(v), 1);
    EXPECT_EQ(Text(v), "2025/07/01 06:30:00");
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

TEST(KvDateTime, UnreadableTextAndCancelChangeNothing) {
    TKvDateTime dialog;
    TDateTime v = At(2026, 12, 19, 12, 0, 0);
    TDialogDriver::Expect<TKvDateTime>([](TKvDateTime &d) {
        d.Edit7->SetText("not a date");
        // A step needs a readable date to start from, so the typed text must survive the press
        // unchanged.
        Hold(d, "RepeatBtn1");
        EXPECT_EQ(d.Edit7->Text(), "not a date");
        d.Press("Button3"); // stays open
        EXPECT_TRUE(d.isVisible());
        d.Press("Button15");
    });
    // Button15 cancels with 0, and v keeps the value it had before the dialog opened.
    EXPECT_EQ(dialog.DoEdit(v), 0);
    EXPECT_EQ(Text(v), "2026/12/19 12:00:00");
}

} // namespace
