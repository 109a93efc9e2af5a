// The multi chart's page: the layouts of the chart types, two items overlaid in one X chart
// with the shown item's limits only, and the data list of the shown item.
#include "EngineFixture.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/controlchart/paint/SpcChartAxis.h"
#include "spc/multichart/paint/MControlChartPaint.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>

namespace {

// Pixels of the colour inside the rectangle.
int Count(const TBitmap &page, const TRect &r, TColor colour) {
    const QImage image = page.ToImage();
    const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    int n = 0;
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, image.height()); ++y)
        for (int x = std::max(r.Left, 0); x < std::min(r.Right, image.width()); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF) ? 1 : 0;
    return n;
}

constexpr TColor KGreen = 0x008000;
constexpr TColor KOrange = 0x0080FF;

class Paint : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TApplication::Ensure(); }
    static void TearDownTestSuite() { TApplication::Release(); }
    void SetUp() override { ClearRecordedMessages(); }

    // Two CSV items over the last hour: "a" around 10.2 drawn in red, "b" around 10.6 in blue.
    void LoadTwoItems(TMControlChartPaint &chart, const std::string &shown,
                      const std::function<void(TPFormat &)> &extra = {}) {
        std::string a, b;
        for (int i = 0; i < 20; ++i) {
            const std::string t = "2031/01/05 10:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00,";
            a += t + std::to_string(10 + (i % 5) * 0.2) + "," + std::to_string(10.5 - (i % 3) * 0.3) + "\n";
            b += t + std::to_string(10.6 + (i % 4) * 0.1) + "," + std::to_string(10.2 + (i % 2) * 0.4) + "\n";
        }
        Temp.Write("a.csv", a);
        Temp.Write("b.csv", b);
        auto doc = [&](const std::string &name, const std::string &csv, TColor line) {
            return WriteItemDoc(Temp, name, [&](TPFormat &pf) {
                CsvItem(pf, Temp.File(csv), 2);
                pf.DateNames[1] = {"1h", 3600};
                pf.SetInt("XLineColor", line);
                pf.SetInt("XLineWidth", 1);
                pf.SetInt("XMarkSize", 2);
                pf.SetInt("XMarkColor", line);
                pf.SetInt("RLineColor", line);
                pf.SetInt("RLineWidth", 1);
                pf.SetInt("XSTColor", KGreen);
                pf.SetInt("XSTWidth", 1);
                pf.SetInt("XCLColor", KOrange);
                pf.SetInt("XCLWidth", 1);
                pf.SetBool("XUCL", true);
                pf.SetBool("XLCL", true);
                pf.SetBool("XCL", true);
                pf.SetBool("AutoScale", true);
                pf.SetBool("bAtScaleOutData", true);
                pf.SetBool("bAtScaleUCLLCL", true);
                pf.SetInt("BackColor", clWhite);
                pf.SetInt("FormColor", 0xC0C0C0);
                pf.SetText("Titol", "Line overview");
                if (extra)
                    extra(pf);
            });
        };
        const std::string list = WriteChartList(Temp, "list.xml", {{doc("a.xml", "a.csv", clRed), "a"},
                                                                   {doc("b.xml", "b.csv", clBlue), "b"}});
        chart.Init();
        chart.LoadPFile(list);
        if (shown != chart.ComboText()) {
            chart.FComboIndex = 1;
            chart.ComboBox1Change();
        }
        ASSERT_EQ(chart.ComboText(), shown);
    }

    TTempFolder Temp;
};

} // namespace

