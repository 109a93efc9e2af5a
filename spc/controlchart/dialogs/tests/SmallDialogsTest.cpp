// The time, lot, data-name and live-tag dialogs driven headless: step and zero buttons, the
// checks of OK, the data, accessory and reference checks of the tag grid and what OK writes.
#include "spc/controlchart/dialogs/AxisType.h"
#include "spc/charts/common/ChartTimeSet.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SmallDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
    }
    // Gives an empty string when nothing was recorded, so a missing message fails the comparison
    // instead of calling back() on an empty list.
    std::string LastMessage() { return RecordedMessages().empty() ? "" : RecordedMessages().back().Text; }
};

// A cell without an item counts as unchecked.
bool Check(TAxisType &d, int row, int column) {
    QTableWidgetItem *item = d.Grid()->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

// Flips the check as a user would, which lets the dialog's own rules react before the call
// returns. The cell must have an item; unlike Check, this does not test for it.
void Click(TAxisType &d, int row, int column) {
    QTableWidgetItem *item = d.Grid()->item(row, column);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace

TEST_F(SmallDialogs, TimeChoiceStepsAndChecks) {
    TDateTime dt = EncodeDateTime({2031, 1, 31, 12, 34, 56, 0});
    bool right = false;
    TDialogDriver::Expect<TChartTimeSet>([](TChartTimeSet &d) {
        EXPECT_EQ(d.TimeBox()->Text(), "2031/01/31 12:34:56");
        TDialogDriver::Click(d, "BtnMonthUp");
        // 2031 is no leap year, so January 31 plus one month is held at February 28 and does not
        // run over into March.
        EXPECT_EQ(d.TimeBox()->Text(), "2031/02/28 12:34:56");
        TDialogDriver::Click(d, "BtnMinuteZero");
        // Only the minutes go to zero; the 56 seconds stay.
        EXPECT_EQ(d.TimeBox()->Text(), "2031/02/28 12:00:56");
        // The first OK is refused with one message and the dialog stays open, so the same handler
        // can put in a valid time and press OK again.
        TDialogDriver::SetText(d, "EdTime", "soon");
        TDialogDriver::Click(d, "OK");
        EXPECT_TRUE(d.isVisible());
        TDialogDriver::SetText(d, "EdTime", "2031/02/28 12:00:56");
        TDialogDriver::SetChecked(d, "RbLeft", true);
        TDialogDriver::Click(d, "OK");
    });
    TChartTimeSet dialog;
    ASSERT_TRUE(dialog.TimeSet(dt, right));
    EXPECT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(LastMessage(), "日付時刻が不正です");
    EXPECT_DOUBLE_EQ(dt, EncodeDateTime({2031, 2, 28, 12, 0, 56, 0}));
    EXPECT_FALSE(right);
}

TEST_F(SmallDialogs, LotAndDataName) {
    std::string lot = "L2";
    // Starts at a value that stands for neither end, so the 2 read afterwards must come from the
    // dialog's right button.
    int where = -1;
    TDialogDriver::Expect<TChartLotSet>([](TChartLotSet &d) {
        EXPECT_TRUE(d.Find<TSpeedButton>("BtnLeft")->Down()) << "the left end is preselected";
        TDialogDriver::Click(d, "BtnRight");
        // "L9" is not among the offered lots; typed text is accepted as it stands.
        TDialogDriver::SetText(d, "CbLot", "L9");
        TDialogDriver::Click(d, "OK");
    });
    TChartLotSet lots;
    ASSERT_TRUE(lots.LotSet({"L1", "L2"}, lot, where));
    EXPECT_EQ(lot, "L9");
    EXPECT_EQ(where, 2);

    std::string name = "Press";
    TDialogDriver::Expect<TDataNameSetDlg>([](TDataNameSetDlg &d) {
        // The name is written back only by OK, so the text typed before Cancel is lost.
        TDialogDriver::SetText(d, "EdName", "Cancelled");
        TDialogDriver::Click(d, "Cancel");
    });
    TDataNameSetDlg rename;
    EXPECT_FALSE(rename.DataName(name));
    EXPECT_EQ(name, "Press");
}

TEST_F(SmallDialogs, LiveTagKindsAndTheReferenceRow) {
    TKvParams params;
    params.tags = "T1\r\nT2\r\nT3\r\n";
    // One entry per tag: 1 checks the data column 2, 2 checks the accessory column 3, and "x"
    // leaves both empty.
    params.d_typ = "1,2,x";
    params.AccCnt = 1;
    params.r_typ = 2;
    params.xx = true;
    TDialogDriver::Expect<TAxisType>([](TAxisType &d) {
        EXPECT_TRUE(Check(d, 0, 2));
        EXPECT_TRUE(Check(d, 1, 3));
        EXPECT_FALSE(Check(d, 2, 2) || Check(d, 2, 3));
        // Mode 2 wants a reference tag.
        TDialogDriver::Click(d, "OK");
        EXPECT_TRUE(d.isVisible());
        Click(d, 0, 4);
        // The reference column 4 holds a single check, so choosing row 2 releases row 0.
        Click(d, 2, 4);
        EXPECT_FALSE(Check(d, 0, 4));
        Click(d, 1, 2); // data on an accessory row clears the accessory
        EXPECT_FALSE(Check(d, 1, 3));
        EXPECT_EQ(TDialogDriver::Text(d, "SpAccCnt"), "0");
        // Row 2 becomes an accessory and still remains the reference, so the two checks do not
        // exclude each other. The accessory count goes from 0 back to 1.
        Click(d, 2, 3);
        TDialogDriver::Click(d, "OK");
    });
    TAxisType dialog;
    ASSERT_TRUE(dialog.AxisType(params));
    EXPECT_EQ(RecordedMessages().front().Text, "基準タグを選択してください");
    // Row 0 was left as data, row 1 changed from accessory to data and row 2 from nothing to
    // accessory.
    EXPECT_EQ(params.d_typ, "1,1,2");
    // The reference tag is stored counting from 1, so row 2 gives 3 and 0 means that none is
    // chosen.
    EXPECT_EQ(params.btag, 3);
    EXPECT_EQ(params.AccCnt, 1);
    EXPECT_EQ(params.tags, "T1\r\nT2\r\nT3\r\n");
    EXPECT_TRUE(params.xx);
}

TEST_F(SmallDialogs, SelectAllAndTheQuestionsOfOk) {
    TKvParams params;
    params.tags = "A\r\nB\r\n";
    params.d_typ = "2,2";
    params.AccCnt = 2;
    TDialogDriver::Expect<TAxisType>([](TAxisType &d) {
        // Both rows begin as accessories; making them data clears that check, which brings the
        // count from 2 to 0.
        d.SelectAll();
        EXPECT_EQ(TDialogDriver::Text(d, "SpAccCnt"), "0");
        d.ClearAll();
        // The answer has to be queued before the click, because the question is asked and answered
        // within it. Cancel returns to the grid, while OK further down accepts a setting without
        // data tags.
        PushMessageBoxAnswer(IDCANCEL);
        TDialogDriver::Click(d, "OK"); // no data tag: the user goes back
        EXPECT_TRUE(d.isVisible());
        PushMessageBoxAnswer(IDOK);
        TDialogDriver::Click(d, "OK");
    });
    TAxisType dialog;
    ASSERT_TRUE(dialog.AxisType(params));
    EXPECT_EQ(LastMessage(), "データタグが選択されていません。このまま処理を続けますか?");
    EXPECT_EQ(params.d_typ, "0,0");
    EXPECT_EQ(params.AccCnt, 0);
}

// The picker hands back at most 100 names; one more leaves the grid as it was.
TEST_F(SmallDialogs, PickedTagsFillTheGridUpToAHundredNames) {
    // Joins the names with bars as the picker's answer: answer(3) gives "T1|T2|T3".
    auto answer = [](int count) {
        std::string text;
        for (int i = 1; i <= count; ++i)
            text += (i > 1 ? "|T" : "T") + std::to_string(i);
        return text;
    };
    // A trailing "|" ends the picker's text with a line break.
    const std::pair<int, const char *> answers[] = {{100, ""}, {100, "|"}, {101, ""}, {101, "|"}};
    // The closing bar must not count as a name: 100 names pass with or without it, and 101 are
    // refused both ways.
    for (const auto &[count, tail] : answers) {
        // Emptied on every pass, so that a message from an earlier count cannot satisfy or spoil
        // the checks of this one.
        ClearRecordedMessages();
        setenv("KORVANE_TAGSEL_ANSWER", (answer(count) + tail).c_str(), 1);
        TKvParams params;
        params.tags = "A\r\nB\r\n";
        params.d_typ = "1,2";
        params.r_typ = 1; // changes of the data tags: no reference needed
        TDialogDriver::Expect<TAxisType>([](TAxisType &d) {
            d.PickTags();
            // Marks every row as data. After a refused pick the two old rows are still there, so
            // "1,2" becomes "1,1".
            TDialogDriver::Click(d, "BtnAll");
            TDialogDriver::Click(d, "OK");
        });
        TAxisType dialog;
        ASSERT_TRUE(dialog.AxisType(params)) << count << tail;
        if (count == 100) {
            EXPECT_TRUE(RecordedMessages().empty());
            EXPECT_EQ(params.tags.substr(0, 8), "T1\r\nT2\r\n");
            EXPECT_TRUE(params.tags.ends_with("\r\nT100\r\n"));
            // 100 digits and the 99 commas between them make 199 characters.
            EXPECT_EQ(params.d_typ.size(), 199u) << "100 rows, each a data row";
        } else {
            EXPECT_EQ(LastMessage(), "選択しているタグが多すぎます。工程管理図を終了します");
            EXPECT_EQ(params.tags, "A\r\nB\r\n");
            EXPECT_EQ(params.d_typ, "1,1");
        }
        EXPECT_EQ(params.btag, 0);
    }
    // The environment belongs to the whole process, so the answer is removed before other tests
    // open the picker.
    unsetenv("KORVANE_TAGSEL_ANSWER");
}
