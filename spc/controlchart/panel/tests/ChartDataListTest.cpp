// The numbers beside the chart: widths and decimals, the data list of the window's subgroups,
// the balloon readout over points and histogram bars, the view fallbacks and the time spans.
#include "ChartTestSupport.h"

#include "platform/system/DateTimeLabel.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/widgets/Balloon.h"
#include "shared/services/widgets/Grids.h"

#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

class ChartDataList : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        Chart.resize(900, 600);
        Chart.Init();
    }
    // n visible subgroups a minute apart ending at the window's end, three values each.
    void Fill(int n, double mean) {
        Chart.FChartData.Clear();
        Chart.FMaxRow = 3;
        for (int i = 0; i < n; ++i) {
            TDataRec &r = Chart.FChartData.AddRec();
            r = TDataRec{};
            r.Visible = true;
            r.pTime = Chart.FMaxTime - (n - 1 - i) / 1440.0;
            r.nCount = 3;
            r.rDat[1] = mean - 0.1;
            r.rDat[2] = mean;
            r.rDat[3] = mean + 0.1;
            r.xave = mean;
            r.rave = 0.2;
            r.save = 0.1;
            r.mLot = "L" + std::to_string(i);
        }
    }
    bool BalloonShown() {
        TBalloon *b = Chart.BalloonControl1->Balloon();
        return b && b->isVisible();
    }
    TControlChart Chart;
};

TEST_F(ChartDataList, WidthAndDecimals) {
    struct TCase {
        double Num;
        int Cmt, MmBefore;
        bool Fixed;
        int Mm, Jj;
    };
    const TCase cases[] = {
        {0.5, 1, 9, false, 1, 4},  {12.3, 1, 9, false, 2, 2},  {12.3, 2, 1, false, 2, 7}, {1234.5, 2, 5, false, 5, 7},
        {0, 1, 9, false, 1, 2},    {1e100, 1, 9, false, 1, 2}, {1, 1, 0, false, 1, 4},    {0.5, 1, 0, true, 1, 3},
        {-250, 1, 0, false, 3, 4},
    };
    for (const TCase &k : cases) {
        Chart.FP.bcp = k.Fixed;
        Chart.FP.cpcnt = 3;
        int mm = k.MmBefore, jj = 7;
        Chart.UnitSet(mm, jj, k.Cmt, k.Num);
        EXPECT_EQ(mm, k.Mm) << k.Num << " " << k.Cmt;
        EXPECT_EQ(jj, k.Jj) << k.Num << " " << k.Cmt;
    }
}

TEST_F(ChartDataList, NewestThousandSubgroupsNewestFirst) {
    Chart.FTimeWidth = 86400 * 2;
    Fill(1005, 0.5);
    Chart.FDataName[2] = "中央";
    Chart.FileLoad(Chart.FMaxTime);
    const TStringGrid &g = *Chart.String1Grid1;
    EXPECT_EQ(g.ColCount(), 1001);
    EXPECT_EQ(g.RowCount(), 6);
    const std::vector<std::string> titles = {"Time", "Xbar", "R", "Data1", "中央", "Data3"};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(g.Cells(0, r), titles[static_cast<size_t>(r)]);
    EXPECT_EQ(g.Cells(1, 1), "0.5000"); // the first column's mean below 1: four decimals
    EXPECT_EQ(g.Cells(1, 3), "0.4000");
    EXPECT_EQ(g.Cells(1, 0).size(), std::string("12/19 10:11:12").size());
    EXPECT_EQ(g.ColWidths(0), 70);
    EXPECT_EQ(g.ColWidths(1), 80);

    // A window ending earlier lists the subgroups up to it; lot mode names the lots.
    Chart.FLotType = true;
    Fill(3, 12.3);
    for (int i = 0; i < 3; ++i)
        Chart.FChartData.Items(i).xx = 100 + 10 * i;
    Chart.FChartData.Items(1).Visible = false;
    Chart.FileLoad(115);
    EXPECT_EQ(g.ColCount(), 3);
    EXPECT_EQ(g.Cells(0, 0), "Name");
    EXPECT_EQ(g.Cells(1, 0), "");  // the hidden subgroup keeps its column empty
    EXPECT_EQ(g.Cells(2, 0), "L0");
    EXPECT_EQ(g.Cells(2, 1), "12.30");
    Chart.FP.bcp = true;
    Chart.FP.cpcnt = 3;
    Fill(2, 1e9);
    Chart.FP.bcp = false;
    Chart.FileLoad(1e9);
    EXPECT_EQ(g.Cells(1, 1), "1e+09");
}

