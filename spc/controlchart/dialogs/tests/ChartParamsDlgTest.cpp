// The display scale dialog driven headless: period patterns shown in whole units and read back,
// the enabling rules, the three errors and their order, and Cancel leaving everything as it was.
#include "spc/controlchart/dialogs/ChartParamsDlg.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Unlike a lookup that tolerates gaps, this needs an item in the cell: item() returns null for an
// empty one and would be dereferenced.
std::string CellText(QTableWidget *grid, int row, int column) {
    return grid->item(row, column)->text().toStdString();
}

// Opens the dialog over three structures that it edits: Draw, Fixed and Types. Run passes them to
// ScaleSet, lets the test change the controls, presses OK and falls back to Cancel when OK is
// refused. Tests then compare the structures, and the list of recorded errors, with what was
// typed.
class ChartParams : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        // Types is filled from index 1, so grid row r shows Types[r + 1]. The 90 is not a whole
        // number of minutes on purpose of the checks below: it turns into 60 when OK is accepted
        // and stays 90 when OK is refused.
        const int periods[10] = {30, 90, 600, 3600, 7200, 86400, 172800, 604800, 1209600, 0};
        for (size_t i = 0; i < 10; ++i)
            Types[i + 1] = {"", periods[i]};
        Draw.PT = 2;
        Draw.XS = 2.5;
        // A valid pair to start from, so a test that breaks one bound knows the other: typing 10
        // as the minimum makes both equal.
        Draw.XYScaleMaxValue = 10;
        Draw.XYScaleMinValue = 1;
        Draw.Titol = "Line 1";
    }
    // Runs the dialog with act inside it; the OK button is pressed unless act closed it.
    bool Run(const std::function<void(TChartParamsDlg &)> &act) {
        TDialogDriver::Expect<TChartParamsDlg>([&](TChartParamsDlg &d) {
            act(d);
            if (d.isVisible())
                TDialogDriver::Click(d, "OK");
            // Read after the OK click, so true means that OK was refused. A dialog closed by act
            // leaves it false.
            StayedOpen = d.isVisible();
            if (StayedOpen)
                TDialogDriver::Click(d, "Cancel");
        });
        TChartParamsDlg dialog;
        return dialog.ScaleSet(Draw, Fixed, Types);
    }
    // Returns the texts in the order they were recorded. Comparing the whole list also fails on a
    // second, unexpected message.
    std::vector<std::string> Errors() {
        std::vector<std::string> texts;
        for (const TRecordedMessage &m : RecordedMessages())
            texts.push_back(m.Text);
        return texts;
    }
    bool StayedOpen = false;
    TScaleDrawStyle Draw;
    TGrapScaleStyle Fixed;
    TScaleTypeSt Types;
};

} // namespace

