#include "ChartTestEnvironment.h"

#include "shared/services/expr/ExpressionParser.h"
#include "trend/control/chart/KvGrid.h"

#include <QApplication>

TEST(ChartSetupTest, UnshownChartHasNoControlsAndInitLeavesThemAlone) {
    TKvChart chart;
    EXPECT_FALSE(chart.FbInit);
    EXPECT_EQ(chart.FGrid, nullptr);
    chart.FLegendWidth = 300;
    chart.Init();
    EXPECT_EQ(chart.FGrid, nullptr);
    EXPECT_EQ(chart.FLegendWidth, 227);
    EXPECT_EQ(chart.FXValueRange64, 600000);
    EXPECT_EQ(chart.SeriesAttribute[3].Caption, "系列03");
    EXPECT_EQ(chart.SeriesAttribute[3].MarkerStyle, mkTri);
}

TEST(ChartSetupTest, TagFunctionReadsLiveValues) {
    TKvChart chart;
    chart.fnTag = 2;
    chart.frtVarN = {1.5, 20};
    EXPECT_DOUBLE_EQ(chart.fParser->Evaluate("tag(1)*2 + tag(0)"), 41.5);
    EXPECT_THROW(chart.fParser->Evaluate("tag(2)"), EConvertError);
    chart.frtVarN[0] = 1.2e300;
    EXPECT_THROW(chart.fParser->Evaluate("tag(0)"), EConvertError);
}

using SetupTest = ChartFixture;

TEST_F(SetupTest, PresetFixesTheWindowStart) {
    chart->fiHist1 = 1; // 00:00
    chart->ApplyHistPreset();
    TCalendarTime start = DecodeDateTime(MsToDt(chart->FXValueMAX64D - chart->FXValueRange64));
    EXPECT_EQ(start.Hour, 0);
    EXPECT_EQ(start.Minute, 0);
    EXPECT_EQ(start.Second, 0);
    EXPECT_EQ(chart->FXValueMAX64U, chart->FXValueMAX64D);
    // Live charts keep following the current time.
    chart->FbConnectKv = true;
    chart->FXValueMAX64D = E;
    chart->ApplyHistPreset();
    EXPECT_EQ(chart->FXValueMAX64D, E);
    chart->fiHist1 = 24;
    chart->ApplyHistPreset();
    EXPECT_EQ(chart->FXValueMAX64D, E);
    // A rounded time of day (25 and up) is applied to a live chart too.
    chart->fiHist1 = 25;
    chart->ApplyHistPreset();
    EXPECT_NE(chart->FXValueMAX64D, E);
    EXPECT_EQ((chart->FXValueMAX64D - chart->FXValueRange64) % 60000, 0);
    // The second period shift alone is a preset too: the upper window starts a day earlier.
    chart->FbConnectKv = false;
    chart->fiHist1 = 0;
    chart->fiHist4 = 1;
    chart->ApplyHistPreset();
    EXPECT_EQ(chart->FXValueMAX64D - chart->FXValueRange64, DtToMs(clock));
    EXPECT_EQ(chart->FXValueMAX64D - chart->FXValueMAX64U, 86400000);
}

TEST_F(SetupTest, AlignWindowToNowEndsOnThePeriod) {
    chart->FXValueRange64 = 3600000;
    chart->AlignWindowToNow();
    EXPECT_EQ(chart->FXValueMAX64D, DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(13, 0, 0)));
    EXPECT_EQ(chart->m_DateJump, clock);
    // One day is the widest window aligned; anything wider stays where it is.
    chart->FXValueRange64 = 86400000;
    chart->AlignWindowToNow();
    EXPECT_EQ(chart->FXValueMAX64D, DtToMs(EncodeDate(2026, 12, 20)));
    chart->FXValueRange64 = 86400001;
    chart->FXValueMAX64D = E;
    chart->AlignWindowToNow();
    EXPECT_EQ(chart->FXValueMAX64D, E);
    // A live chart follows the current time instead.
    chart->FXValueRange64 = 3600000;
    chart->FbConnectKv = true;
    chart->AlignWindowToNow();
    EXPECT_EQ(chart->FXValueMAX64D, E);
    chart->FbConnectKv = false;
}