TEST_F(ChartDataList, BalloonOverPointsAndBars) {
    Chart.show();
    Fill(3, 10);
    TDataRec &r = Chart.FChartData.Items(1);
    r.xx = 200;
    r.xy = 100;
    r.ry = 400;
    r.xucl = 11;
    r.xcl = 10;
    r.xlcl = 9;
    r.Xrule = 2;
    Chart.FRule[2].SubCm = "A";
    Chart.FRule[2].Cm = "B";
    Chart.FXVStyle.bUCL = true;
    Chart.FXVStyle.KikakuArrayVisible[1] = true;
    Chart.FXVStyle.KikakuArrayName[1] = "規格";
    r.xkikaku[1] = 12.5;
    for (int i : {0, 2})
        Chart.FChartData.Items(i).xx = -100;
    struct TCase {
        int X, Y;
        bool Shown;
    };
    for (const TCase &k : {TCase{203, 100, true}, TCase{204, 100, false}, TCase{200, 97, true}, TCase{200, 96, false},
                           TCase{197, 402, true}, TCase{200, 404, false}}) {
        Chart.BalloonControl1->HideBalloon();
        Chart.PaintBox1MouseMove(false, k.X, k.Y);
        EXPECT_EQ(BalloonShown(), k.Shown) << k.X << "," << k.Y;
    }
    Chart.BalloonControl1->HideBalloon();
    Chart.PaintBox1MouseMove(false, 200, 100);
    const TBalloonControl &b = *Chart.BalloonControl1;
    EXPECT_EQ(b.Title, "A\r\nB");
    EXPECT_EQ(b.BalloonType, blnError);
    const std::vector<std::string> lines = {DateTimeToText(r.pTime), "AVE=10.00", "UCL=11.00", "規格=12.50"};
    EXPECT_EQ(b.Text, lines);
    // A mean above 1e8 without fixed decimals: the short form everywhere.
    r.xave = 2.5e8;
    Chart.BalloonControl1->HideBalloon();
    Chart.PaintBox1MouseMove(false, 200, 100);
    EXPECT_EQ(b.Text[1], "AVE=2.5e+08");
    EXPECT_EQ(b.Text[2], "UCL=11");

    // The histogram page without bars keeps the balloon hidden.
    Chart.FVisibleGrap = KGrapHisto;
    Chart.FhSectionCount = 0;
    Chart.BalloonControl1->HideBalloon();
    Chart.PaintBox1MouseMove(false, 200, 100);
    EXPECT_FALSE(BalloonShown());

    // With bars: the count of the bar whose top (or sideways end) is within 5 pixels, its left
    // border inside the bar, its right border the next bar's.
    Chart.FHRect = {100, 50, 300, 250};
    Chart.FhSectionCount = 2;
    Chart.FSSCnt = {0, 5, 10};
    Chart.FhCntHight = 10;
    struct TBarCase {
        bool Sideways;
        int X, Y;
        const char *Count; // nullptr: hidden
    };
    for (const TBarCase &k : {TBarCase{false, 100, 154, "5"}, TBarCase{false, 199, 146, "5"},
                              TBarCase{false, 150, 155, nullptr}, TBarCase{false, 200, 150, nullptr},
                              TBarCase{false, 200, 54, "10"}, TBarCase{true, 204, 200, "5"},
                              TBarCase{true, 205, 250, nullptr}, TBarCase{true, 296, 199, "10"},
                              TBarCase{true, 200, 300, nullptr}}) {
        Chart.FHGP.bhstside = k.Sideways;
        Chart.FBdPoint = k.Sideways ? std::vector<int>{300, 200, 100} : std::vector<int>{100, 200, 300};
        Chart.BalloonControl1->HideBalloon();
        Chart.PaintBox1MouseMove(false, k.X, k.Y);
        EXPECT_EQ(BalloonShown(), k.Count != nullptr) << k.Sideways << " " << k.X << "," << k.Y;
        if (k.Count) {
            EXPECT_EQ(b.Text, std::vector<std::string>{k.Count}) << k.X << "," << k.Y;
        }
    }
    Chart.hide();
}