TEST_F(ChartParams, PatternsShowWholeUnitsAndComeBackWithTheirLabels) {
    // Seconds, minutes, hours and days drop the remainder: 90 becomes 1 minute. Weeks are used
    // when they divide evenly: 1209600 is 2 weeks, while 691200 is one week and a day and
    // therefore stays 8 days.
    struct {
        int Seconds;
        int Amount;
        const char *Word;
    } cases[] = {{30, 30, "秒"},    {90, 1, "分"},     {3600, 1, "時"},   {172800, 2, "日"},
                 {604800, 1, "週"}, {1209600, 2, "週"}, {691200, 8, "日"}, {0, 0, "秒"},
                 // each unit's first second and the one before it
                 {59, 59, "秒"},    {60, 1, "分"},     {3599, 59, "分"},  {86399, 23, "時"},
                 {86400, 1, "日"},  {604799, 6, "日"}};
    for (const auto &c : cases) {
        TScaleUnit unit = ScaleUnitOf(c.Seconds);
        EXPECT_EQ(unit.Amount, c.Amount) << c.Seconds;
        EXPECT_EQ(unit.Word, c.Word) << c.Seconds;
    }
    // The texts are copied out inside the handler because the grid is gone once Run returns.
    std::vector<std::string> shown;
    ASSERT_TRUE(Run([&](TChartParamsDlg &d) {
        for (int row = 0; row < 3; ++row)
            shown.push_back(CellText(d.Grid(), row, 1) + CellText(d.Grid(), row, 2));
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"30秒", "1分", "10分"}));
    EXPECT_EQ(Types[2].STime, 60) << "90 s comes back as whole minutes";
    EXPECT_EQ(Types[1].PName, "30秒");
    // Row 8 held exactly two weeks, so nothing is lost on the way through the grid.
    EXPECT_EQ(Types[9].STime, 1209600);
    EXPECT_EQ(Types[9].PName, "2週");
    EXPECT_TRUE(Errors().empty());

    // A unit that is none of the words takes the unit of the row above.
    ASSERT_TRUE(Run([](TChartParamsDlg &d) { d.Grid()->item(1, 2)->setText("x"); }));
    // Types[2] came back as 60 from the first run, so row 1 shows the amount 1. With its unit
    // unreadable it takes the seconds of row 0, and 1 minute turns into 1 second.
    EXPECT_EQ(Types[2].STime, 1);
    EXPECT_EQ(Types[2].PName, "1秒");
    EXPECT_TRUE(Errors().empty());

    // The longest periods the seconds hold, in seconds and in weeks.
    ASSERT_TRUE(Run([](TChartParamsDlg &d) {
        // Row 8 still counts in weeks and 3550 * 604800 is 2147040000, just under the limit of
        // 2147483647. Row 0 counts in seconds, so there the limit itself can be typed.
        d.Grid()->item(8, 1)->setText("3550");
        d.Grid()->item(0, 1)->setText("2147483647");
    }));
    EXPECT_EQ(Types[1].STime, 2147483647);
    EXPECT_EQ(Types[9].STime, 3550 * 604800);
    EXPECT_EQ(Types[9].PName, "3550週");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ChartParams, EnablingFollowsTheFixedScaleAndAutomaticSize) {
    // Starts with the fixed scale on and the automatic size off. Both are flipped below, so each
    // group of fields is seen enabled or disabled by its own check box.
    Fixed.bXYScaleFixed = true;
    Draw.bGraphFrameSize = false;
    ASSERT_FALSE(Run([](TChartParamsDlg &d) {
        EXPECT_FALSE(d.Find<QWidget>("EdXS")->isEnabled());
        EXPECT_TRUE(d.Find<QWidget>("EdXYScaleMax")->isEnabled());
        EXPECT_TRUE(d.Find<QWidget>("SpEdFrameTop")->isEnabled());
        TDialogDriver::SetChecked(d, "CkXYScaleFixed", false);
        TDialogDriver::SetChecked(d, "CkGraphFrameSize", true);
        EXPECT_TRUE(d.Find<QWidget>("EdXS")->isEnabled());
        EXPECT_FALSE(d.Find<QWidget>("LbMin")->isEnabled());
        EXPECT_FALSE(d.Find<QWidget>("SpEdFrameRight")->isEnabled());
        if (const char *keep = std::getenv("KV_DIALOG_SNAPSHOTS"))
            TryRenderWidgetToPng(&d, std::string(keep) + "/chart-params.png", nullptr);
        // Closing the dialog here keeps Run from pressing OK, so ScaleSet returns false.
        TDialogDriver::Click(d, "Cancel");
    }));
    // Both boxes were switched in the dialog, so the old values show that the edits stayed there.
    EXPECT_TRUE(Fixed.bXYScaleFixed) << "Cancel changes nothing";
    EXPECT_FALSE(Draw.bGraphFrameSize);
}