TEST_F(Paint, TwoItemsShareTheChartsAndTheShownItemGivesTheLines) {
    for (const std::string shown : {"a", "b"}) {
        SCOPED_TRACE(shown);
        TMControlChartPaint chart;
        LoadTwoItems(chart, shown);
        chart.SPCsize();
        EXPECT_TRUE(RecordedMessages().empty());
        const TRect x = chart.FXRect;
        ASSERT_GT(x.Width(), 100);
        // Both series are drawn in the X chart and in the second chart, each in its own colour.
        EXPECT_GT(Count(chart.FBitmap, x, clRed), 20);
        EXPECT_GT(Count(chart.FBitmap, x, clBlue), 20);
        EXPECT_GT(Count(chart.FBitmap, chart.FURect, clRed), 10);
        EXPECT_GT(Count(chart.FBitmap, chart.FURect, clBlue), 10);
        // The limits are those of the shown item: its upper limit row carries the limit pen.
        const int k = shown == "a" ? 0 : 1;
        const PParamRec &p = *chart.FParams.Items(k);
        const int y = ValueToPixel(x, p.CalcXUCL, chart.FXGrapCenter, chart.FXGrapValHight);
        ASSERT_GT(y, x.Top);
        ASSERT_LT(y, x.Bottom);
        EXPECT_GT(Count(chart.FBitmap, {x.Left, y, x.Right, y + 1}, KGreen), x.Width() / 4);
        const int yc = ValueToPixel(x, p.CalcXCL, chart.FXGrapCenter, chart.FXGrapValHight);
        EXPECT_GT(Count(chart.FBitmap, {x.Left, yc, x.Right, yc + 1}, KOrange), x.Width() / 2);
        // The other item's centre sits at another height, and only the shown one's line is drawn.
        const PParamRec &o = *chart.FParams.Items(1 - k);
        const int yo = ValueToPixel(x, o.CalcXCL, chart.FXGrapCenter, chart.FXGrapValHight);
        if (yo > x.Top && yo < x.Bottom) {
            EXPECT_LT(Count(chart.FBitmap, {x.Left, yo, x.Right, yo + 1}, KOrange), x.Width() / 4);
        }
        chart.FBitmap.SaveToFile(Temp.File("page.png"));
    }
}

// The shown item's free line is drawn with the width its document sets.
TEST_F(Paint, FreeLinesOfTheShownItemTakeTheirWidth) {
    for (int width : {1, 4}) {
        TMControlChartPaint chart;
        LoadTwoItems(chart, "a", [&](TPFormat &pf) {
            pf.SetBool("XML", true);
            pf.SetFloat("XMLVal", 10.4);
            pf.SetInt("XMLColor", clFuchsia);
            pf.SetInt("XMLStyle", psSolid);
            pf.SetInt("XMLWidth", width);
        });
        chart.SPCsize();
        const TRect x = chart.FXRect;
        const int y = ValueToPixel(x, 10.4, chart.FXGrapCenter, chart.FXGrapValHight);
        ASSERT_GT(y, x.Top + 6);
        ASSERT_LT(y, x.Bottom - 6);
        int rows = 0;
        for (int dy = -5; dy <= 5; ++dy)
            rows += Count(chart.FBitmap, {x.Left, y + dy, x.Right, y + dy + 1}, clFuchsia) > x.Width() / 4 ? 1 : 0;
        EXPECT_GE(rows, width) << width;
        EXPECT_LE(rows, width + 1) << width;
    }
}

TEST_F(Paint, LayoutsOfTheChartTypes) {
    TMControlChartPaint chart;
    LoadTwoItems(chart, "a");
    struct TCase {
        int Type;
        bool SecondIsFirst;
    } cases[] = {{KTypeXbarR, false}, {KTypeXbarS, false}, {KTypeXbar, false}, {KTypeR, true}, {KTypeS, true}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Type);
        chart.FButtonNo = c.Type;
        chart.SPCsize();
        if (c.SecondIsFirst) {
            EXPECT_EQ(chart.FURect.Top, chart.FXRect.Top);
            EXPECT_EQ(chart.FURect.Bottom, chart.FXRect.Bottom);
        } else if (c.Type != KTypeXbar) {
            EXPECT_GT(chart.FURect.Top, chart.FXRect.Bottom);
        }
        EXPECT_EQ(chart.FXRect.Left, 60);
        EXPECT_EQ(chart.FXRect.Right, chart.FPaintWidth - 150 + 60);
    }
    chart.FButtonNo = KTypeXbarR;
    chart.FPaintWidth = 150;
    chart.SPCsize();
    EXPECT_EQ(chart.FXRect.Right, 70);
    chart.FPaintWidth = 151;
    chart.SPCsize();
    EXPECT_EQ(chart.FXRect.Right, 61) << "W - 150 from 151 on";
}