TEST_F(ChartDataList, ViewsFallBackWithTheirMessage) {
    struct TCase {
        int MaxRow, Num;
        const char *Message;
        int Button, Visible;
    };
    const TCase cases[] = {
        {1, 1, "群内の数が２個以上必要です", KButtonXbarR, KGrapR},
        {1, 6, "群内の数が２個以上必要です", KButtonXbarR, KGrapR},
        {11, 2, "群内の数が１１個以上あります", KButtonXbarS, KGrapS},
        {11, 5, "群内の数が１１個以上あります", KButtonXbarS, KGrapS},
        {5, 1, "", KButtonXbarS, KGrapS},
        {5, 5, "", KButtonR, KGrapR},
        {5, 3, "", KButtonHistogram, KGrapHisto},
        // beside the limits: two values make an s chart, ten still an R chart
        {2, 1, "", KButtonXbarS, KGrapS},
        {2, 6, "", KButtonS, KGrapS},
        {10, 2, "", KButtonXbarR, KGrapR},
        {10, 5, "", KButtonR, KGrapR},
    };
    for (const TCase &k : cases) {
        ClearRecordedMessages();
        Chart.FMaxRow = k.MaxRow;
        Chart.GraphNum(k.Num);
        const auto seen = RecordedMessages();
        if (*k.Message) {
            ASSERT_EQ(seen.size(), 1u) << k.Num;
            EXPECT_EQ(seen[0].Text, k.Message);
        } else {
            EXPECT_TRUE(seen.empty()) << k.Num;
        }
        EXPECT_EQ(Chart.FButtonNo, k.Button) << k.MaxRow << "," << k.Num;
        EXPECT_EQ(Chart.FVisibleGrap, k.Visible) << k.MaxRow << "," << k.Num;
    }
    // X-bar only keeps the second chart's kind for the readout and the lines.
    Chart.FMaxRow = 5;
    Chart.GraphNum(KButtonR);
    Chart.GraphNum(KButtonXbar);
    EXPECT_EQ(Chart.FVisibleGrap, KGrapR);
    EXPECT_FALSE(Chart.FRSGrapDrow);
}

// Subgroups of three with range 0.2 and deviation 0.1: the X limits are 10 +- A2 x R-bar with the
// R chart and 10 +- A3 x s-bar with the s chart, and a change of page computes them again.
TEST_F(ChartDataList, TheSecondChartChosenGivesTheXLimits) {
    Fill(5, 10);
    Chart.SPCDataCalc();
    EXPECT_NEAR(Chart.FXUCL, 10 + 1.023 * 0.2, 1e-9);
    Chart.GraphNum(KButtonXbarS);
    EXPECT_NEAR(Chart.FXUCL, 10 + 1.954 * 0.1, 1e-9);
    EXPECT_NEAR(Chart.FXLCL, 10 - 1.954 * 0.1, 1e-9);
    Chart.GraphNum(KButtonXbar); // the X chart alone keeps the s chart behind it
    EXPECT_NEAR(Chart.FXUCL, 10 + 1.954 * 0.1, 1e-9);
    Chart.GraphNum(KButtonR);
    EXPECT_NEAR(Chart.FXUCL, 10 + 1.023 * 0.2, 1e-9);
    EXPECT_NEAR(Chart.FChartData.Items(4).xlcl, 10 - 1.023 * 0.2, 1e-9);
}

TEST_F(ChartDataList, TimeSpansFromTheirList) {
    Chart.TimeScaleChange("2,3600,86400");
    EXPECT_EQ(Chart.FSCType[1].PName, "1時間");
    EXPECT_EQ(Chart.FSCType[2].PName, "1日");
    EXPECT_EQ(Chart.FSCType[3].PName, "0秒");
    EXPECT_EQ(Chart.FSCType[10].STime, 0);
    EXPECT_EQ(Chart.FScale.PT, 2);
    Chart.TimeScaleChange("5,60");
    EXPECT_EQ(Chart.FScale.PT, 1);
    EXPECT_EQ(Chart.FSCType[1].PName, "1分");
    Chart.TimeScaleChange("1,90,1209600,0");
    EXPECT_EQ(Chart.FSCType[1].PName, "90秒");
    EXPECT_EQ(Chart.FSCType[2].PName, "2週");
    EXPECT_EQ(Chart.FSCType[3].PName, "0週");
    EXPECT_THROW(Chart.TimeScaleChange("1,1.5"), EConvertError);
    EXPECT_THROW(Chart.TimeScaleChange("x,60"), EConvertError);
}

