// The chart's host commands: the legend position and the "now" button of Config, the
// line-cursor keys and the Save button.
#include "trend/control/commands/KvTrendCommands.h"
#include "platform/print/Printer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Align.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/commands/KvChartProperties.h"
#include "trend/control/data/KvChartData.h"

#include <QApplication>

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

namespace {

class TrendCommands : public testing::Test {
protected:
    void SetUp() override {
        chart = std::make_unique<TKvChart>();
        chart->resize(1000, 700);
        chart->show();
        QApplication::processEvents();
        data = std::make_unique<TKvChartData>(*chart);
        commands = std::make_unique<TKvTrendCommands>(*chart, data.get());
        chart->FOnLineCursorChange = [this](TKvChart *, double, TDateTime, TDateTime) { ++fired; };
    }
    void TearDown() override {
        commands.reset();
        data.reset();
        chart.reset();
    }
    void Key(int key) { chart->FHooks.KeyDown(*chart, key, 0); }
    std::unique_ptr<TKvChart> chart;
    std::unique_ptr<TKvChartData> data;
    std::unique_ptr<TKvTrendCommands> commands;
    int fired = 0;
};

TEST_F(TrendCommands, LegendAtTheBottomTakesAtMostHalfTheHeight) {
    chart->FLegendWidth = 500;
    QWidget *parent = chart->FRight->parentWidget();
    parent->resize(parent->width(), 400);
    commands->Config(0, 1);
    EXPECT_TRUE(chart->FbDegiBottom);
    EXPECT_EQ(chart->FRight->height(), 200);
    // On the right: at most half the width, the parent's whole height.
    parent->resize(600, 400);
    commands->Config(0, 0);
    EXPECT_FALSE(chart->FbDegiBottom);
    EXPECT_EQ(chart->FRight->width(), 300);
    EXPECT_EQ(chart->FRight->height(), 400);
    commands->Config(1, 1);
    EXPECT_TRUE(chart->FDynamicCaption);
    commands->Config(2, 30);
    EXPECT_EQ(chart->FiRefresh, 30);
}

TEST_F(TrendCommands, TheLegendGoesWithoutDigitalValuesAndComesBackAtItsDefaultSize) {
    chart->FbViewDT = false;
    chart->SetDegiPanel();
    EXPECT_TRUE(chart->FRight->isHidden());
    EXPECT_EQ(Align(chart->FRight), alNone);
    chart->FbViewDT = true;
    chart->FbDegiBottom = true;
    chart->SetDegiPanel();
    EXPECT_FALSE(chart->FRight->isHidden());
    EXPECT_EQ(Align(chart->FRight), alBottom);
    EXPECT_EQ(chart->FLegendWidth, 200);
    EXPECT_EQ(chart->FRight->height(), 200);
    // Once placed, the legend keeps the size the user gave it.
    chart->FLegendWidth = 150;
    chart->SetDegiPanel();
    EXPECT_EQ(chart->FRight->height(), 150);
}

TEST_F(TrendCommands, NowButtonNeedsARefreshPeriodOrBothSources) {
    chart->FHooks.DbConnected = [](const TKvChart &) { return true; };
    chart->FiRefresh = 0;
    commands->Config(3, 1);
    EXPECT_FALSE(chart->RefreshRunning());
    chart->FiRefresh = 5;
    commands->Config(3, 1);
    ASSERT_TRUE(chart->RefreshRunning());
    EXPECT_TRUE(chart->fRefreshTimer->Enabled());
    EXPECT_EQ(chart->fRefreshTimer->Interval(), 5000);
    commands->Config(3, 0);
    EXPECT_FALSE(chart->RefreshRunning());

    // Both sources: the button follows without a refresh period, and no timer is made.
    bool db = true;
    chart->FbConnectKv = true;
    chart->FHooks.DbConnected = [&](const TKvChart &) { return db; };
    chart->FiRefresh = 0;
    chart->UpdateTimeButtons(); // as when a source connects
    commands->Config(3, 0);
    EXPECT_FALSE(chart->fXNowBtn->Down());
    commands->Config(3, 1);
    EXPECT_TRUE(chart->fXNowBtn->Down());
    EXPECT_FALSE(chart->RefreshRunning());
    // The runtime alone with a period: a hidden button bar leaves the button as it is.
    db = false;
    chart->FiRefresh = 5;
    chart->FPanelB->hide();
    commands->Config(3, 0);
    EXPECT_TRUE(chart->fXNowBtn->Down());
    chart->FPanelB->show();
    commands->Config(3, 0);
    EXPECT_FALSE(chart->fXNowBtn->Down());
    EXPECT_FALSE(chart->RefreshRunning());
    // Modes beyond 3 do nothing.
    commands->Config(4, 1);
    EXPECT_FALSE(chart->fXNowBtn->Down());
    EXPECT_EQ(chart->FiRefresh, 5);
    chart->FbConnectKv = false;
}

TEST_F(TrendCommands, LineCursorKeys) {
    chart->FLineCursorI64 = -1;
    chart->SetLineCursorPos(0.5);
    fired = 0;
    Key(35); // End: the right edge
    EXPECT_EQ(chart->FLineCursorPos, 0);
    EXPECT_EQ(fired, 1);
    Key(35); // already there
    EXPECT_EQ(fired, 1);
    Key(36); // Home: the left edge
    EXPECT_EQ(chart->FLineCursorPos, 1);

    chart->SetLineCursorPos(0.999);
    chart->FLineCursorI64 = -1;
    Key(37); // Left, limited to the edge
    EXPECT_EQ(chart->FLineCursorPos, 1);
    chart->SetLineCursorPos(0.5);
    chart->FLineCursorI64 = -1;
    Key(39);
    EXPECT_NEAR(chart->FLineCursorPos, 0.498, 1e-12);
    chart->SetLineCursorPos(0.001);
    chart->FLineCursorI64 = -1;
    Key(39); // Right, limited to the right edge
    EXPECT_EQ(chart->FLineCursorPos, 0);
    chart->SetLineCursorPos(0.498);
    chart->FLineCursorI64 = -1;

    chart->fbLineCurFix = true;
    fired = 0;
    Key(35);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(chart->FLineCursorPos, 0.498, 1e-12);
}

TEST_F(TrendCommands, DigitalValuesAndRows) {
    double v = 9;
    EXPECT_EQ(commands->GetDegitalTrendValue(0, 1, v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(commands->GetDegitalTrendValue(1, 0, v), 0); // no time yet
    chart->FDegitalTrendT[1] = 3'600'000;
    EXPECT_EQ(commands->GetDegitalTrendValue(1, 0, v), 1);
    EXPECT_NEAR(v, 1.0 / 24, 1e-12);
    EXPECT_EQ(commands->GetDegitalTrendValue(1, 1000, v), 0);
    EXPECT_EQ(v, 0);
    // The 32 time columns, each table's rows, and no value above 1e199.
    ASSERT_NE(chart->FGrid, nullptr);
    const int rows = chart->FGrid->RowCount();
    chart->FDegitalTrendT[32] = 86400000; // 1899-12-31
    chart->FDegitalTrend0[32][0] = 1e199;
    chart->FDegitalTrend0[1][rows - 2] = 7;
    chart->FDegitalTrend0[2][0] = std::nextafter(1e199, 2e199);
    chart->FDegitalTrend0[3][0] = std::nan("");
    const struct {
        int X, Y, Answer;
        double Value;
    } cases[] = {{32, 0, 1, 1.0}, {32, 1, 1, 1e199}, {33, 1, 0, 0},       {0, 1, 0, 0},    {2, 0, 0, 0},
                 {2, 1, 0, 0},    {3, 1, 0, 0},      {1, rows - 1, 1, 7}, {1, rows, 0, 0}, {1, -1, 0, 0}};
    for (const auto &c : cases) {
        v = 5;
        EXPECT_EQ(commands->GetDegitalTrendValue(c.X, c.Y, v), c.Answer) << c.X << "," << c.Y;
        EXPECT_EQ(v, c.Value) << c.X << "," << c.Y;
    }
    // A chart never shown has no legend grid.
    TKvChart unshown;
    TKvChartData unshownData(unshown);
    EXPECT_EQ(TKvTrendCommands(unshown, &unshownData).GetSelectRow(), -1);
}

TEST_F(TrendCommands, SaveButtonWritesTheFileTheDefinitionCameFrom) {
    EXPECT_FALSE(commands->SaveCurrentDefinition());
    TTempFolder folder;
    chart->fFilename = folder.File("a.kdt");
    chart->FstrCaption = "保存";
    EXPECT_TRUE(commands->SaveCurrentDefinition());
    EXPECT_NE(folder.Read("a.kdt").find("保存"), std::string::npos);
    // The button does the same.
    chart->FstrCaption = "ボタン";
    chart->FSaveBtn->click();
    EXPECT_NE(folder.Read("a.kdt").find("ボタン"), std::string::npos);
}

// A definition file that cannot be written is said in a box naming the file and the cause; the
// chart keeps its file name, and an earlier save of it stays whole.
TEST_F(TrendCommands, SaveButtonSaysAFileThatCannotBeWritten) {
    TTempFolder folder;
    chart->fFilename = folder.File("good.kdt");
    chart->FstrCaption = "前回";
    ASSERT_TRUE(commands->SaveCurrentDefinition());
    const std::string good = folder.Read("good.kdt");
    std::filesystem::create_directory(folder.File("a folder.kdt"));
    const struct {
        std::string Name, Cause;
    } cases[] = {{"no such folder/a.kdt", "No such file or directory"},
                 {"a folder.kdt", "Is a directory"},
                 {std::string(300, 'n') + ".kdt", "File name too long"}};
    for (const auto &c : cases) {
        const std::string name = folder.File(c.Name);
        chart->fFilename = name;
        chart->FstrCaption = "今回";
        ClearRecordedMessages();
        chart->FSaveBtn->click();
        ASSERT_EQ(RecordedMessages().size(), 1u) << c.Name;
        EXPECT_EQ(RecordedMessages()[0].Caption, "ERROR");
        EXPECT_NE(RecordedMessages()[0].Text.find("\"" + name + "\""), std::string::npos) << RecordedMessages()[0].Text;
        EXPECT_NE(RecordedMessages()[0].Text.find(c.Cause), std::string::npos) << RecordedMessages()[0].Text;
        EXPECT_FALSE(commands->SaveCurrentDefinition()) << c.Name;
        EXPECT_EQ(chart->fFilename, name);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("a folder.kdt")));
    EXPECT_EQ(folder.Read("good.kdt"), good);
}

TEST_F(TrendCommands, InternalDisconnectEndsEverySource) {
    int live = 0;
    commands->DisconnectLive = [&] { ++live; };
    chart->fbMelDL = chart->FbConnectCSV = chart->FbConnectCSV2 = chart->FbConnectKv = true;
    chart->SeriesAttribute[1].Data->AddXY(1000, 5, 0, 2000, 2000);
    commands->InternalDisconnect();
    EXPECT_EQ(live, 1);
    EXPECT_FALSE(chart->fbMelDL || chart->FbConnectCSV || chart->FbConnectCSV2 || chart->FbConnectKv);
    for (const TKDataXY &p : chart->SeriesAttribute[1].Data->DataXY)
        EXPECT_NE(p.x, 1000);
}

TEST_F(TrendCommands, PenPropertiesOutsideTheRange) {
    for (int n = 1; n <= KvPenCount; ++n)
        chart->SeriesAttribute[n].Visible = n == 2 || n == 5;
    EXPECT_EQ(chart->RowToIndex(2), 5);
    chart->FSeriesIndex = 0;
    SetSeriesCaption(*chart, "x");
    EXPECT_EQ(GetSeriesCaption(*chart), "");
    EXPECT_EQ(GetSeriesLineStyle(*chart), 0);
    EXPECT_EQ(GetSeriesVMin(*chart), 0);
    EXPECT_EQ(GetSeriesControlLineValueStr(*chart, 1), "");
    chart->FSeriesIndex = 16; // the last pen is still a pen
    SetSeriesCaption(*chart, "x");
    EXPECT_EQ(GetSeriesCaption(*chart), "x");
    chart->FSeriesIndex = 5;
    SetSeriesVMin(*chart, -20);
    EXPECT_EQ(chart->SeriesAttribute[5].MinValueC, -20);
    EXPECT_EQ(GetSeriesVMin(*chart), -20);
    SetVAxisRange(*chart, 0); // kept only above 0
    EXPECT_EQ(chart->FVAxisRange, 100);
    SetVAxisRange(*chart, 40);
    EXPECT_EQ(chart->FVAxisRange, 40);
    EXPECT_EQ(ControlLineNumber("12.5"), 12.5);
    EXPECT_EQ(ControlLineNumber("12.5x"), 0);
    EXPECT_EQ(ControlLineNumber("[TAG]"), 0);
}

} // namespace

// The print command runs from a timer: a printer that cannot take the job is said in a box and
// the chart goes on.
TEST_F(TrendCommands, APrintTheOutputCannotTakeIsSaid) {
    TTempFolder temp;
    Printer().SetSystemPrintersVisible(false);
    Printer().SetDefaultPrinter("Korvane PDF");
    Printer().SetOutputFileName(temp.File("no such folder/out.pdf"));
    ClearRecordedMessages();
    EXPECT_NO_THROW(commands->PrintTimerTick());
    Printer().SetOutputFileName("");
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_NE(RecordedMessages()[0].Text.find("out.pdf"), std::string::npos) << RecordedMessages()[0].Text;
}