TEST_F(Paint, DataListShowsTheNewestThousandNewestFirst) {
    TMControlChartPaint chart;
    chart.Init();
    chart.FComboItems = chart.FParamNameList = {"only"};
    chart.FComboIndex = 0;
    PParamRec &p = *chart.FParams.Add();
    p.MaxRow = 1;
    p.DrowGrap = KGrapR;
    p.accCnt = 1;
    p.DataNames[1] = "Weight";
    chart.FLotType = true;
    TDataManager &list = chart.FChartDataArray.Add();
    for (int i = 0; i < 1500; ++i) {
        TDataRec &r = list.AddRec();
        r = TDataRec();
        r.Visible = true;
        r.mLot = "L" + std::to_string(i);
        r.xave = r.rDat[1] = i + 0.5;
        r.accDat[1] = "note";
    }
    chart.FileLoad(0);
    ASSERT_EQ(chart.FDataList.size(), 1001u);
    EXPECT_EQ(chart.FDataListRows, 5);
    const std::vector<std::string> head = chart.FDataList[0];
    EXPECT_EQ(head, (std::vector<std::string>{"Name", "X", "Rs", "Weight", "Inf1"}));
    EXPECT_EQ(chart.FDataList[1][0], "L1499");
    EXPECT_EQ(chart.FDataList[1][1], "1499.50");
    EXPECT_EQ(chart.FDataList[1][4], "note");
    EXPECT_EQ(chart.FDataList[1000][0], "L500");
}

// In time mode a record outside the window FMaxTime - FTimeWidth .. FMaxTime keeps its column
// empty; both ends of the window are inside.
TEST_F(Paint, DataListLeavesRecordsOutsideTheTimeWindowEmpty) {
    TMControlChartPaint chart;
    chart.Init();
    chart.FComboItems = chart.FParamNameList = {"only"};
    chart.FComboIndex = 0;
    PParamRec &p = *chart.FParams.Add();
    p.MaxRow = 1;
    chart.FLotType = false;
    chart.FMaxTime = 50000.5;
    chart.FTimeWidth = 3600;
    TDataManager &list = chart.FChartDataArray.Add();
    const double second = 1.0 / 86400;
    const double times[] = {50000.5 - 3601 / 86400.0, 50000.5 - 3600 / 86400.0, 50000.5, 50000.5 + second};
    for (double t : times) {
        TDataRec &r = list.AddRec();
        r = TDataRec();
        r.Visible = true;
        r.pTime = t;
        r.xave = r.rDat[1] = 2;
    }
    chart.FileLoad(0);
    ASSERT_EQ(chart.FDataList.size(), 5u);
    EXPECT_EQ(chart.FDataList[0][0], "Time");
    // Newest first: one second past the window, its end, its start, one second before it.
    const bool filled[] = {false, true, true, false};
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(!chart.FDataList[col][1].empty(), filled[col - 1]) << col;
    EXPECT_EQ(chart.FDataList[2][0], "11/21 12:00:00");
}

// A per-record centre line whose row cannot be computed is traced into ZEVE.LOG of the user's own
// folder (only when that file is there) and keeps the previous step's row; painting goes on.
TEST_F(Paint, UnplaceableCentreStepIsTracedAndPaintingGoesOn) {
    TTempFolder state;
    setenv("KORVANE_USER_APPDATA", state.Path().c_str(), 1);
    TMControlChartPaint chart;
    LoadTwoItems(chart, "a");
    PParamRec &p = *chart.FParams.Items(0);
    p.RecLines = true;
    p.RVStyle.bCL = true;
    TDataManager &list = chart.FChartDataArray.Items(0);
    ASSERT_GT(list.Count(), 5);
    for (int j = 0; j < list.Count(); ++j)
        list.Items(j).xcl = p.CalcXCL;
    list.Items(3).xcl = 1e300;
    list.Items(3).rcl = list.Items(3).scl = 1e300;

    chart.SPCsize();
    EXPECT_FALSE(std::filesystem::exists(state.File("ZEVE.LOG")));
    state.Write("ZEVE.LOG", "kept\r\n");
    chart.SPCsize();
    // One line for the X chart's step; the second chart's steps say nothing.
    EXPECT_EQ(state.Read("ZEVE.LOG"),
              "kept\r\n1e+300/" + FloatToText(chart.FXGrapCenter) + "/" + FloatToText(chart.FXGrapValHight) + "\r\n");
    const TRect x = chart.FXRect;
    const int yc = ValueToPixel(x, p.CalcXCL, chart.FXGrapCenter, chart.FXGrapValHight);
    // The steps run under the records, the unplaceable one at its neighbour's row.
    EXPECT_GT(Count(chart.FBitmap, {x.Left, yc, x.Right, yc + 1}, KOrange), x.Width() / 4);
    EXPECT_EQ(Count(chart.FBitmap, {x.Left, x.Top, x.Right, yc - 2}, KOrange), 0);
    EXPECT_TRUE(RecordedMessages().empty());
    unsetenv("KORVANE_USER_APPDATA");
}