TEST_F(ChartDataList, ToolbarFollowsTheAxisTheSubgroupSizeAndTheFormColour) {
    auto caption = [&](int tag) {
        for (TSpeedButton *b : Chart.FViewButtons)
            if (b->property("tag").toInt() == tag)
                return b->Caption();
        return std::string();
    };
    Fill(5, 10);
    Chart.ShowToolbarState();
    EXPECT_EQ(caption(KButtonXbarR), "Xbar-R");
    EXPECT_EQ(caption(KButtonR), "R");
    EXPECT_EQ(Chart.GroupBox1->Caption(), "Xbar管理図");
    EXPECT_EQ(Chart.GroupBox2->Caption(), "R管理図");
    EXPECT_EQ(Chart.GroupBox3->Caption(), "グラフ選択");
    for (auto [tag, group] : {std::pair{KButtonXbarS, Chart.GroupBox3}, {KButtonXbar, Chart.GroupBox1},
                              {KButtonS, Chart.GroupBox2}})
        for (TSpeedButton *b : Chart.FViewButtons) {
            if (b->property("tag").toInt() == tag) {
                EXPECT_EQ(b->parentWidget(), group) << tag;
            }
        }
    Chart.GraphNum(KButtonXbarS);
    EXPECT_EQ(Chart.GroupBox2->Caption(), "s管理図");
    Chart.GraphNum(KButtonXbar); // the X chart alone keeps the s chart behind it
    EXPECT_EQ(Chart.FVisibleGrap, KGrapS);
    EXPECT_EQ(Chart.Button7->Caption(), "時刻指定");
    Chart.FMaxRow = 1; // single values: X and the moving range
    Chart.FLotType = true;
    Chart.FLotCnt = 25;
    Chart.ShowToolbarState();
    EXPECT_EQ(caption(KButtonXbarR), "X-Rs");
    EXPECT_EQ(caption(KButtonXbar), "X");
    EXPECT_EQ(caption(KButtonR), "Rs");
    EXPECT_EQ(Chart.GroupBox1->Caption(), "X管理図");
    EXPECT_EQ(Chart.GroupBox2->Caption(), "Rs管理図");
    EXPECT_EQ(Chart.Button7->Caption(), "ロット指定");
    EXPECT_EQ(Chart.SpEdLotCount->Value(), 25);
    EXPECT_EQ(Chart.FLotCnt, 25);
    Chart.FFormColor = clYellow;
    Chart.ReSize();
    EXPECT_EQ(Chart.FormColor, clYellow);
    EXPECT_EQ(Chart.ButtonPanel->Color(), clYellow);
    for (TGroupBox *group : {Chart.GroupBox1, Chart.GroupBox2, Chart.GroupBox3})
        EXPECT_EQ(group->palette().color(QPalette::Window), QColor(255, 255, 0)) << group->title().toStdString();
}

