// The control-chart program's main window: the tool bar's switch and the document's flag, and
// the live connection switched on and off again.
#include "spc/programs/shewhart/ShewhartMainForm.h"
#include "ProgramTestSupport.h"
#include "platform/ui/DialogDriver.h"
#include "spc/controlchart/panel/CChart.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using ShewhartForm = TProgramFormTest;

// Follows the tool bar flag through a click, a save and a load, checking the bar and the check
// mark together at each stage, since both are set from the chart's flag.
TEST_F(ShewhartForm, TheToolBarFollowsItsSwitchAndTheDocument) {
    shewhart::TMainForm form("");
    SettleStart();
    EXPECT_EQ(form.windowTitle().toStdString(), "無題 - KorSPC Control Chart");
    QAction *toggle = form.Action("actToolBarVisible");
    ASSERT_TRUE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(form.ToolBar1->isHidden());
    EXPECT_FALSE(toggle->isChecked());
    // The flag is the document's: saved hidden, opened hidden.
    form.CChart1->SaveParam(Folder.File("hidden.xml"));
    // Shows the bar again before the file is opened, so that the hidden bar expected afterwards
    // can only come from the loaded flag.
    toggle->trigger();
    EXPECT_FALSE(form.ToolBar1->isHidden());
    EXPECT_TRUE(toggle->isChecked());
    ASSERT_TRUE(form.OpenFile(Folder.File("hidden.xml")));
    EXPECT_TRUE(form.ToolBar1->isHidden());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(form.windowTitle().toStdString(), Folder.File("hidden.xml") + " - KorSPC Control Chart");
}

// Covers both directions of the toggle: the first press asks for a connection because FbKvConnect
// is false, the second asks to end it.
TEST_F(ShewhartForm, TheLiveConnectionPressedTwiceDisconnectsAgain) {
    shewhart::TMainForm form("");
    SettleStart();
    QAction *connect = form.Action("ActConnectKv"), *tags = form.Action("ActSelectRTCol");
    EXPECT_FALSE(tags->isEnabled());
    connect->trigger();
    ASSERT_TRUE(form.FbKvConnect);
    EXPECT_TRUE(connect->isChecked());
    EXPECT_TRUE(tags->isEnabled());
    connect->trigger();
    EXPECT_FALSE(form.FbKvConnect);
    // Asks the chart as well as the form, because the form's flag alone would not show that the
    // connection itself has ended.
    EXPECT_FALSE(form.CChart1->Chart().CheckKv());
    EXPECT_FALSE(connect->isChecked());
    EXPECT_FALSE(tags->isEnabled());
}

} // namespace