// With per-record lines the second chart's centre steps follow the records' own centre lines only
// while that chart's lines are automatic; fixed lines keep the fixed centre under every record.
TEST_F(Paint, SecondChartCentreStepsFollowTheRecordsOnlyWithAutomaticLines) {
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        TMControlChartPaint chart;
        LoadTwoItems(chart, "a");
        PParamRec &p = *chart.FParams.Items(0);
        ASSERT_EQ(p.DrowGrap, KGrapR);
        p.RecLines = true;
        p.RVStyle.bCL = true;
        p.RVStyle.At = automatic;
        p.RVStyle.vCL = p.CalcRCL;
        p.RVStyle.vUCL = p.CalcRUCL;
        p.RVStyle.vLCL = p.CalcRLCL;
        p.RCLPen.cl = KOrange;
        p.RCLPen.wi = 1;
        const double own = p.CalcRCL + 0.4 * (p.CalcRUCL - p.CalcRCL);
        TDataManager &list = chart.FChartDataArray.Items(0);
        ASSERT_GT(list.Count(), 5);
        for (int j = 0; j < list.Count(); ++j)
            list.Items(j).rcl = own;

        chart.SPCsize();
        const TRect u = chart.FURect;
        const int yFixed = ValueToPixel(u, p.CalcRCL, chart.FRGrapCenter, chart.FRGrapValHight);
        const int yOwn = ValueToPixel(u, own, chart.FRGrapCenter, chart.FRGrapValHight);
        ASSERT_GT(yFixed, u.Top);
        ASSERT_LT(yFixed, u.Bottom);
        ASSERT_GT(yOwn, u.Top);
        ASSERT_GT(std::abs(yFixed - yOwn), 3);
        const int onOwn = Count(chart.FBitmap, {u.Left, yOwn, u.Right, yOwn + 1}, KOrange);
        const int onFixed = Count(chart.FBitmap, {u.Left, yFixed, u.Right, yFixed + 1}, KOrange);
        // The steps run under the records, a quarter of the width and more.
        const int on = automatic ? onOwn : onFixed, off = automatic ? onFixed : onOwn;
        EXPECT_GT(on, u.Width() / 4) << onOwn << " " << onFixed;
        EXPECT_LT(off, on / 8) << onOwn << " " << onFixed;
    }
}

// The sigma header's decimals: Spcnt when Sp is on, else 3, whatever Cp and Cpcnt say.
TEST_F(Paint, TheSigmaHeaderTakesItsDecimalsFromSp) {
    const struct {
        bool Sp;
        int Spcnt;
        bool Cp;
        int Cpcnt;
        int Decimals;
    } cases[] = {{false, 1, true, 4, 3}, {true, 1, true, 4, 1}, {true, 0, false, 2, 0}, {true, 5, false, 0, 5}};
    for (const auto &t : cases) {
        SCOPED_TRACE(std::to_string(t.Sp) + " " + std::to_string(t.Spcnt));
        TMControlChartPaint chart;
        LoadTwoItems(chart, "a", [&](TPFormat &pf) {
            pf.SetBool("Sp", t.Sp);
            pf.SetInt("Spcnt", t.Spcnt);
            pf.SetBool("Cp", t.Cp);
            pf.SetInt("Cpcnt", t.Cpcnt);
        });
        const auto texts = TMControlChartPaint::SigmaHeader(*chart.FParams.Items(0), chart.FChartDataArray.Items(0));
        ASSERT_TRUE(texts);
        for (const std::string &text : {texts->first, texts->second}) {
            const size_t dot = text.rfind('.');
            const size_t colon = text.rfind(" : ");
            ASSERT_NE(colon, std::string::npos) << text;
            if (t.Decimals == 0)
                EXPECT_TRUE(dot == std::string::npos || dot < colon) << text;
            else
                EXPECT_EQ(text.size() - dot - 1, static_cast<size_t>(t.Decimals)) << text;
        }
    }
}

