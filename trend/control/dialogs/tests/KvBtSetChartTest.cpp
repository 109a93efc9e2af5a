// The chart's settings command through the dialog hook: the chart's fields shown, the
// confirmed values stored and applied to the range buttons, panels and window, and a cancel
// that changes nothing.
#include "DialogsTestEnvironment.h"

#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/Grids.h"
#include "shared/services/widgets/SpinHexEdit.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/dialogs/KvBtSet.h"
#include "trend/control/dialogs/KvTrendDialogs.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Looks the grid up by its control name and dereferences the result at once, so the name must
// match the one the dialog gives it.
TStringGrid &Grid(TKvBtSet &d) {
    return *d.Find<TStringGrid>("MOStringGrid1");
}

// Each test gets a fresh chart that is already shown and laid out. The hooks are installed without
// chart data, since the settings command works on the chart's fields alone.
class BtSetChart : public testing::Test {
protected:
    void SetUp() override {
        // Expectations and failures are kept by the driver, not by the fixture, so they are
        // cleared before each test.
        TDialogDriver::Clear();
        chart.resize(1000, 700);
        chart.show();
        QApplication::processEvents();
        InstallTrendDialogs(chart, nullptr);
    }
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
    TKvChart chart;
};

// Runs the whole path: SetTimeButton calls the hook, the dialog is answered by the expected
// handler, and the stored fields are then applied to the buttons and the window.
TEST_F(BtSetChart, SettingsCommandStoresAndAppliesTheConfirmedValues) {
    ASSERT_TRUE(chart.FHooks.EditSettings);
    ASSERT_TRUE(chart.m_XRanges[0].button);
    // Without a font object beforehand, the later check proves that StoreFont creates one.
    chart.fFontTitle.reset();
    chart.FTBRange = "600;3600;86400;90";
    chart.FTBCaption = "10分;1時;1日;90秒";
    chart.FiRefresh = 0;
    chart.FbFTP = false;
    // Starts at a value no column width has, so the comparison below also shows that the handler
    // ran.
    int legendWidth = -1;
    TDialogDriver::Expect<TKvBtSet>([&](TKvBtSet &d) {
        legendWidth = d.SpinWidth->Value();
        EXPECT_EQ(Grid(d).Cells(bcRange, 3), "1");
        EXPECT_EQ(Grid(d).Cells(bcUnit, 3), "日");
        // Only four ranges were given, and OK refuses an empty range, so rows 5 to 12 need a
        // number.
        for (int row = 5; row <= 12; ++row)
            Grid(d).SetCells(bcRange, row, "2");
        // Row 12 now holds 2 hours, 2 * 3600 = 7200 seconds, while rows 5 to 11 stay at 2 seconds.
        Grid(d).SetCells(bcUnit, 12, "時");
        for (int row = 1; row <= 12; ++row)
            Grid(d).SetCells(bcVisible, row, "1");
        Grid(d).SetCells(bcCaption, 12, "2時間");
        // The default button counts from 0, so 11 is grid row 12.
        d.SpinEdit1->SetValue(11);
        d.ckFTP->SetChecked(true);
        d.edFTPHost->SetText("10.0.0.9");
        d.ckBut3->SetChecked(false);
        d.SpinHexEdit2->SetValue(12);
        d.Press("Button1");
    });
    ASSERT_TRUE(chart.SetTimeButton());
    EXPECT_EQ(legendWidth, chart.FGridWidth1);
    EXPECT_EQ(chart.FTBRange, "600;3600;86400;90;2;2;2;2;2;2;2;7200;");
    EXPECT_EQ(chart.FTBDefault, 11);
    ASSERT_TRUE(chart.fFontTitle);
    EXPECT_TRUE(chart.FbFTP);
    EXPECT_EQ(chart.FFTPHost, "10.0.0.9");
    EXPECT_FALSE(chart.FbButs[2]);
    EXPECT_EQ(chart.fFontSize2, 12);
    // Applied: the buttons carry the new texts and the default button sets the window width.
    EXPECT_EQ(chart.m_BtRange[11], 7200);
    EXPECT_EQ(chart.m_XRanges[11].seconds, 7200);
    EXPECT_EQ(chart.m_XRanges[11].button->Caption(), "2時間");
    EXPECT_TRUE(chart.m_XRanges[11].button->Down());
    // The window width is in milliseconds: 7200 s * 1000.
    EXPECT_EQ(chart.FXValueRange64, 7200000);
    EXPECT_FALSE(chart.FRight3->isHidden());
    EXPECT_TRUE(chart.fXSetBtn->isHidden());
}

// Covers the hook's false result: edits made in the dialog must reach neither the fields nor the
// applied window width.
TEST_F(BtSetChart, CancelledSettingsCommandChangesNothing) {
    chart.fFontTitle.reset();
    chart.FTBRange = "600;3600";
    const std::string caption = chart.FTBCaption;
    const std::int64_t width = chart.FXValueRange64;
    TDialogDriver::Expect<TKvBtSet>([](TKvBtSet &d) {
        d.Edit1->SetText("changed");
        d.ckFTP->SetChecked(true);
        // Every row gets a valid range, so the range check cannot be what holds the values back.
        for (int row = 1; row <= 12; ++row)
            Grid(d).SetCells(bcRange, row, "60");
        d.Press("Button2");
    });
    EXPECT_FALSE(chart.SetTimeButton());
    EXPECT_EQ(chart.FTBRange, "600;3600");
    EXPECT_EQ(chart.FTBCaption, caption);
    EXPECT_EQ(chart.FstrCaption, "");
    EXPECT_FALSE(chart.FbFTP);
    // The font was null before the command and no store took place, so none may have been created.
    EXPECT_FALSE(chart.fFontTitle);
    EXPECT_EQ(chart.FXValueRange64, width);
}

} // namespace
