// The control-line history dialog driven headless: saved slots shown and written back, saving
// the current lines into a slot with the time to the second, taking a slot, and the header row.
#include "spc/controlchart/dialogs/ControlLinesDlg.h"

#include "platform/system/DateTime.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Opens the dialog on the current lines Cl, Ucl and Lcl and on a history of four slots. Run
// presses the given button after the test's own steps, and the members then show what
// ControlLinesSet left in them. Rows are counted from 1 here, so row n is History[n - 1].
class ControlLines : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        // A time of 0 marks an empty slot. Only the second is filled, and its values are given in
        // the order cl, ucl, lcl, time.
        History.resize(4);
        History[1] = {50, 60, 40, EncodeDateTime({2031, 1, 5, 10, 30, 15, 0})};
    }
    // The button is pressed whether or not the dialog is still open, so act must not close it.
    bool Run(const std::function<void(TControlLinesDlg &)> &act, const char *button = "OK") {
        TDialogDriver::Expect<TControlLinesDlg>([&, button](TControlLinesDlg &d) {
            act(d);
            TDialogDriver::Click(d, button);
        });
        TControlLinesDlg dialog;
        return dialog.ControlLinesSet(Cl, Ucl, Lcl, 1, History);
    }
    // Row 0 stands for the header, as in ChooseRow, while the table widget counts its first data
    // row as 0. Hence the row - 1.
    static std::string Cell(TControlLinesDlg &d, int row, int column) {
        QTableWidgetItem *item = d.Grid()->item(row - 1, column);
        return item ? item->text().toStdString() : "";
    }
    double Cl = 10, Ucl = 12.5, Lcl = 7.5;
    TControlValHistory History;
};

} // namespace

TEST_F(ControlLines, OnlyTheFilledSlotIsShownAndComesBackUnchanged) {
    ASSERT_TRUE(Run([](TControlLinesDlg &d) {
        EXPECT_EQ(Cell(d, 1, 0), ">>");
        EXPECT_EQ(Cell(d, 1, 2), "");
        // The grid shows lcl, cl, ucl, a different order from the fields of the slot.
        EXPECT_EQ(Cell(d, 2, 1) + " " + Cell(d, 2, 2) + " " + Cell(d, 2, 3), "40 50 60");
        EXPECT_EQ(Cell(d, 2, 4), "31/01/05 10:30:15");
        EXPECT_EQ(Cell(d, 3, 4), "");
    }));
    EXPECT_EQ(History[1].cl, 50);
    EXPECT_DOUBLE_EQ(History[1].time, EncodeDateTime({2031, 1, 5, 10, 30, 15, 0}));
    EXPECT_EQ(History[0].time, 0);
    EXPECT_EQ(History[2].time, 0);
    EXPECT_EQ(Cl, 10);
}

TEST_F(ControlLines, SavingIntoASlotStoresTheCurrentLinesAndTheTime) {
    // Taken before the dialog opens, as the lower limit for the saved time.
    TDateTime before = Now();
    ASSERT_TRUE(Run([](TControlLinesDlg &d) {
        d.ChooseRow(3);
        // The mark leaves row 1 and follows the chosen row.
        EXPECT_EQ(Cell(d, 1, 0), "");
        EXPECT_EQ(Cell(d, 3, 0), ">>");
        TDialogDriver::Click(d, "BtnSave");
    }));
    EXPECT_EQ(History[2].cl, 10);
    EXPECT_EQ(History[2].ucl, 12.5);
    EXPECT_EQ(History[2].lcl, 7.5);
    // Stored as shown: to the second, between the seconds before and after the save however long
    // the save took.
    const TDateTime after = Now();
    // The time counts days, so multiplying by 86400 gives seconds. The lower limit is cut to a
    // whole second because the stored time is too: a save at 15.9 s is stored as 15 s, which may
    // lie before a start at 15.7 s.
    EXPECT_GE(History[2].time, std::floor(before * 86400) / 86400);
    EXPECT_LE(History[2].time, after);
    EXPECT_DOUBLE_EQ(std::round(History[2].time * 86400), History[2].time * 86400);
}

TEST_F(ControlLines, TakingASlotAndTheHeaderRow) {
    ASSERT_TRUE(Run([](TControlLinesDlg &d) {
        d.ChooseRow(4);
        TDialogDriver::Click(d, "BtnRead"); // an empty row changes nothing
        EXPECT_EQ(TDialogDriver::Text(d, "Edit1"), "10");
        // The header can be chosen, but saving and taking do nothing there. Row 4, chosen just
        // before, must stay empty, which shows that the save did not fall back to it.
        d.ChooseRow(0);
        EXPECT_EQ(d.ChosenRow(), 0);
        TDialogDriver::Click(d, "BtnSave");
        TDialogDriver::Click(d, "BtnRead");
        EXPECT_EQ(Cell(d, 4, 4), "");
        d.ChooseRow(2);
        TDialogDriver::Click(d, "BtnRead");
        // The three fields follow cl, ucl, lcl, not the column order of the grid.
        EXPECT_EQ(TDialogDriver::Text(d, "Edit1") + " " + TDialogDriver::Text(d, "Edit2") + " " +
                      TDialogDriver::Text(d, "Edit3"),
                  "50 60 40");
    }));
    // Taking a slot fills the fields, and OK carries them into the caller's lines.
    EXPECT_EQ(Cl, 50);
    EXPECT_EQ(Ucl, 60);
    EXPECT_EQ(Lcl, 40);
}

TEST_F(ControlLines, CancelKeepsEverything) {
    EXPECT_FALSE(Run(
        [](TControlLinesDlg &d) {
            // Row 1 is History[0]. The save goes into the dialog's own state, so after Cancel the
            // slot is still empty.
            d.ChooseRow(1);
            TDialogDriver::Click(d, "BtnSave");
        },
        "Cancel"));
    EXPECT_EQ(History[0].time, 0);
}