TEST_F(ChartDataList, SpansAndPaging) {
    // The default spans: "next" stops at "10日", the entry after it has no time.
    Chart.FScale.PT = 7;
    Chart.ShowToolbarState();
    EXPECT_EQ(Chart.Button1->Caption(), "10日");
    EXPECT_EQ(Chart.Button2->Caption(), "12時間");
    Chart.Button1Click();
    EXPECT_EQ(Chart.FScale.PT, 8);
    EXPECT_EQ(Chart.FTimeWidth, 864000);
    EXPECT_TRUE(Chart.Button1->isHidden());
    Chart.Button1Click();
    EXPECT_EQ(Chart.FScale.PT, 8);
    Chart.FScale.PT = 1;
    Chart.Button2Click();
    EXPECT_EQ(Chart.FScale.PT, 1);

    // Paging forward never passes the present.
    Chart.FScale.PT = 3;
    Chart.FTimeWidth = 3600;
    const TDateTime before = Now();
    Chart.FMaxTime = before - 0.5 / 24;
    Chart.Button12Click(); // a sixth of a span
    EXPECT_NEAR(Chart.FMaxTime, before - 0.5 / 24 + 1.0 / 144, 1e-9);
    Chart.Button13Click();
    EXPECT_GE(Chart.FMaxTime, before);
    EXPECT_LE(Chart.FMaxTime, Now());
    EXPECT_EQ(Chart.NTS, FormatDateTimeLabel("yyyy/m/d hh:nn:00", Chart.FMaxTime));
    const TDateTime end = Chart.FMaxTime;
    Chart.Button10Click();
    EXPECT_NEAR(Chart.FMaxTime, end - 1.0 / 24, 1e-9);

    // The lot axis pages by lots: 30 rows, 10 lots, shift -5 shows rows 16..25.
    Chart.FLotType = true;
    TSpcRowTable rows(true, 1, 0);
    for (int i = 1; i <= 30; ++i) {
        TSpcRow &row = rows.Append(KMissingFill);
        rows.SetLot(row, "L" + std::to_string(i));
        row.Dat[0] = i;
    }
    Chart.VozoFeeder(rows);
    Chart.FLotCnt = 10;
    Chart.FXShift = 0;
    Chart.XRangeChange();
    ASSERT_EQ(Chart.FChartData.Count(), 10);
    EXPECT_EQ(Chart.FChartData.Items(0).mLot, "L21");
    Chart.Button10Click();
    Chart.Button12Click();
    Chart.Button12Click();
    Chart.Button11Click();
    Chart.Button11Click();
    Chart.Button11Click(); // -5 -1 -1 ... : -5 + 2 - 3 = -6
    Chart.Button12Click();
    EXPECT_EQ(Chart.FXShift, -5);
    EXPECT_EQ(Chart.FChartData.Items(0).mLot, "L16");
    EXPECT_EQ(Chart.FChartData.Items(9).mLot, "L25");
}

TEST_F(ChartDataList, ClicksPickPointsAndSetTheSamplingRange) {
    Fill(5, 10);
    // Each click redraws the page, which lays the rectangles out anew.
    auto click = [&](int x, int y) {
        Chart.FXRect = {100, 50, 600, 250};
        Chart.FRRect = {100, 320, 600, 500};
        Chart.DatePos(x, y);
    };
    for (int i = 0; i < 5; ++i) {
        Chart.FChartData.Items(i).xx = 150 + 100 * i;
        Chart.FChartData.Items(i).xy = 150;
        Chart.FChartData.Items(i).ry = 400;
    }
    // A point three pixels away is picked: the data list ends at it.
    click(353, 403);
    EXPECT_EQ(Chart.String1Grid1->ColCount(), 4);
    click(454, 150); // four pixels from the fourth point: not picked
    EXPECT_EQ(Chart.String1Grid1->ColCount(), 4);
    click(450, 146);
    EXPECT_EQ(Chart.String1Grid1->ColCount(), 4);
    click(354, 150);
    EXPECT_EQ(Chart.String1Grid1->ColCount(), 4);
    EXPECT_DOUBLE_EQ(Chart.FEventPos, 254.0 / 500);
    // The sampling range: start above the chart, end under it; a start right of the end is refused.
    click(350, 40);
    EXPECT_DOUBLE_EQ(Chart.FHistoStrPos, 0.5);
    click(200, 260);
    EXPECT_DOUBLE_EQ(Chart.FHistoFinPos, 1.0); // not right of the start
    click(500, 260);
    EXPECT_DOUBLE_EQ(Chart.FHistoFinPos, 0.8);
    click(550, 40);
    EXPECT_DOUBLE_EQ(Chart.FHistoStrPos, 0.5);

    // A drag on the histogram page ends as the value range of the band.
    Chart.FVisibleGrap = KGrapHisto;
    Chart.FHRect = {80, 60, 580, 400};
    Chart.FhSectionCount = 5;
    Chart.FBdPoint = {80, 180, 280, 380, 480, 580};
    for (int i = 0; i <= 5; ++i)
        Chart.FHGP.bv[static_cast<size_t>(i)] = 9 + 0.5 * i;
    Chart.FDragZoomStatus = 1;
    Chart.FDragZoomPT = {380, 100, 180, 300};
    click(180, 300);
    EXPECT_EQ(Chart.FDragZoomStatus, 2);
    EXPECT_DOUBLE_EQ(Chart.FDragZoomHMinVal, 9.5);
    EXPECT_DOUBLE_EQ(Chart.FDragZoomHMaxVal, 10.5);
    click(100, 100); // a plain click in the area
    EXPECT_EQ(Chart.FDragZoomStatus, 0);
}

