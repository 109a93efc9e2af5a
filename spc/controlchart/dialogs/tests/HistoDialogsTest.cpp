// The histogram settings and outlier list dialogs driven headless: the class borders of each
// mode, the class count's limits, what OK writes back or refuses, and the split outlier lists.
#include "spc/controlchart/dialogs/HistoOutData.h"
#include "spc/controlchart/dialogs/HistoParam.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Opens the settings dialog over HP and its companions. Run passes a largest value of 20 and a
// smallest of 10, lets the test choose a mode and type, then presses OK and falls back to Cancel.
// Borders are read from the dialog while it is open, and the written values from HP and Free after
// it.
class HistoDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        HP.SmpCnt = 100;
        HP.res = 0.5;
        HP.DispPtn = 4;
        HP.StCnt = 10;
    }
    // Failures that the driver collected inside a dialog fail the test here.
    void TearDown() override { EXPECT_EQ(TDialogDriver::Failures(), std::vector<std::string>{}); }
    // Runs the dialog over 100 samples of 10..20 at a resolution of 0.5 with act; OK is pressed after it unless it closed.
    bool Run(const std::function<void(THistoParamDlg &)> &act) {
        TDialogDriver::Expect<THistoParamDlg>([&](THistoParamDlg &d) {
            act(d);
            if (d.isVisible())
                TDialogDriver::Click(d, "OK");
            StayedOpen = d.isVisible();
            if (StayedOpen)
                TDialogDriver::Click(d, "Cancel");
        });
        THistoParamDlg dialog;
        return dialog.HistoGrapParam(HP, 20, 10, Point, Sampling, Free);
    }
    THistoGrapStyle HP;
    THistoPoint Point;
    THistoSampling Sampling;
    THistoFreeLines Free{};
    bool StayedOpen = false;
};

// Copies the leading borders. The count must not exceed the number the dialog holds, as it is not
// checked.
std::vector<double> FirstBorders(const THistoParamDlg &d, int count) {
    return {d.Borders().begin(), d.Borders().begin() + count};
}

std::string Field(THistoParamDlg &d, const char *name) {
    return TDialogDriver::Text(d, name);
}

} // namespace

