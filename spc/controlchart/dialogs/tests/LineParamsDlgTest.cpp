// The line parameters dialog driven headless: captions of the second chart, the hidden lot count,
// the centre line's zone cells, free-line widths and values, the history button under Cancel,
// and the colour swatch of a free line.
#include "spc/controlchart/dialogs/LineParamsDlg.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "spc/controlchart/dialogs/ControlLinesDlg.h"

#include <QGroupBox>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Run passes Params through one dialog and leaves in StayedOpen whether the clicked button failed
// to close it. GoogleTest builds a new fixture per test, so edits to Params carry over only
// between Run calls of the same test.
class LineParams : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        Params.XVS.vUCL = 60;
        Params.XVS.vCL = 50;
        Params.XVS.vLCL = 40;
        Params.XVS.KikakuArrayLStyle[1] = 0x0000FF;
        Params.XPens[1].wi = 2;
        Params.LCnt = 250;
        Params.Xrec.resize(4);
    }
    bool Run(const std::function<void(TLineParamsDlg &)> &act, int uGrap = 0, bool lot = false,
             const char *button = "OK") {
        // The handler is queued before DoSet, which returns only after the dialog closes; act and
        // the click run inside that call, so the captured references are still alive.
        TDialogDriver::Expect<TLineParamsDlg>([&, button](TLineParamsDlg &d) {
            act(d);
            TDialogDriver::Click(d, button);
            StayedOpen = d.isVisible();
            // A refused OK leaves the dialog open, and without this Cancel DoSet would not return.
            // Run then gives false, just as for a plain Cancel.
            if (StayedOpen)
                TDialogDriver::Click(d, "Cancel");
        });
        TLineParamsDlg dialog;
        return dialog.DoSet(uGrap, Params, lot);
    }
    // Static, so that test lambdas without a capture can call it.
    static std::string Caption(TLineParamsDlg &d, const char *name) {
        return d.Find<QGroupBox>(name)->title().toStdString();
    }
    TLineParams Params;
    bool StayedOpen = false;
};

} // namespace

TEST_F(LineParams, SecondChartCaptionsAndTheHiddenLotCount) {
    ASSERT_TRUE(Run(
        [](TLineParamsDlg &d) {
            EXPECT_EQ(Caption(d, "GbRS"), "S管理図線属性");
            EXPECT_EQ(Caption(d, "GbRSCL"), "S管理図CL線属性");
            EXPECT_EQ(Caption(d, "GbRSUL"), "S管理限界線属性");
            EXPECT_FALSE(d.Find<QWidget>("SpLotCnt")->isVisible());
        },
        1));
    EXPECT_EQ(Params.LCnt, 250) << "the hidden spin still gives the count back";
    ASSERT_TRUE(Run([](TLineParamsDlg &d) { EXPECT_EQ(Caption(d, "GbRSUL"), "R(Rs)管理限界線属性"); }, 2, true));
}

TEST_F(LineParams, ZoneCellsOfTheCentreLineNeverStayChecked) {
    ASSERT_TRUE(Run([](TLineParamsDlg &d) {
        QTableWidget *grid = d.ControlGrid(0);
        // Row 1 is the centre line and row 0 the upper limit. The dialog takes the check back
        // while handling the cell change, so the state is already Unchecked before OK; the same
        // column on row 0 stays and becomes bUCL2.
        grid->item(1, 6)->setCheckState(Qt::Checked);
        grid->item(0, 6)->setCheckState(Qt::Checked);
        EXPECT_EQ(grid->item(1, 6)->checkState(), Qt::Unchecked);
        grid->item(1, 4)->setText("55.5");
    }));
    EXPECT_TRUE(Params.XVS.bUCL2);
    EXPECT_EQ(Params.XVS.vCL, 55.5);
}

TEST_F(LineParams, FreeLineWidthsAreHeldAndBadNumbersRefused) {
    ASSERT_TRUE(Run([](TLineParamsDlg &d) {
        QTableWidget *free = d.FreeGrid(0);
        // Row n edits free line n + 1, because the arrays count from 1: row 0 goes to XPens[1],
        // row 2 to KikakuArrayValue[3]. Widths are limited as soon as the cell changes, so 25
        // already reads 10 before OK.
        free->item(0, 8)->setText("25");
        EXPECT_EQ(free->item(0, 8)->text().toStdString(), "10");
        free->item(1, 8)->setText("-3");
        EXPECT_EQ(free->item(1, 8)->text().toStdString(), "1");
        free->item(2, 4)->setText("12.25");
    }));
    EXPECT_EQ(Params.XPens[1].wi, 10);
    EXPECT_EQ(Params.XPens[2].wi, 1);
    EXPECT_EQ(Params.XVS.KikakuArrayValue[3], 12.25);
    EXPECT_EQ(Params.XVS.KikakuArrayLStyle[1], 0x0000FF);

    TLineParams before = Params;
    EXPECT_FALSE(Run([](TLineParamsDlg &d) {
        // Text that is no number is not pulled into the limits; it stays as typed until OK refuses
        // it.
        d.FreeGrid(1)->item(3, 8)->setText("wide");
        EXPECT_EQ(d.FreeGrid(1)->item(3, 8)->text().toStdString(), "wide");
        // A valid edit in another grid, made beside the bad one. XPens[1].wi must stay 10 from the
        // first run and not become 4, which shows that OK checks everything before it writes
        // anything.
        d.FreeGrid(0)->item(0, 8)->setText("4");
    }));
    EXPECT_TRUE(StayedOpen);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, "'wide' is not a valid number");
    EXPECT_EQ(Params.XPens[1].wi, before.XPens[1].wi) << "nothing is written when OK is refused";
}