TEST_F(ChartDataList, TheDragZoomBandInvertsItsColumnsOrRowsOfTheHistogram) {
    Chart.FVisibleGrap = KGrapHisto;
    Chart.FHRect = {80, 60, 580, 400};
    TBitmap screen(900, 600);
    auto paint = [&] {
        TCanvas &c = screen.Canvas();
        c.Brush.Color = clWhite;
        c.Brush.Style = bsSolid;
        c.FillRect({0, 0, 900, 600});
        Chart.PaintBox1->OnPaint(c);
        return screen.Image().copy();
    };
    const QImage plain = paint();
    Chart.FDragZoomStatus = 1;
    Chart.FDragZoomPT = {380, 100, 180, 300}; // dragged leftwards
    for (bool sideways : {false, true}) {
        SCOPED_TRACE(sideways);
        Chart.FHGP.bhstside = sideways;
        const QImage banded = paint();
        // Inside the band every pixel is the inverse of the page; outside it nothing changed.
        const QPoint in = sideways ? QPoint(90, 200) : QPoint(250, 390);
        const QPoint out = sideways ? QPoint(250, 350) : QPoint(150, 200);
        EXPECT_EQ(banded.pixel(in) & 0xFFFFFF, ~plain.pixel(in) & 0xFFFFFF);
        EXPECT_EQ(banded.pixel(out), plain.pixel(out));
    }
    // Once the drag ends the band is gone.
    Chart.FDragZoomStatus = 2;
    EXPECT_EQ(paint(), plain);
}

TEST_F(ChartDataList, ContextMenuFollowsTheClickAndActsOnThePointsUnderIt) {
    Fill(5, 10);
    Chart.FbDB = std::make_unique<TSpcRowTable>(false, 3, 0); // data loaded
    auto click = [&](int x, int y) {
        Chart.FXRect = {100, 50, 600, 250};
        Chart.FRRect = {100, 320, 600, 500};
        Chart.DatePos(x, y);
        Chart.mMouseX = x;
    };
    auto place = [&] {
        for (int i = 0; i < 5; ++i) {
            Chart.FChartData.Items(i).xx = 150 + 100 * i;
            Chart.FChartData.Items(i).xy = 150;
            Chart.FChartData.Items(i).ry = 400;
        }
    };
    place();
    struct {
        int x, y;
        bool events, inWeb;
        bool attached, eventEntry;
    } cases[] = {
        {352, 151, false, false, true, false},  // a point: its menu, no event entry without a log
        {352, 151, true, false, true, true},    // with the event log the entry shows too
        {300, 100, true, false, true, true},    // inside a chart with the log, no point
        {300, 100, false, false, false, false}, // no point and no log
        {300, 280, true, false, false, false},  // between the charts
        {50, 150, true, false, false, false},   // left of the charts
        {352, 151, true, true, false, true},    // never inside a web page
        {352, 245, true, false, false, true},   // the event strip opens its own dialog
    };
    for (const auto &c : cases) {
        Chart.mAlEvDB.DSN = c.events ? "KvEvents" : "";
        Chart.FbInWeb = c.inWeb;
        click(c.x, c.y);
        EXPECT_EQ(Chart.FPopupAttached, c.attached) << c.x << "," << c.y;
        EXPECT_EQ(Chart.PopupMenu1.Items[0].Visible, c.eventEntry) << c.x << "," << c.y;
    }
    Chart.FbInWeb = false;
    Chart.mAlEvDB.DSN.clear();
    click(352, 151);
    TDialogDriver::ChooseColor(0x0000FF);
    ASSERT_TRUE(Chart.PopupMenu1.Click(2));
    EXPECT_EQ(Chart.FChartData.Items(2).MarkColor, 0x0000FF);
    EXPECT_EQ(Chart.FChartData.Items(1).MarkColor, -1);
    place(); // the colour dialog let the chart repaint, which plotted the points anew
    ASSERT_TRUE(Chart.PopupMenu1.Click(1));
    EXPECT_FALSE(Chart.FChartData.Items(2).Visible);
    EXPECT_TRUE(Chart.FChartData.Items(3).Visible);
    ASSERT_EQ(Chart.PopupMenu1.Items.size(), 3u);
    EXPECT_EQ(Chart.PopupMenu1.Items[1].Caption, "管理点非表示");
    EXPECT_EQ(Chart.PopupMenu1.Items[2].Caption, "マーカ色変更");
}