TEST_F(HistoDialogs, EachModeFindsItsBordersAndTheFieldsThatFollow) {
    // What is typed in a mode, the leading borders and the field texts that follow. Mode 1 divides
    // a range, 10 / 4 = 2.5, and mode 2 adds up widths, 1 + 3 * 0.5 = 2.5. Mode 3 takes the
    // borders as listed: four borders make three classes.
    struct {
        int mode;
        std::vector<std::pair<const char *, const char *>> typed;
        // Mode 4 starts below the data: 9.65 is 10 less half of 0.5 and a further 0.1, and at a
        // resolution of 2 it is 10 - 1 - 0.1 = 8.9. In mode 5 an SL of 8 lowers the start by one
        // resolution to 7.5, and an SU of 23 raises the end to 23.5.
        std::vector<double> borders;
        // In mode 5 the last class may reach past the maximum shown: 13 classes of 1 from 7.5 end
        // at 20.5, while the field says 20. An empty width is not compared, as the classes of mode
        // 3 differ in width.
        std::string max, min, count, width;
        int n = 100;
        double res = 0.5;
    } cases[] = {
        {1, {{"Edit1", "10"}, {"Edit2", "0"}, {"EdClassCnt", "4"}}, {0, 2.5, 5, 7.5, 10}, "10", "0", "4", "2.5"},
        {2, {{"Edit2", "1"}, {"EdSectionRange", "0.5"}, {"EdClassCnt", "3"}}, {1, 1.5, 2, 2.5}, "2.5", "1", "3", "0.5"},
        {3, {{"Edit3", "0,5,10,20"}}, {0, 5, 10, 20}, "20", "0", "3", ""},
        {4, {}, {9.65, 10.65, 11.65, 12.65, 13.65, 14.65, 15.65, 16.65, 17.65, 18.65, 19.65, 20.65}, "20.65", "9.65",
         "11", "1"},
        {5, {{"Edit5", "8"}, {"ChkSL", "1"}}, {7.5, 8.5}, "20", "7.5", "13", "1"},
        // A step below the resolution is one whole unit; an SL or SU inside the data moves nothing.
        {4, {}, {8.9, 9.9}, "20.9", "8.9", "12", "1", 100, 2},
        {5, {{"Edit5", "10"}, {"ChkSL", "1"}}, {10, 11}, "20", "10", "11", "1"},
        {5, {{"Edit4", "20"}, {"ChkSU", "1"}}, {10, 11}, "20", "10", "11", "1"},
        {5, {{"Edit4", "23"}, {"ChkSU", "1"}}, {10, 11}, "23.5", "10", "14", "1"},
        // Over 10000 samples the step is a 99th of the range (2.0002 resolutions), cut to whole resolutions.
        {5, {}, {10, 10.1}, "20", "10", "100", "0.1", 40000, 0.0505},
    };
    for (const auto &c : cases) {
        // OK writes the dialog's values into HP, so limits from an earlier case would move the
        // borders of this one.
        HP.sl = 0;
        HP.su = 0;
        HP.bsl = HP.bsu = false;
        HP.SmpCnt = c.n;
        HP.res = c.res;
        Run([&](THistoParamDlg &d) {
            // As a user would: choose the mode, which enables its fields, then type.
            d.ModeClick(c.mode);
            for (const auto &[name, text] : c.typed) {
                // Names starting with Chk are boxes. They are ticked whatever text the case gives.
                if (std::string(name).starts_with("Chk"))
                    TDialogDriver::SetChecked(d, name, true);
                else
                    TDialogDriver::SetText(d, name, text);
            }
            // Chosen again so that the borders are worked out from the values typed since the
            // first choice.
            d.ModeClick(c.mode);
            const std::vector<double> got = FirstBorders(d, static_cast<int>(c.borders.size()));
            for (size_t i = 0; i < c.borders.size(); ++i)
                EXPECT_NEAR(got[i], c.borders[i], 1e-9) << "mode " << c.mode << " border " << i;
            EXPECT_EQ(Field(d, "Edit1"), c.max) << "mode " << c.mode;
            EXPECT_EQ(Field(d, "Edit2"), c.min) << "mode " << c.mode;
            EXPECT_EQ(Field(d, "EdClassCnt"), c.count) << "mode " << c.mode;
            if (!c.width.empty()) {
                EXPECT_EQ(Field(d, "EdSectionRange"), c.width) << "mode " << c.mode;
            }
            // Mode 3 shows the border list and hides the class width, as a single width does not
            // describe its classes.
            EXPECT_EQ(d.Find<QWidget>("Edit3")->isVisible(), c.mode == 3);
            EXPECT_EQ(d.Find<QWidget>("EdSectionRange")->isVisible(), c.mode != 3);
            // The maximum can be typed in mode 1 and follows from other values in the remaining
            // modes.
            EXPECT_EQ(d.Find<QWidget>("Edit1")->isEnabled(), c.mode == 1);
            if (c.mode == 4 && std::getenv("KV_DIALOG_SNAPSHOTS"))
                TryRenderWidgetToPng(&d, std::string(std::getenv("KV_DIALOG_SNAPSHOTS")) + "/histo-param.png",
                                     nullptr);
        });
        // HP takes the mode when OK is accepted, so this also confirms that Run was not refused.
        EXPECT_EQ(HP.DispPtn, c.mode);
    }
}

TEST_F(HistoDialogs, NoSamplesLeaveTheFieldsAndBordersAlone) {
    HP.SmpCnt = 0;
    // These differ from the 20 and 10 that Run passes, so fields still showing 7 and 3 were not
    // worked out again from the data.
    HP.vMax = 7;
    HP.vMin = 3;
    ASSERT_TRUE(Run([](THistoParamDlg &d) {
        d.ModeClick(4);
        EXPECT_EQ(Field(d, "Edit1"), "7");
        EXPECT_EQ(Field(d, "Edit2"), "3");
        // The second border is still 0: choosing the mode filled nothing in.
        EXPECT_EQ(d.Borders()[1], 0);
    }));
    EXPECT_EQ(HP.vMax, 7);
}