TEST_F(SetupTest, TimeButtonsFollowTheSources) {
    bool db = true;
    int loggerColumns = -1;
    chart->FHooks.DbConnected = [&](const TKvChart &) { return db; };
    chart->FHooks.LoggerColumns = [&](const TKvChart &) { return loggerColumns; };
    chart->SeriesAttribute[2].tabName = "T1";
    chart->SeriesAttribute[3].KvTagName = "TAG3";
    chart->FbConnectKv = true;
    chart->FiRefresh = 5;
    chart->UpdateTimeButtons();
    EXPECT_FALSE(chart->SeriesAttribute[1].Visible);
    EXPECT_TRUE(chart->SeriesAttribute[2].Visible);
    EXPECT_TRUE(chart->SeriesAttribute[3].Visible);
    // History and runtime together: the now button toggles automatic refresh.
    EXPECT_FALSE(chart->fXNowBtn->isHidden());
    EXPECT_TRUE(chart->fXNowBtn->Down());
    EXPECT_TRUE(chart->RefreshRunning());
    // Runtime only: no navigation.
    db = false;
    chart->UpdateTimeButtons();
    EXPECT_TRUE(chart->fXNowBtn->isHidden());
    EXPECT_TRUE(chart->m_XMoveBtn[1]->isHidden());
    // A data logger defines as many pens as it has columns.
    loggerColumns = 4;
    chart->UpdateTimeButtons();
    EXPECT_TRUE(chart->SeriesAttribute[4].Visible);
    EXPECT_FALSE(chart->SeriesAttribute[5].Visible);
    EXPECT_EQ(chart->SeriesAttribute[4].fDataType, dtFloat);
}

TEST_F(SetupTest, ButtonGroupsHide) {
    chart->FbButs = {false, true, false, true, false};
    chart->UpdateTimeButtons();
    EXPECT_TRUE(chart->fVBtns[0]->isHidden());
    EXPECT_FALSE(chart->fVBtns[6]->isHidden());
    EXPECT_TRUE(chart->fXSetBtn->isHidden());
    EXPECT_FALSE(chart->fXNowBtn->isHidden());
    EXPECT_TRUE(chart->m_XMoveBtn[4]->isHidden());
}

// The right scale groups keep to the chart's right edge while that leaves them at 620 or more,
// and stand beside the range buttons below.
TEST_F(SetupTest, RightScaleGroupsFollowTheRightEdgeDownTo620) {
    struct {
        int Width, Group2, Group3;
    } rows[] = {{735, 620, 675}, {734, 735, 674}, {1000, 885, 940}};
    for (const auto &row : rows) {
        chart->resize(row.Width, chart->height());
        chart->SetPanel1();
        EXPECT_EQ(chart->fVBtns[6]->x(), row.Group2) << row.Width;
        EXPECT_EQ(chart->fVBtns[9]->x(), row.Group3) << row.Width;
        EXPECT_EQ(chart->fVBtns[8]->y(), 68) << row.Width;
    }
}

TEST_F(SetupTest, StopDrawRefreshesTheGridOnChangeOnly) {
    int refreshes = 0;
    chart->FOnLineCursorChange = [&](TKvChart *, double, TDateTime, TDateTime) { ++refreshes; };
    chart->SetStopDraw(true);
    chart->SetStopDraw(true);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(SetupTest, DigitalColumnsCanRunFromTheRight) {
    chart->fbDegiLeft = true;
    EXPECT_EQ(chart->GridX(3), chart->FGrid->ColCount() - 1);
    EXPECT_EQ(chart->GridX(2), 2);
    Add(1, E, 42);
    chart->UpdateDigitalGrid();
    EXPECT_EQ(chart->FGrid->Cells(chart->FGrid->ColCount() - 1, 1), "42");
}

TEST_F(SetupTest, WeeklyDivisionsFallOnSundayMidnight) {
    for (int n = 1; n <= KvPenCount; ++n)
        chart->SeriesAttribute[n].Visible = false;
    R = 35LL * 86400000;         // five weeks
    chart->FBkColors[1] = clRed; // grid lines in red so that they can be told apart
    TBitmap &bmp = Paint();
    const TRect &r = chart->FDrawRect;
    // 2026-12-13 and 2026-12-06 are Sundays; the Saturday between gets no division.
    auto dotsOnColumn = [&](TDateTime day) {
        int X = Px(DtToMs(day));
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            n += bmp.Canvas().Pixel(X, y) == clRed;
        return n;
    };
    EXPECT_GT(dotsOnColumn(EncodeDate(2026, 12, 13)), 20);
    EXPECT_GT(dotsOnColumn(EncodeDate(2026, 12, 6)), 20);
    EXPECT_LT(dotsOnColumn(EncodeDate(2026, 12, 12)), 20);
}

TEST_F(SetupTest, SwitchBoxTurnsPensOnAndOff) {
    chart->FbSeriesSwitch = true;
    chart->UpdateDigitalGrid();
    TKvGrid &grid = *chart->FGrid;
    auto click = [&](int col, int row) {
        TRect cell = grid.CellRect(col, row);
        QPointF at(cell.Left + 6, (cell.Top + cell.Bottom) / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grid.viewport(), &event);
        }
    };
    click(2, 2);
    EXPECT_FALSE(chart->SeriesAttribute[2].fbVisible);
    EXPECT_EQ(grid.Row(), 2);
    click(2, 2);
    EXPECT_TRUE(chart->SeriesAttribute[2].fbVisible);
    // Switching a pen off cleared the all-pens box: its next press turns every pen on.
    EXPECT_FALSE(chart->FbAllVisible);
    click(2, grid.RowCount() - 1);
    EXPECT_TRUE(chart->FbAllVisible);
    click(2, grid.RowCount() - 1);
    EXPECT_FALSE(chart->FbAllVisible);
    EXPECT_FALSE(chart->SeriesAttribute[7].fbVisible);
}