TEST_F(ChartDataList, ChartPageWithItsDataList) {
    const TDateTime t0 = Chart.FMaxTime - 20 / 1440.0;
    for (int i = 0; i < 20; ++i) {
        int32_t r1 = 0, r2 = 0;
        Chart.AddData(t0 + i / 1440.0, std::to_string(10 + i % 4) + "," + std::to_string(11 - i % 3) + ",10.5",
                      r1, r2);
    }
    Chart.TitleName("データ一覧");
    Chart.SetDataList(true);
    Chart.show();
    QApplication::processEvents();
    EXPECT_EQ(Chart.String1Grid1->Cells(0, 1), "Xbar");
    EXPECT_EQ(Chart.String1Grid1->ColCount(), 21);
    // The page fills the paint box once the splitter has laid it out.
    const QImage page = RenderWidget(&Chart);
    EXPECT_EQ(Chart.FBitmap.Width(), Chart.PaintBox1->width());
    EXPECT_EQ(Chart.FBitmap.Height(), Chart.PaintBox1->height());
    EXPECT_FALSE(page.isNull());

    // A click on a data row's name renames that column; other cells and the histogram page do not.
    std::vector<TChartDialog> asked;
    Chart.SettingsDialog = [&](TChartDialog d) {
        asked.push_back(d);
        Chart.FDataNameDlgText = "温度";
        return true;
    };
    auto clickCell = [&](int col, int row) {
        const TRect r = Chart.String1Grid1->CellRect(col, row);
        Chart.DataNameSet(r.Left + 3, r.Top + 3);
    };
    clickCell(1, 3);
    clickCell(0, 2);
    EXPECT_TRUE(asked.empty());
    clickCell(0, 4);
    ASSERT_EQ(asked, std::vector<TChartDialog>{TChartDialog::DataName});
    EXPECT_EQ(Chart.String1Grid1->Cells(0, 4), "温度");
    EXPECT_EQ(Chart.FDataName[2], "温度");
    Chart.FVisibleGrap = KGrapHisto;
    clickCell(0, 3);
    EXPECT_EQ(asked.size(), 1u);
    if (const char *keep = std::getenv("KV_DIALOG_SNAPSHOTS"))
        RenderWidget(Chart.String1Grid1).save(QString::fromStdString(std::string(keep) + "/value-grid.png"));
    Chart.hide();
}

} // namespace

// "現時点" is a toggle that keeps the refresh timer running only while a refresh interval is set;
// with none it is a plain button that moves the window once.
TEST_F(ChartDataList, FollowThePresentOnlyWithARefreshInterval) {
    Chart.FScale.Interval = 0;
    Chart.SetRefTimer();
    EXPECT_FALSE(Chart.RefTimer.Enabled());
    EXPECT_EQ(Chart.SpeedButton9->GroupIndex(), 0);
    EXPECT_FALSE(Chart.SpeedButton9->Down());
    Chart.SpeedButton9Click();
    EXPECT_FALSE(Chart.RefTimer.Enabled());

    Chart.FScale.Interval = 1;
    Chart.SetRefTimer();
    EXPECT_TRUE(Chart.RefTimer.Enabled());
    EXPECT_EQ(Chart.RefTimer.Interval(), 1000);
    EXPECT_EQ(Chart.SpeedButton9->GroupIndex(), 999);
    EXPECT_TRUE(Chart.SpeedButton9->Down());
    Chart.RefTimerTimer();
    EXPECT_TRUE(Chart.RefTimer.Enabled()) << "a tick while pressed runs the timer again";
    Chart.SpeedButton9->SetDown(false);
    Chart.SpeedButton9Click();
    EXPECT_FALSE(Chart.RefTimer.Enabled());
    Chart.SpeedButton9->SetDown(true);
    Chart.SpeedButton9Click();
    EXPECT_TRUE(Chart.RefTimer.Enabled());
    // An interval taken away while the toggle is down: a press moves once and leaves the timer off.
    Chart.FScale.Interval = 0;
    Chart.SpeedButton9Click();
    EXPECT_FALSE(Chart.RefTimer.Enabled());
    Chart.SpeedButton9->SetDown(false);
    Chart.RefTimerTimer();
    EXPECT_FALSE(Chart.RefTimer.Enabled());
}