TEST_F(HistoDialogs, ClassCountStaysWithinOneToAHundred) {
    Run([](THistoParamDlg &d) {
        // With a range of 0 to 10 the second border is 10 divided by the class count, which makes
        // the count in use visible.
        d.ModeClick(1);
        TDialogDriver::SetText(d, "Edit1", "10");
        TDialogDriver::SetText(d, "Edit2", "0");
        // Pairs of typed and shown text. Numbers are pulled to the nearer limit as soon as they
        // are set, while text that is no number stays as it is.
        const std::pair<const char *, const char *> typed[] = {{"150", "100"}, {"0", "1"}, {"-3", "1"}, {"x", "x"},
                                                              {"101", "100"}, {"100", "100"}, {"1", "1"}};
        for (const auto &[text, shown] : typed) {
            TDialogDriver::SetText(d, "EdClassCnt", text);
            EXPECT_EQ(Field(d, "EdClassCnt"), shown) << text;
        }
        // From 99 the first step reaches 100 and the second is held there. The second border is
        // then 10 / 100 = 0.1.
        TDialogDriver::SetText(d, "EdClassCnt", "99");
        TDialogDriver::Click(d, "BtnClassUp");
        TDialogDriver::Click(d, "BtnClassUp");
        EXPECT_EQ(Field(d, "EdClassCnt"), "100");
        EXPECT_NEAR(d.Borders()[1], 0.1, 1e-12);
        TDialogDriver::SetText(d, "EdClassCnt", "");
        // Stepping down from an empty field gives the lower limit.
        TDialogDriver::Click(d, "BtnClassDown");
        EXPECT_EQ(Field(d, "EdClassCnt"), "1");
    });
}

TEST_F(HistoDialogs, OkRefusesAWholeNumberFieldThatIsNotOneAndChangesNothing) {
    HP.YScaleCnt = 5;
    EXPECT_FALSE(Run([](THistoParamDlg &d) {
        // A fraction in a field that takes whole numbers. The valid comment beside it lets OK fail
        // with other edits pending.
        TDialogDriver::SetText(d, "Edt_YScaleCnt", "5.5");
        TDialogDriver::SetText(d, "EdFree1Cmt", "0123456789AB");
    }));
    EXPECT_TRUE(StayedOpen);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages().back().Text, "'5.5' is not a valid integer value");
    // The refused OK left the count at 5 and the mode at 4.
    EXPECT_EQ(HP.YScaleCnt, 5);
    EXPECT_EQ(HP.DispPtn, 4);

    // A new dialog opens with the values of HP, so the faulty text is gone and the comment has to
    // be typed again.
    ASSERT_TRUE(Run([](THistoParamDlg &d) {
        TDialogDriver::SetText(d, "EdFree1Cmt", "0123456789AB");
        TDialogDriver::SetText(d, "EdFree1Val", "12.5");
        TDialogDriver::SetChecked(d, "ChkFree1Visible", true);
        TDialogDriver::SetText(d, "EdClassCnt", "");
    }));
    // EdFree1Cmt belongs to Free[1]. The last two of the twelve characters typed are dropped.
    EXPECT_EQ(Free[1].cmt, "0123456789") << "comments take ten characters";
    EXPECT_EQ(Free[1].val, 12.5);
    EXPECT_TRUE(Free[1].vb);
    EXPECT_EQ(HP.StCnt, 1) << "an empty class count is one class";
    // The sample count and the resolution are given to the dialog and come back as they were.
    EXPECT_EQ(HP.SmpCnt, 100);
    EXPECT_EQ(HP.res, 0.5);
}

TEST_F(HistoDialogs, BorderListEndingWithACommaCountsOneClassMore) {
    Run([](THistoParamDlg &d) {
        d.ModeClick(1);
        // Filled with 9 so that an entry the call did not write can be recognized.
        std::vector<double> borders(256, 9);
        double min = 0, max = 0;
        // Three commas give three classes, just as in "0,5,10,20", but only three borders are
        // written. The fourth entry keeps its 9.
        EXPECT_EQ(d.SectionValOd("1,2,3,", borders, min, max), 3);
        EXPECT_EQ((std::vector<double>(borders.begin(), borders.begin() + 4)), (std::vector<double>{1, 2, 3, 9}));
        EXPECT_EQ(min, 1);
        TDialogDriver::SetText(d, "Edit1", "8");
        TDialogDriver::SetText(d, "Edit2", "2");
        TDialogDriver::SetText(d, "EdClassCnt", "6");
        // A text without a comma is no list, so the result comes from the three fields: 6 classes
        // from 2 to 8.
        EXPECT_EQ(d.SectionValOd("12", borders, min, max), 6) << "no list: the fields";
        EXPECT_EQ(min, 2);
        EXPECT_EQ(max, 8);
    });
}