TEST_F(SetupTest, CompactPanelLaysOutInTwoRowsOfSmallButtons) {
    chart->fPanelMode = 1;
    chart->resize(1100, 600);
    QApplication::processEvents();
    chart->FPanelB->resize(chart->width(), chart->FPanelB->height());
    chart->SetPanel1();
    EXPECT_EQ(chart->FPanelB->height(), 40);
    EXPECT_TRUE(chart->fVBtns[0]->isHidden()); // the common axis buttons go
    EXPECT_EQ(chart->m_XRanges[0].button->geometry(), QRect(2, 1, 45, 18));
    EXPECT_EQ(chart->m_XRanges[6].button->geometry(), QRect(2, 21, 45, 18));
    EXPECT_EQ(chart->fVBtns[10]->height(), 38); // group 3's reset button spans both rows
    // From 680 pixels on the range buttons and, with the extra buttons, the CSV and picture
    // buttons have room; one pixel less hides them.
    chart->fbEtcButton = true;
    for (int width : {680, 679}) {
        chart->FPanelB->resize(width, chart->FPanelB->height());
        chart->SetPanel1();
        const bool wide = width >= 680;
        EXPECT_EQ(chart->m_XRanges[0].button->isVisibleTo(chart.get()), wide) << width;
        EXPECT_EQ(chart->fSaveCSV->isVisibleTo(chart.get()), wide) << width;
        EXPECT_EQ(chart->fLoadCsv->isVisibleTo(chart.get()), wide) << width;
        EXPECT_EQ(chart->fCopyBMP->isVisibleTo(chart.get()), wide) << width;
    }
    chart->fbCSVSave = false;
    chart->FPanelB->resize(680, chart->FPanelB->height());
    chart->SetPanel1();
    EXPECT_FALSE(chart->fSaveCSV->isVisibleTo(chart.get()));
    EXPECT_TRUE(chart->fLoadCsv->isVisibleTo(chart.get()));
    chart->fPanelMode = 2;
    chart->SetPanel1();
    EXPECT_TRUE(chart->FPanelB->isHidden());
    EXPECT_FALSE(chart->FbController);
}

// A chart rendered without being shown (a snapshot) keeps its bar and shows the hide button's
// arrow for a bar that is there.
TEST(ChartSetupTest, UnshownChartPaintsWithItsButtonBar) {
    TKvChart chart;
    chart.resize(800, 500);
    chart.BuildControls();
    TBitmap picture(800, 500);
    chart.PaintGraph(&picture.Canvas());
    EXPECT_FALSE(chart.FPanelB->isHidden());
    EXPECT_EQ(chart.findChild<TSpeedButton *>("FHideBtn")->Caption(), "▼");
    chart.FbController = false;
    chart.PaintGraph(&picture.Canvas());
    EXPECT_TRUE(chart.FPanelB->isHidden());
    EXPECT_EQ(chart.findChild<TSpeedButton *>("FHideBtn")->Caption(), "▲");
}

TEST_F(SetupTest, ALargerGridFontWidensTheSideLegendToItsFirstValueColumn) {
    ASSERT_FALSE(chart->FbDegiBottom);
    for (int size : {9, 14, 20}) {
        chart->fFontSize2 = size;
        chart->SetGridFontSize();
        QApplication::processEvents();
        int needed = 0;
        for (int col = 0; col <= 3; ++col)
            needed += chart->FGrid->ColWidths(col) + chart->FGrid->GridLineWidth();
        EXPECT_GE(chart->FGrid->viewport()->width(), needed) << size;
    }
}