// A fixed count of time-grid steps divides the window into equal real steps, not whole seconds.
TEST_F(Paint, AFixedGridCountGivesARealStep) {
    TMControlChartPaint chart;
    LoadTwoItems(chart, "a", [](TPFormat &pf) { pf.SetInt("XLineCount", 7); });
    chart.SPCsize();
    EXPECT_DOUBLE_EQ(chart.FXWidth, chart.FTimeWidth / 7.0);
    EXPECT_NE(chart.FXWidth, std::trunc(chart.FXWidth));
}

namespace {

int Reddish(const TBitmap &page, const TRect &r) {
    const QImage image = page.ToImage();
    int n = 0;
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, image.height()); ++y)
        for (int x = std::max(r.Left, 0); x < std::min(r.Right, image.width()); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 150 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
        }
    return n;
}

} // namespace

// On a time axis the sampling range's markers say their times: the start's right of its
// triangle above the chart, the end's left of its triangle below it.
TEST_F(Paint, TheSamplingRangeMarkersOfATimeAxisSayTheirTimes) {
    TMControlChartPaint chart;
    LoadTwoItems(chart, "a");
    chart.FHistoStrPos = 0.25;
    chart.FHistoFinPos = 0.75;
    chart.SPCsize();
    const TRect x = chart.FXRect;
    const int start = x.Left + x.Width() / 4, end = x.Left + x.Width() * 3 / 4;
    if (const std::string folder = PictureFolder("multichart"); !folder.empty())
        chart.FBitmap.SaveToFile(folder + "/sampling-range-markers.png");
    EXPECT_GT(Reddish(chart.FBitmap, {start + 10, x.Top - 16, start + 90, x.Top - 1}), 15) << "the start's time";
    EXPECT_GT(Reddish(chart.FBitmap, {end - 90, x.Bottom + 1, end - 12, x.Bottom + 16}), 15) << "the end's time";
    EXPECT_GT(Reddish(chart.FBitmap, {end - 8, x.Bottom, end + 8, x.Bottom + 12}), 5) << "the end's triangle";
    // The end's text ends where its triangle stands: nothing of the marker lies right of it.
    EXPECT_EQ(Reddish(chart.FBitmap, {end + 8, x.Bottom, end + 60, x.Bottom + 16}), 0) << "right of the end";

    // An end after the window's end stays inside it, its text ending at the chart's right edge.
    chart.FHistoFinPos = 1.2;
    chart.SPCsize();
    EXPECT_GT(Reddish(chart.FBitmap, {x.Right - 130, x.Bottom + 1, x.Right - 60, x.Bottom + 16}), 15);
}

// The min-max bars go only where a record was drawn: a hidden record has no place in this paint.
TEST_F(Paint, MinMaxBarsLeaveHiddenRecordsOut) {
    TMControlChartPaint chart;
    LoadTwoItems(chart, "a", [](TPFormat &pf) {
        pf.SetBool("UseMinMaxLine", true);
        pf.SetBool("LineDeficit", true);
    });
    chart.SPCsize();
    TDataManager &list = chart.FChartDataArray.Items(0);
    TDataRec &r = list.Items(10);
    const int column = r.xx;
    const TRect x = chart.FXRect;
    ASSERT_GT(column, x.Left);
    EXPECT_GT(Count(chart.FBitmap, {column - 1, x.Top, column + 2, x.Bottom}, clRed), 0);
    // Hidden, with a range over the whole chart: a bar would stand as a red column.
    r.Visible = false;
    r.xmax = chart.FXGrapCenter + 10 * chart.FXGrapValHight;
    r.xmin = chart.FXGrapCenter - 10 * chart.FXGrapValHight;
    chart.SPCsize();
    EXPECT_LT(Count(chart.FBitmap, {column - 1, x.Top, column + 2, x.Bottom}, clRed), x.Height() / 3);
}