TEST(HistoOutData, SplitViewListsEachBoundItsOwnEntries) {
    TDialogDriver::Clear();
    // With bounds of 2 and 10, L1 and L3 are low, L4 is high and L2 lies between them.
    const std::vector<TOD> data = {{0, "L1", 1.5}, {0, "L2", 9.5}, {0, "L3", 0.5}, {0, "L4", 12}};
    bool divided = true;
    TDialogDriver::Expect<THOutDataDlg>([&](THOutDataDlg &d) {
        QTableWidget *lower = d.Grid(0), *upper = d.Grid(1);
        EXPECT_EQ(lower->horizontalHeaderItem(1)->text().toStdString(), "LOT");
        EXPECT_EQ(lower->horizontalHeaderItem(2)->text().toStdString(), "OutData_Lo");
        EXPECT_EQ(lower->rowCount(), 2);
        // L3 is the second low entry. Entries keep the order of the data and are numbered from 1
        // within the list, not by their place in the data.
        EXPECT_EQ(lower->item(1, 1)->text().toStdString(), "L3");
        EXPECT_EQ(lower->item(1, 0)->text().toStdString(), "2");
        EXPECT_FALSE(upper->isHidden());
        EXPECT_EQ(upper->rowCount(), 1) << "the upper bound is not used";
        // A list without entries still has one row, and its cells hold no items.
        EXPECT_EQ(upper->item(0, 0), nullptr);
        // Undivided, the lower grid lists all four entries, including L2, which lies inside the
        // bounds.
        TDialogDriver::SetChecked(d, "ChkDivide", false);
        EXPECT_TRUE(upper->isHidden());
        EXPECT_EQ(lower->horizontalHeaderItem(2)->text().toStdString(), "OutData");
        EXPECT_EQ(lower->rowCount(), 4);
        EXPECT_EQ(lower->item(3, 2)->text().toStdString(), "12");
        TDialogDriver::Click(d, "OK");
    });
    THOutDataDlg dialog;
    // The flags are the lot axis, the lower bound in use and the upper bound not in use. The last
    // argument passes the divided state in and brings it back changed.
    dialog.HOutData(4, data, true, true, false, 2, 10, divided);
    EXPECT_FALSE(divided);
}

// A value at a bound is an outlier of that bound; the time axis names its column DATE.
TEST(HistoOutData, ValuesAtTheBoundsAreListedUnderTheirBound) {
    TDialogDriver::Clear();
    // 2 and 10 equal the bounds, while 2.5 and 9.5 lie just inside and must not be listed.
    const std::vector<TOD> data = {{1, "", 2}, {2, "", 2.5}, {3, "", 10}, {4, "", 9.5}};
    bool divided = true;
    std::vector<std::string> lower, upper;
    std::string column;
    TDialogDriver::Expect<THOutDataDlg>([&](THOutDataDlg &d) {
        column = d.Grid(0)->horizontalHeaderItem(1)->text().toStdString();
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < d.Grid(g)->rowCount(); ++r)
                if (QTableWidgetItem *item = d.Grid(g)->item(r, 2))
                    (g == 0 ? lower : upper).push_back(item->text().toStdString());
        TDialogDriver::Click(d, "OK");
    });
    THOutDataDlg dialog;
    dialog.HOutData(4, data, false, true, true, 2, 10, divided);
    EXPECT_EQ(column, "DATE");
    EXPECT_EQ(lower, std::vector<std::string>{"2"});
    EXPECT_EQ(upper, std::vector<std::string>{"10"});
}

TEST(HistoOutData, AtMostTenThousandEntriesAreListed) {
    TDialogDriver::Clear();
    // One entry more than can be listed. The first pass asks for 10000 of them, exactly the limit,
    // and the second for all 10001.
    const std::vector<TOD> data(10001, TOD{0, "L", 1});
    for (int count : {10000, 10001}) {
        int rows = 0;
        TDialogDriver::Expect<THOutDataDlg>([&](THOutDataDlg &d) {
            rows = d.Grid(0)->rowCount();
            // The last row is numbered 10000 in both passes, so the entry past the limit is left
            // out and not the first one.
            EXPECT_EQ(d.Grid(0)->item(rows - 1, 0)->text().toStdString(), "10000");
            TDialogDriver::Click(d, "OK");
        });
        // Undivided, so the entries are counted in a single grid.
        bool divided = false;
        THOutDataDlg dialog;
        dialog.HOutData(count, data, true, true, true, 2, 10, divided);
        EXPECT_EQ(rows, 10000) << count;
    }
}