TEST_F(ChartParams, ErrorsKeepTheDialogOpenAndTheMostTellingIsShown) {
    // Every case breaks a valid dialog and names the messages expected. An unknown unit in row 0
    // is an error because there is no row above to take a unit from, whereas row 1 could borrow
    // one.
    struct {
        std::function<void(TChartParamsDlg &)> Break;
        std::vector<std::string> Shown;
    } cases[] = {
        {[](TChartParamsDlg &d) { d.Grid()->item(9, 1)->setText("x"); }, {"時間スケールの設定が不正です"}},
        {[](TChartParamsDlg &d) { d.Grid()->item(0, 2)->setText("minutes"); }, {"時間スケールの設定が不正です"}},
        {[](TChartParamsDlg &d) { d.Grid()->item(3, 1)->setText("-1"); }, {"時間スケールの設定が不正です"}},
        // A period the 32-bit seconds cannot hold: 3551 weeks (3550 weeks still fit).
        {[](TChartParamsDlg &d) { d.Grid()->item(8, 1)->setText("3551"); }, {"時間スケールの設定が不正です"}},
        {[](TChartParamsDlg &d) { TDialogDriver::SetText(d, "SpEdPTime", "10"); }, {"横軸表示パターンが不正です"}},
        // Equal bounds are refused even when the fixed scale is off.
        {[](TChartParamsDlg &d) { TDialogDriver::SetText(d, "EdXYScaleMin", "10"); }, {"縦軸スケール設定が不正です"}},
        {[](TChartParamsDlg &d) { TDialogDriver::SetText(d, "EdSS", "0"); }, {"縦軸スケール設定が不正です"}},
        {[](TChartParamsDlg &d) { TDialogDriver::SetText(d, "EdXS", "wide"); }, {"縦軸スケール設定が不正です"}},
        {[](TChartParamsDlg &d) {
             // With a minimum of -5, a maximum silently read as 0 would be a valid pair. The case
             // therefore proves that the unreadable text itself is refused.
             TDialogDriver::SetText(d, "EdXYScaleMin", "-5");
             TDialogDriver::SetText(d, "EdXYScaleMax", "top");
         },
         {"縦軸スケール設定が不正です"}},
        {[](TChartParamsDlg &d) {
             // All three kinds of error at once: the vertical scale, the horizontal pattern and
             // the time table. One message is expected, the one for the vertical scale.
             TDialogDriver::SetText(d, "EdRS", "0");
             TDialogDriver::SetText(d, "SpEdPTime", "10");
             d.Grid()->item(9, 1)->setText("x");
         },
         {"縦軸スケール設定が不正です"}},
    };
    for (auto &c : cases) {
        ClearRecordedMessages();
        // Called again by hand because the cases share one fixture object. It refills Types and
        // the Draw values that the cases depend on, but does not touch Fixed.
        SetUp();
        TScaleDrawStyle before = Draw;
        EXPECT_FALSE(Run(c.Break));
        EXPECT_TRUE(StayedOpen);
        // Exactly one message for each case, even where several fields are wrong.
        EXPECT_EQ(Errors(), c.Shown);
        EXPECT_EQ(Draw.XS, before.XS);
        EXPECT_EQ(Types[2].STime, 90) << "the caller's table changes only on an accepted OK";
    }
}

TEST_F(ChartParams, AcceptedValuesComeBackFromEveryPage) {
    ASSERT_TRUE(Run([](TChartParamsDlg &d) {
        TDialogDriver::SetText(d, "SpEdPTime", "6");
        // Typed before the fixed scale is ticked. The other test shows this field disabled while
        // the box is ticked, yet its value must still be written back.
        TDialogDriver::SetText(d, "EdXS", "7.25");
        TDialogDriver::SetChecked(d, "CkXYScaleFixed", true);
        TDialogDriver::SetText(d, "EdTitol", "Press 3");
        TDialogDriver::SetText(d, "EdDateFormat", "mm/dd");
        TDialogDriver::SetChecked(d, "CkLotThin", true);
        TDialogDriver::SetText(d, "SpEdLotThinCnt", "5");
        TDialogDriver::SetChecked(d, "CkParamBtn", true);
    }));
    // These values differ from what SetUp stored, so a field that OK did not write back would be
    // noticed.
    EXPECT_EQ(Draw.PT, 6);
    EXPECT_EQ(Draw.XS, 7.25);
    EXPECT_TRUE(Fixed.bXYScaleFixed);
    EXPECT_EQ(Draw.Titol, "Press 3");
    EXPECT_EQ(Draw.DateFormat, "mm/dd");
    EXPECT_TRUE(Draw.bLotThin);
    EXPECT_EQ(Draw.LotThinCnt, 5);
    EXPECT_TRUE(Draw.bParamBtn);
}