// A width cell holds 1..10: the limits themselves stay, the values beside them are pulled in.
TEST_F(LineParams, WidthCellsOnBothSidesOfTheirLimits) {
    const struct { const char *Typed, *Held; } cases[] = {{"0", "1"}, {"1", "1"}, {"10", "10"}, {"11", "10"}};
    for (const auto &c : cases) {
        ASSERT_TRUE(Run([&](TLineParamsDlg &d) {
            QTableWidget *free = d.FreeGrid(2);
            // Row 6 is the last free line, number 7, and FreeGrid(2) writes to the pens of the s
            // chart.
            free->item(6, 8)->setText(c.Typed);
            EXPECT_EQ(free->item(6, 8)->text().toStdString(), c.Held) << c.Typed;
        }));
        EXPECT_EQ(Params.SPens[7].wi, std::stoi(c.Held)) << c.Typed;
    }
}

// Control-line values and colours never refuse OK: a text that is no number keeps the value.
TEST_F(LineParams, ControlValuesAndColoursThatAreNoNumberKeepTheirValue) {
    ASSERT_TRUE(Run([](TLineParamsDlg &d) {
        d.ControlGrid(0)->item(0, 4)->setText("high");
        d.FreeGrid(0)->item(0, 6)->setText("$blue");
    }));
    // OK closed the dialog at the first click, so the true result above did not depend on the
    // Cancel in Run.
    EXPECT_FALSE(StayedOpen);
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(Params.XVS.vUCL, 60);
    EXPECT_EQ(Params.XVS.vCL, 50);
}

TEST_F(LineParams, CancelAfterAConfirmedHistoryChangeKeepsTheHistories) {
    EXPECT_FALSE(Run(
        [](TLineParamsDlg &d) {
            // Queued from inside the outer handler, since SelectHistory opens this second dialog
            // while the first is still open.
            TDialogDriver::Expect<TControlLinesDlg>([](TControlLinesDlg &h) {
                h.ChooseRow(2);
                TDialogDriver::Click(h, "BtnSave");
                TDialogDriver::Click(h, "OK");
            });
            d.SelectHistory(0);
            EXPECT_EQ(d.ControlGrid(0)->item(1, 4)->text().toStdString(), "50");
        },
        0, false, "Cancel"));
    // The inner OK confirmed the change only within the outer dialog; its Cancel drops it, and the
    // time keeps its starting 0.
    EXPECT_EQ(Params.Xrec[1].time, 0);
}

TEST_F(LineParams, TheColourCellDrawsItsSwatch) {
    ASSERT_TRUE(Run([](TLineParamsDlg &d) {
        // The page with the free lines has to be the current one before the cell rectangle and the
        // grab are taken, as both depend on the grid being laid out.
        d.Find<TPageControl>("PageControl1")->SetActivePageIndex(1);
        QTableWidget *free = d.FreeGrid(0);
        EXPECT_EQ(free->item(0, 6)->text().toStdString(), "$0000FF");
        QRect cell = free->visualItemRect(free->item(0, 6));
        // visualItemRect answers in viewport coordinates, so the viewport is grabbed and not the
        // whole table, whose headers would shift the pixel.
        QImage shot = free->viewport()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(cell.left() + 4, cell.center().y()), QColor(255, 0, 0)) << "blue-green-red order";
        if (const char *keep = std::getenv("KV_DIALOG_SNAPSHOTS"))
            TryRenderWidgetToPng(&d, std::string(keep) + "/line-params.png", nullptr);
    }));
    EXPECT_EQ(ColorCellText(0xABCDEF, false), "$abcdef");
    // "$" marks hexadecimal and bare digits are decimal, so "$0000FF" and "255" give the same
    // number; a colour name is not read and gives 0.
    EXPECT_EQ(ColorOfCellText("$0000FF"), 0x0000FF);
    EXPECT_EQ(ColorOfCellText("255"), 255);
    EXPECT_EQ(ColorOfCellText("red"), 0);
}
