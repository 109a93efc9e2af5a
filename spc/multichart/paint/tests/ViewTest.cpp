// The multi chart's view on a known chart: paging and time widths, the point readout, clicks
// on the page (sampling range, popup, event marks), the histogram page's statistics against
// numpy over the same samples, the side histogram, zoom and the spreadsheet export.
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/controlchart/paint/SpcLabelFormat.h"
#include "spc/multichart/paint/MControlChartPaint.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// A chart of one or more items without data sources: records are filled by the test.
class TTestChart : public TMControlChartPaint {
public:
    bool EventDialog(TEventDataRec &data, bool &btime, int mode) override {
        Dialogs.push_back(data);
        Modes.push_back(mode);
        if (!Answer)
            return false;
        data.cmt = "edited";
        btime = true;
        return true;
    }
    void ReSize() override {
        ++Repaints;
        if (Relayout)
            TMControlChartPaint::ReSize();
    }
    bool TimeSetDialog(TDateTime &dt, bool &end) override {
        dt = DialogTime;
        end = DialogEnd;
        return true;
    }
    std::vector<TEventDataRec> Dialogs;
    std::vector<int> Modes;
    bool Answer = false;
    int Repaints = 0;
    bool Relayout = true; // false keeps the test's rectangles
    TDateTime DialogTime = 0;
    bool DialogEnd = true;
};

PParamRec &AddItem(TMControlChartPaint &chart, const std::string &name) {
    PParamRec &p = *chart.FParams.Add();
    chart.FComboItems.push_back(name);
    chart.FParamNameList.push_back(name);
    chart.FChartDataArray.Add();
    p.MaxRow = 2;
    p.DrowGrap = KGrapS;
    p.XGrapDrow = p.RSGrapDrow = true;
    p.XVStyle.bCL = p.XVStyle.bUCL = p.XVStyle.bLCL = true;
    p.SVStyle.bCL = p.SVStyle.bUCL = p.SVStyle.bLCL = true;
    p.TimeWidth = 1;
    p.TimeWidths[1] = {"1h", 3600};
    p.TimeWidths[2] = {"2h", 7200};
    p.TimeWidths[3] = {"4h", 14400};
    return p;
}

TDataRec &AddRecord(TDataManager &list, TDateTime t, std::vector<double> values) {
    TDataRec &r = list.AddRec();
    r = TDataRec();
    r.Visible = true;
    r.pTime = t;
    r.nCount = static_cast<int>(values.size());
    double sum = 0;
    for (size_t j = 0; j < values.size(); ++j) {
        r.rDat[static_cast<int>(j) + 1] = values[j];
        sum += values[j];
    }
    r.xave = values.empty() ? 0 : sum / values.size();
    return r;
}

class View : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TApplication::Ensure(); }
    static void TearDownTestSuite() { TApplication::Release(); }
    void SetUp() override {
        ClearRecordedMessages();
        Chart.Init();
    }
    TTestChart Chart;
    TTempFolder Temp;
};

} // namespace

TEST_F(View, PagingMovesTheWindowBySpansOrLots) {
    AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    const TDateTime day = 1.0 / 24;
    struct TCase {
        const char *Name;
        void (TMControlChartCalc::*Click)();
        double Hours; // expected move of the window's end
        int Lots;     // expected move of the lot shift
    } cases[] = {{"<<", &TMControlChartCalc::Button10Click, -1, -2},
                 {"<", &TMControlChartCalc::Button11Click, -1.0 / 6, -1},
                 {">", &TMControlChartCalc::Button12Click, 1.0 / 6, 1},
                 {">>", &TMControlChartCalc::Button13Click, 1, 2}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Chart.FLotType = false;
        const TDateTime start = Now() - 2;
        Chart.FMaxTime = start;
        Chart.FTimeWidth = 3600;
        (Chart.*c.Click)();
        EXPECT_NEAR((Chart.FMaxTime - start) / day, c.Hours, 1e-6);
        Chart.FLotType = true;
        Chart.FLotCnt = 5;
        Chart.FXShift = 0;
        (Chart.*c.Click)();
        EXPECT_EQ(Chart.FXShift, c.Lots);
    }
    // Forward never passes now.
    Chart.FLotType = false;
    for (auto click : {&TMControlChartCalc::Button12Click, &TMControlChartCalc::Button13Click}) {
        Chart.FMaxTime = Now() - 60 / 86400.0;
        Chart.FTimeWidth = 3600;
        const TDateTime before = Now();
        (Chart.*click)();
        EXPECT_GE(Chart.FMaxTime, before);
        EXPECT_LE(Chart.FMaxTime, Now());
    }
    // The time dialog: the end, or the start of the window.
    Chart.DialogTime = 50000.5;
    Chart.DialogEnd = false;
    Chart.FTimeWidth = 3600;
    Chart.Button7Click();
    EXPECT_NEAR(Chart.FMaxTime, 50000.5 + 1.0 / 24, 1e-9);
    Chart.DialogEnd = true;
    Chart.DateTimeDlg();
    EXPECT_DOUBLE_EQ(Chart.FMaxTime, 50000.5);
}

TEST_F(View, TimeWidthsStepUpAndDownItemByItem) {
    PParamRec &a = AddItem(Chart, "a");
    PParamRec &b = AddItem(Chart, "b");
    Chart.FComboIndex = 0;
    a.TimeWidth = 3;
    b.TimeWidth = 1;
    Chart.Button3Click();
    EXPECT_EQ(a.TimeWidth, 2);
    EXPECT_EQ(b.TimeWidth, 1); // the handler stops at the second item
    EXPECT_TRUE(Chart.FButton2.Visible);
    EXPECT_EQ(Chart.FButton2.Caption, "4h");
    Chart.Button2Click();
    EXPECT_EQ(a.TimeWidth, 3);
    EXPECT_EQ(b.TimeWidth, 2);
    EXPECT_EQ(Chart.FButton3.Caption, "1h");
    // At the widest level with entries, nothing moves.
    a.TimeWidth = 3;
    Chart.Button2Click();
    EXPECT_EQ(a.TimeWidth, 3);
    EXPECT_EQ(b.TimeWidth, 2);
    // The lot count: the layout's own change reloads nothing.
    Chart.SpinEdit1Change(7, true);
    EXPECT_EQ(Chart.FLotCnt, 7);
    Chart.SpinEdit1Change(0, false);
    EXPECT_EQ(Chart.FLotCnt, 7);
}

// The layout names the neighbouring periods of the shown item's table; the last entry, an entry
// without a period and a lot axis hide a button.
TEST_F(View, PeriodButtonsFollowTheShownItemsTable) {
    PParamRec &a = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    Chart.FPaintWidth = 900, Chart.FPaintHeight = 700;
    a.TimeWidth = 3;
    Chart.SPCsize();
    EXPECT_FALSE(Chart.FButton2.Visible) << "entry 4 has no period";
    EXPECT_TRUE(Chart.FButton3.Visible);
    EXPECT_EQ(Chart.FButton3.Caption, "2h");
    a.TimeWidth = 2;
    Chart.SPCsize();
    EXPECT_TRUE(Chart.FButton2.Visible);
    EXPECT_EQ(Chart.FButton2.Caption, "4h");
    EXPECT_EQ(Chart.FButton3.Caption, "1h");
    a.TimeWidths[1].STime = 0;
    Chart.SPCsize();
    EXPECT_FALSE(Chart.FButton3.Visible) << "an entry below one second";
    for (int i = 1; i <= KItemTimeWidths; ++i)
        a.TimeWidths[static_cast<size_t>(i)] = {std::to_string(i) + "h", 3600 * i};
    a.TimeWidth = KItemTimeWidths;
    Chart.SPCsize();
    EXPECT_FALSE(Chart.FButton2.Visible) << "the last level";
    EXPECT_TRUE(Chart.FButton3.Visible);
    a.TimeWidth = 5; // both neighbours have periods
    a.LotType = true;
    Chart.SPCsize();
    EXPECT_FALSE(Chart.FButton2.Visible);
    EXPECT_FALSE(Chart.FButton3.Visible);
}

TEST_F(View, AComboEntryWhoseNameRepeatsShowsTheFirstItemOfThatName) {
    AddItem(Chart, "a").AutoScale = true;
    AddItem(Chart, "a").AutoScale = false;
    AddItem(Chart, "b").AutoScale = false;
    const struct {
        int Entry;
        bool AutoScale;
    } cases[] = {{1, true}, {0, true}, {2, false}};
    for (const auto &c : cases) {
        Chart.FComboIndex = c.Entry;
        Chart.ComboBox1Change();
        EXPECT_EQ(Chart.FAutoScaleDown, c.AutoScale) << c.Entry;
    }
}

TEST_F(View, ReadoutOfTheMarkerUnderThePointer) {
    PParamRec &p = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    p.XVStyle.KikakuArrayVisible[2] = true;
    p.XVStyle.KikakuArrayName[2] = "SU";
    p.Rules[1] = {1, "1", "$0000FF", "Run of seven", "Rule 1"};
    p.Rules[2] = {2, "1", "$0000FF", "Trend", ""};
    TDataManager &list = Chart.FChartDataArray.Items(0);
    TDataRec &r = AddRecord(list, 50000.25, {2.0, 3.0});
    r.xave = 2.5, r.xucl = 4, r.xcl = 2, r.xlcl = 0, r.xkikaku[2] = 3.5;
    r.save = 0.7, r.sucl = 1.5, r.scl = 0.5, r.slcl = 0;
    r.xx = 100, r.xy = 50, r.ry = 200;
    Chart.FPaintWidth = 600;
    struct TCase {
        int X, Y;
        bool Visible;
        std::vector<std::string> Text;
    } cases[] = {
        {103, 50, true, {"2036/11/21 06:00:00", "AVE=2.50", "UCL=4.00", "CL=2.00", "LCL=0.00", "SU=3.50"}},
        {104, 50, false, {}},
        {100, 47, true, {"2036/11/21 06:00:00", "AVE=2.50", "UCL=4.00", "CL=2.00", "LCL=0.00", "SU=3.50"}},
        {100, 46, false, {}},
        {100, 202, true, {"2036/11/21 06:00:00", "AVE=0.7000", "UCL=1.5000", "CL=0.5000", "LCL=0.0000"}},
        {100, 204, false, {}},
        {100, 120, false, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        Chart.PaintBox1MouseMove(false, c.X, c.Y);
        EXPECT_EQ(Chart.FBalloon.Visible, c.Visible);
        if (c.Visible) {
            EXPECT_EQ(Chart.FBalloon.Text, c.Text);
        }
    }
    // Rule titles: the sub-comment and the comment, or the comment alone in the error look.
    r.Xrule = 1;
    Chart.PaintBox1MouseMove(false, 100, 50);
    EXPECT_EQ(Chart.FBalloon.Title, "Rule 1\r\nRun of seven");
    EXPECT_FALSE(Chart.FBalloon.Error);
    r.Xrule = 2;
    Chart.PaintBox1MouseMove(false, 100, 50);
    EXPECT_EQ(Chart.FBalloon.Title, "Trend");
    EXPECT_TRUE(Chart.FBalloon.Error);
    r.Srule = 1;
    Chart.PaintBox1MouseMove(false, 100, 200);
    EXPECT_TRUE(Chart.FBalloon.Error);
    // Very small values with free decimals use the short form, on every line.
    r.Xrule = 0;
    r.xave = 2.5e-5, r.xucl = 3e-5, r.xcl = 2e-5, r.xlcl = 1e-5, r.xkikaku[2] = 4e-5;
    Chart.PaintBox1MouseMove(false, 100, 50);
    EXPECT_EQ(Chart.FBalloon.Text, (std::vector<std::string>{"2036/11/21 06:00:00", "AVE=2.5e-05", "UCL=3e-05",
                                                             "CL=2e-05", "LCL=1e-05", "SU=4e-05"}));
    // Lot axis: the lot name first; the balloon opens towards the middle.
    Chart.FLotType = true;
    r.mLot = "L-17";
    Chart.PaintBox1MouseMove(false, 100, 50);
    EXPECT_EQ(Chart.FBalloon.Text.front(), "Name=L-17");
    EXPECT_FALSE(Chart.FBalloon.Left);
    r.xx = 500;
    Chart.PaintBox1MouseMove(false, 500, 50);
    EXPECT_TRUE(Chart.FBalloon.Left);
}

TEST_F(View, ClicksAroundTheXChart) {
    PParamRec &p = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    Chart.FXglaf = true;
    Chart.Relayout = false;
    Chart.FXRect = {100, 100, 300, 200};
    Chart.FURect = {100, 260, 300, 360};
    Chart.FHistoStrPos = 0;
    Chart.FHistoFinPos = 0.2;
    struct TCase {
        int X, Y;
        double Start, End;
    } cases[] = {
        {160, 85, 0, 0.2},   // 30 % above while the end is at 20 %: no change
        {120, 85, 0.1, 0.2}, // 10 %: the start moves
        {90, 90, 0, 0.2},    // left of the chart: clamped to 0
        {250, 215, 0, 0.75}, // below: the end
        {250, 195, 0, 0.2},  // the event strip never moves a bound
        {250, 230, 0, 0.2},  // too far below
        {330, 85, 0, 0.2},   // beyond the 20-pixel margin
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        Chart.FHistoStrPos = 0;
        Chart.FHistoFinPos = 0.2;
        Chart.DatePos(c.X, c.Y);
        EXPECT_DOUBLE_EQ(Chart.FHistoStrPos, c.Start);
        EXPECT_DOUBLE_EQ(Chart.FHistoFinPos, c.End);
    }
    // With a sample limit the range is not the user's.
    p.HistoSampling.bCheck = true;
    Chart.DatePos(120, 85);
    EXPECT_DOUBLE_EQ(Chart.FHistoStrPos, 0);
    p.HistoSampling.bCheck = false;

    // The popup menu: only with an event table, only over the charts.
    Chart.DatePos(150, 150);
    EXPECT_FALSE(Chart.FPopupAttached);
    p.eDSN = "events", p.eTable = "KP_Event_Log";
    Chart.DatePos(150, 300);
    EXPECT_TRUE(Chart.FPopupAttached);
    EXPECT_DOUBLE_EQ(Chart.FEventPos, 0.25);
    Chart.DatePos(50, 150);
    EXPECT_FALSE(Chart.FPopupAttached);
    Chart.FbInWeb = true;
    Chart.DatePos(150, 150);
    EXPECT_FALSE(Chart.FPopupAttached);
    Chart.FbInWeb = false;

    // Event marks: 3 pixels from a mark edits it, 4 does not; only the first match.
    Chart.FEventData.Clear();
    Chart.FEventData.AddRec();
    Chart.FEventData.AddRec();
    Chart.FEventData.Items(0)->ex = 200, Chart.FEventData.Items(0)->eStr = "first", Chart.FEventData.Items(0)->id = 5;
    Chart.FEventData.Items(1)->ex = 202, Chart.FEventData.Items(1)->eStr = "second";
    Chart.FeCmtList = {"c0"};
    Chart.FsubCmtList = {"s0"};
    Chart.FEventData.Items(0)->eCmt = Chart.FEventData.Items(0)->subCmt = 0;
    Chart.DatePos(204, 195);
    ASSERT_EQ(Chart.Dialogs.size(), 1u);
    EXPECT_EQ(Chart.Dialogs[0].eStr, "second");
    Chart.DatePos(196, 195);
    ASSERT_EQ(Chart.Dialogs.size(), 1u);
    Chart.DatePos(197, 195);
    ASSERT_EQ(Chart.Dialogs.size(), 2u);
    EXPECT_EQ(Chart.Dialogs[1].eStr, "first");
    EXPECT_EQ(Chart.Dialogs[1].cmt, "c0");
    EXPECT_EQ(Chart.Dialogs[1].idx, 5);
    EXPECT_EQ(Chart.Modes[1], 1);
    EXPECT_FALSE(Chart.FPopupAttached);
    // The event strip is the bottom 12 pixels of the X chart, both edges included.
    Chart.DatePos(200, 188);
    Chart.DatePos(200, 200);
    ASSERT_EQ(Chart.Dialogs.size(), 4u);
    Chart.DatePos(200, 187);
    Chart.DatePos(200, 201);
    EXPECT_EQ(Chart.Dialogs.size(), 4u);
}

TEST_F(View, NewEventOnTheLotAxisTakesTheLotAtTheClick) {
    PParamRec &p = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    p.LotType = true;
    p.eDSN = "events", p.eTable = "KP_Event_Log", p.ecmtTable = "KP_Event_Cmt";
    Chart.FXRect = {100, 100, 300, 200};
    TDataManager &list = Chart.FChartDataArray.Items(0);
    for (int i = 0; i < 5; ++i) {
        TDataRec &r = AddRecord(list, 50000 + i, {1.0});
        r.mLot = "L" + std::to_string(i);
        r.xx = 120 + 40 * i;
    }
    struct TCase {
        double Pos;
        const char *Lot;
    } cases[] = {{0.05, "L0"}, {0.35, "L2"}, {0.5, "L2"}, {0.81, "L4"}, {0.95, ""}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Pos);
        Chart.FEventPos = c.Pos;
        Chart.InputEventExecute();
        EXPECT_EQ(Chart.Dialogs.back().eStr, c.Lot);
        EXPECT_EQ(Chart.Dialogs.back().idx, -1);
        EXPECT_EQ(Chart.Dialogs.back().elog_Table, "KP_Event_Log");
        EXPECT_EQ(Chart.Modes.back(), 0);
    }
    EXPECT_TRUE(Chart.FEventData.Count() == 0); // every dialog was cancelled
}

namespace {

// mean, s (n - 1), counts per section of numpy over the values and the boundaries.
std::vector<double> NumpyHistogram(TTempFolder &temp, const std::vector<double> &values,
                                   const std::vector<double> &edges) {
    std::ostringstream script;
    script.precision(17);
    script << "import numpy as np\nv=np.array([";
    for (double v : values)
        script << v << ",";
    script << "])\ne=np.array([";
    for (double e : edges)
        script << e << ",";
    script << "])\nc,_=np.histogram(v[(v>=e[0])&(v<e[-1])],bins=e)\n"
              "print(repr(v.mean()), repr(v.std(ddof=1)), *c)\n";
    std::ofstream(temp.File("h.py")) << script.str();
    FILE *pipe = popen(("/usr/bin/python3 " + temp.File("h.py")).c_str(), "r");
    std::vector<double> out;
    double x = 0;
    while (pipe && std::fscanf(pipe, "%lf", &x) == 1)
        out.push_back(x);
    if (pipe)
        pclose(pipe);
    return out;
}

} // namespace

TEST_F(View, HistogramPageAgainstNumpy) {
    PParamRec &p = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    p.MaxRow = 3;
    p.Histo.DispPtn = 4;
    p.Histo.bsu = p.Histo.bsl = true;
    p.Histo.su = 12.5, p.Histo.sl = 8.0;
    p.Histo.Ave.vb = p.Histo.sul.vb = p.Histo.sll.vb = p.Histo.SDev.vb = p.Histo.nml.vb = true;
    p.Histo.Gcl = clRed;
    p.Histo.Bcl = clWhite;
    TDataManager &list = Chart.FChartDataArray.Items(0);
    std::vector<double> values;
    const TDateTime end = 50000;
    for (int i = 0; i < 60; ++i) {
        std::vector<double> v;
        for (int j = 0; j < 3; ++j)
            v.push_back(10 + std::round(std::sin(i * 3.1 + j * 1.7) * 200) / 100);
        AddRecord(list, end - (60 - i) / 1440.0, v);
        values.insert(values.end(), v.begin(), v.end());
    }
    Chart.FMaxTime = end;
    Chart.FTimeWidth = 3600;
    Chart.FButtonNo = KTypeHistogram;
    Chart.FXglaf = true;
    Chart.FPaintWidth = 900, Chart.FPaintHeight = 560;
    Chart.SPCsize();
    ASSERT_GT(Chart.FhSectionCount, 3);
    std::vector<double> edges;
    for (int i = 0; i <= Chart.FhSectionCount; ++i)
        edges.push_back(p.Histo.bv[static_cast<size_t>(i)]);
    const std::vector<double> ref = NumpyHistogram(Temp, values, edges);
    ASSERT_EQ(ref.size(), edges.size() + 1);
    const double mean = ref[0], s = ref[1];
    EXPECT_EQ(Chart.FHistoListData[1], "180");
    double e = 10;
    while (p.Histo.StRangeVal < 1 && p.Histo.StRangeVal * e < 1)
        e *= 10;
    EXPECT_EQ(Chart.FHistoListData[4], FormatFixed(0, static_cast<int>(std::log10(e + 10)) + 1, mean)) << mean;
    EXPECT_EQ(Chart.FHistoListData[7], FormatFixed(0, 2, s)) << s;
    const double cp = std::trunc((12.5 - 8.0) / (6 * s) * 100 + 0.5) / 100;
    const double k = std::fabs((12.5 + 8.0) / 2 - mean) / ((12.5 - 8.0) / 2);
    EXPECT_EQ(Chart.FHistoListData[8], FormatFixed(0, 2, cp));
    EXPECT_EQ(Chart.FHistoListData[9], FormatFixed(0, 2, (1 - k) * (12.5 - 8.0) / (6 * s)));
    // Cpk is min(SU - mean, mean - SL) / 3 sigma; from the rounded Cp it would read 0.42 here.
    p.Histo.su = 11.8;
    Chart.SPCsize();
    EXPECT_EQ(Chart.FHistoListData[9], FormatFixed(0, 2, std::min(11.8 - mean, mean - 8.0) / (3 * s)));
    EXPECT_EQ(Chart.FHistoListData[9], "0.41");
    p.Histo.su = 12.5;
    Chart.SPCsize();
    {
        // Each pair of tolerance limits gives the control chart's capability: a limit in use counts
        // with the value 0 too, limits without tolerance between them give none.
        auto rounded = [](double v) { return FormatFixed(0, 2, std::trunc(v * 100 + 0.5) / 100); };
        const std::string none = "-";
        const struct {
            bool bsu;
            double su;
            bool bsl;
            double sl;
            std::string Cp, Cpk;
        } cases[] = {
            {true, 12.5, false, 8, rounded((12.5 - mean) / (3 * s)), none},
            {false, 12.5, true, 8, rounded((mean - 8) / (3 * s)), none},
            {true, 12.5, true, 0, rounded(12.5 / (6 * s)), FormatFixed(0, 2, std::min(12.5 - mean, mean) / (3 * s))},
            {true, 10, true, 10, none, none},
            {true, 8, true, 12.5, none, none},
        };
        for (const auto &k : cases) {
            SCOPED_TRACE(std::to_string(k.su) + " " + std::to_string(k.sl));
            p.Histo.bsu = k.bsu, p.Histo.su = k.su, p.Histo.bsl = k.bsl, p.Histo.sl = k.sl;
            Chart.SPCsize();
            EXPECT_EQ(Chart.FHistoListData[8], k.Cp);
            EXPECT_EQ(Chart.FHistoListData[9], k.Cpk);
        }
        p.Histo.bsu = p.Histo.bsl = true;
        p.Histo.su = 12.5, p.Histo.sl = 8.0;
        Chart.SPCsize();
    }
    int total = 0;
    for (int j = 1; j <= Chart.FhSectionCount; ++j) {
        EXPECT_EQ(Chart.FSSCnt[static_cast<size_t>(j)], static_cast<int>(ref[static_cast<size_t>(j) + 1])) << j;
        total += Chart.FSSCnt[static_cast<size_t>(j)];
    }
    EXPECT_EQ(total, 180);
    EXPECT_NEAR(p.Histo.res, 0.01, 1e-9);
    EXPECT_EQ(p.Histo.SmpCnt, 180);
    Chart.FBitmap.SaveToFile(Temp.File("histogram.png"));
    {
        // The grey dotted count grid lies where bars of those counts end.
        const QImage page = Chart.FBitmap.ToImage();
        const TRect &A = Chart.FHRect;
        std::set<int> places, grey;
        for (int count = 1; count < Chart.FhCntHight; ++count)
            places.insert(A.Bottom - static_cast<int>(
                                         std::trunc(count / static_cast<double>(Chart.FhCntHight) * A.Height() + 0.5)));
        for (int y = A.Top + 1; y < A.Bottom; ++y) {
            int dots = 0;
            for (int x = A.Left + 1; x < A.Right; ++x)
                dots += page.pixel(x, y) == qRgb(160, 160, 164);
            if (dots > A.Width() / 4) // a grid line, not the crossing section borders
                grey.insert(y);
        }
        ASSERT_GE(grey.size(), 3u);
        for (int y : grey)
            EXPECT_TRUE(places.count(y)) << "grid line at " << y;
    }

    // The bar under the pointer reads out its count.
    const int j = 2;
    const int x = (Chart.FBdPoint[1] + Chart.FBdPoint[2]) / 2;
    const int y = Chart.FHRect.Bottom -
                  static_cast<int>(std::trunc(
                      Chart.FSSCnt[j] / static_cast<double>(Chart.FhCntHight) * Chart.FHRect.Height() + 0.5));
    Chart.PaintBox1MouseMove(false, x, y + 2);
    EXPECT_TRUE(Chart.FBalloon.Visible);
    EXPECT_EQ(Chart.FBalloon.Text, std::vector<std::string>{std::to_string(Chart.FSSCnt[j])});
    Chart.PaintBox1MouseMove(false, x, y + 30);
    EXPECT_FALSE(Chart.FBalloon.Visible);

    // A drag over the left half narrows the histogram to that band of values.
    const TRect A = Chart.FHRect;
    Chart.PaintBox1MouseDown(true, A.Left + 1, A.Top + 10);
    Chart.PaintBox1MouseMove(true, A.Left + A.Width() / 2, A.Top + 50);
    EXPECT_EQ(Chart.FDragZoomStatus, 1);
    Chart.DatePos(A.Left + A.Width() / 2, A.Top + 50);
    EXPECT_EQ(Chart.FDragZoomStatus, 2);
    EXPECT_LT(Chart.FDragZoomHMaxVal, edges.back());
    EXPECT_GT(Chart.FDragZoomHMaxVal, edges.front());
    int inBand = 0;
    for (double v : values)
        inBand += v > Chart.FDragZoomHMinVal && v < Chart.FDragZoomHMaxVal ? 1 : 0;
    EXPECT_EQ(Chart.FHistoListData[1], std::to_string(inBand));
    Chart.FBitmap.SaveToFile(Temp.File("histogram-zoom.png"));
    Chart.PaintBox1MouseMove(false, 0, 0);
    EXPECT_EQ(Chart.FDragZoomStatus, 0);
}

// Above 10 000 samples the width of √n sections would give more than 100 of them: the width is
// raised to a 99th of the range first. 10 100 whole samples 0 .. 10 099 give sections of 102.
TEST_F(View, ManySamplesKeepToAHundredSections) {
    PParamRec &p = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    p.MaxRow = 100;
    p.Histo.DispPtn = 4;
    Chart.FMaxTime = 50000;
    Chart.FTimeWidth = 3600;
    Chart.FButtonNo = KTypeHistogram;
    Chart.FXglaf = true;
    TDataManager &list = Chart.FChartDataArray.Items(0);
    for (int i = 0; i < 101; ++i) {
        std::vector<double> values;
        for (int j = 0; j < 100; ++j)
            values.push_back(i * 100 + j);
        AddRecord(list, 50000 - (101 - i) * 10 / 86400.0, values);
    }
    Chart.FHistoStrTime = 50000 - 1.0 / 24;
    Chart.FHistoFinTime = 50000;
    Chart.SPCHGrap();
    EXPECT_EQ(p.Histo.SmpCnt, 10100);
    EXPECT_DOUBLE_EQ(p.Histo.res, 1);
    EXPECT_DOUBLE_EQ(p.Histo.StRangeVal, 102);
    EXPECT_LE(Chart.FhSectionCount, 100);
}

TEST_F(View, HistogramEdgeCases) {
    PParamRec &p = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    p.Histo.DispPtn = 4;
    Chart.FMaxTime = 50000;
    Chart.FTimeWidth = 3600;
    Chart.FButtonNo = KTypeHistogram;
    Chart.FXglaf = true;
    TDataManager &list = Chart.FChartDataArray.Items(0);
    auto fill = [&](std::vector<double> v) {
        list.Clear();
        AddRecord(list, 50000 - 0.01, v);
        Chart.FHistoStrTime = 50000 - 1.0 / 24;
        Chart.FHistoFinTime = 50000;
    };
    // All samples equal: the resolution is half the value; all zero: 0.5.
    fill({7, 7, 7});
    Chart.SPCHGrap();
    EXPECT_DOUBLE_EQ(p.Histo.res, 3.5);
    EXPECT_EQ(Chart.FHistoListData[8], "-"); // s = 0
    fill({0, 0});
    Chart.SPCHGrap();
    EXPECT_DOUBLE_EQ(p.Histo.res, 0.5);
    // Exclusion on with neither bound: every sample is left out.
    p.Histo.bOut = true;
    fill({1, 2, 3, 4});
    Chart.SPCHGrap();
    EXPECT_EQ(Chart.FHistoListData[1], "4");
    EXPECT_EQ(Chart.FHistoListData[2], "-");
    EXPECT_EQ(Chart.FHistoListData[16], "4");
    EXPECT_EQ(Chart.FOutCnt, 4);
    // The table counts every left-out sample; the list keeps the newest thousand.
    list.Clear();
    for (int i = 0; i < 300; ++i)
        AddRecord(list, 50000 - (300 - i) / 14400.0, {1.0 * i, 1, 2, 3, 4});
    Chart.SPCHGrap();
    EXPECT_EQ(Chart.FHistoListData[16], "1500");
    EXPECT_EQ(Chart.FOutCnt, 1000);
    ASSERT_EQ(Chart.FOutData.size(), 1000u);
    EXPECT_EQ(Chart.FOutData[0].Data, 299);
    EXPECT_EQ(Chart.FOutData[995].Data, 100); // record 100 is the last one listed
    fill({1, 2, 3, 4});
    // Only the lower bound: the values below it are left out and listed.
    p.Histo.bLo = true;
    p.Histo.oLo = 2.5;
    Chart.SPCHGrap();
    EXPECT_EQ(Chart.FHistoListData[16], "2");
    ASSERT_EQ(Chart.FOutData.size(), 2u);
    EXPECT_EQ(Chart.FOutData[0].Data, 1);
    p.Histo.bOut = false;
    // One tolerance limit: the one-sided index in the Cp row, Cpk "-"; a limit of 0 is a limit.
    fill({1, 2, 3, 4, 5});
    p.Histo.bsl = true;
    p.Histo.sl = 0;
    Chart.SPCHGrap();
    const double s = std::sqrt(2.5);
    EXPECT_EQ(Chart.FHistoListData[8], FormatFixed(0, 2, std::trunc(3 / (3 * s) * 100 + 0.5) / 100));
    EXPECT_EQ(Chart.FHistoListData[9], "-");
    // Both limits in the wrong order: no index.
    p.Histo.bsu = true;
    p.Histo.su = -1;
    Chart.SPCHGrap();
    EXPECT_EQ(Chart.FHistoListData[8], "-");
    EXPECT_EQ(Chart.FHistoListData[9], "-");
    // The sample limit takes the newest values only.
    p.Histo.bsu = p.Histo.bsl = false;
    list.Clear();
    for (int i = 0; i < 10; ++i)
        AddRecord(list, 50000 - (10 - i) / 1440.0, {static_cast<double>(i)});
    p.HistoSampling = {4, true};
    Chart.SPCHGrap();
    EXPECT_EQ(Chart.FHistoListData[1], "4");
    EXPECT_EQ(Chart.FHistoListData[2], FormatFixed(0, 2, 6.0));
    // Once the limit is met the range start goes back to the oldest record holding values.
    EXPECT_DOUBLE_EQ(Chart.FHistoStrTime, list.Items(0).pTime);
    // On the lot axis likewise, past a record without values; the caption names the whole range.
    list.Clear();
    AddRecord(list, 0, {}).mLot = "L0";
    for (int i = 1; i < 10; ++i)
        AddRecord(list, 0, {static_cast<double>(i)}).mLot = "L" + std::to_string(i);
    Chart.FLotType = true;
    Chart.FLotCnt = 10;
    Chart.FXShift = 0;
    Chart.FHistoStrPos = 0.5;
    Chart.FHistoFinPos = 1;
    Chart.SPCHGrap();
    EXPECT_EQ(Chart.FHistoListData[1], "4");
    EXPECT_DOUBLE_EQ(Chart.FHistoStrPos, 2 / 11.0);
    Chart.FLotType = false;

    // Fixed sections reaching past the top: a value at the top itself is in no section.
    p.HistoSampling = {0, false};
    p.Histo.DispPtn = 1;
    p.Histo.vMin = 0, p.Histo.vMax = 10, p.Histo.StRangeVal = 3, p.Histo.StCnt = 4;
    fill({10, 10, 5, 9.99});
    Chart.SPCHGrap();
    ASSERT_EQ(Chart.FSSCnt.size(), 5u);
    EXPECT_EQ(Chart.FSSCnt, (std::vector<int>{0, 0, 1, 0, 1}));
}

// Histogram labels: a fixed text longer than ten characters takes the exponent form only where
// it is too wide for its cell and the exponent form is narrower; very large or small values take
// the short form unless the item fixes its decimals.
TEST_F(View, HistogramLabelsFitTheirCells) {
    PParamRec &p = AddItem(Chart, "a");
    const struct {
        bool FixedDecimals;
        int Decimals, Width;
        double Value;
        std::string Text;
    } cases[] = {
        {false, 4, 1000, 123456.7891, "123456.7891"}, // 11 characters, wide cell
        {false, 4, 10, 123456.7891, FormatExponent(4, 123456.7891)},
        {false, 3, 1, 123456.789, "123456.789"}, // 10 characters stay whatever the cell
        {false, 2, 65, 2e8, FormatShort(2e8)},
        {false, 2, 1000, 1e8, "100000000.00"},
        {false, 2, 65, 0, FormatShort(0)},
        {false, 2, 65, 1e-4, "0.00"},
        {true, 2, 65, 0, "0.00"},
    };
    for (const auto &c : cases) {
        p.Cp = c.FixedDecimals;
        EXPECT_EQ(Chart.Hfnc2(p, c.Decimals, c.Width, c.Value), c.Text) << c.Value << " " << c.Width;
    }
    p.Cp = false;
}

// The resolution compares each sample with the samples of its own and the older records: those
// outside the zoom band too, and with the sample limit as many as the limit from its record on.
TEST_F(View, HistogramResolutionLooksAtOlderSamples) {
    PParamRec &p = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    p.Histo.DispPtn = 4;
    Chart.FButtonNo = KTypeHistogram;
    Chart.FXglaf = true;
    Chart.FHistoStrTime = 50000 - 1.0 / 24;
    Chart.FHistoFinTime = 50000;
    TDataManager &list = Chart.FChartDataArray.Items(0);
    struct TCase {
        const char *Name;
        std::vector<std::vector<double>> Records; // oldest first
        bool Zoom;
        int Limit; // 0: none
        double Resolution;
    } cases[] = {
        {"plain", {{3, 3.25}, {4, 3.5}}, false, 0, 0.25},
        {"an older sample outside the band", {{2.05}, {1, 2}}, true, 0, 0.05},
        {"the limit's window reaches past the last sample used", {{10.5}, {20}, {10}}, false, 2, 9.5},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        list.Clear();
        for (size_t i = 0; i < c.Records.size(); ++i)
            AddRecord(list, 50000 - (c.Records.size() - i) / 1440.0, c.Records[i]);
        Chart.FDragZoomStatus = c.Zoom ? 2 : 0;
        Chart.FDragZoomHMinVal = 0.5, Chart.FDragZoomHMaxVal = 2.02;
        p.HistoSampling = {c.Limit, c.Limit > 0};
        Chart.SPCHGrap();
        EXPECT_NEAR(p.Histo.res, c.Resolution, 1e-12);
    }
    Chart.FDragZoomStatus = 0;
}

TEST_F(View, SideHistogramCountsBetweenTheGridLines) {
    PParamRec &p = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    p.HistoDrow = p.HDataDrow = true;
    p.XVStyle.At = true;
    TDataManager &list = Chart.FChartDataArray.Items(0);
    const TDateTime end = 50000;
    int negative = 0;
    for (int i = 0; i < 40; ++i) {
        const double v = -1 + (i % 9) * 0.25;
        negative += v < 0 ? 1 : 0;
        TDataRec &r = AddRecord(list, end - (40 - i) / 1440.0, {v, v});
        r.save = 0.1;
    }
    p.CalcXCL = 0, p.CalcXUCL = 1.5, p.CalcXLCL = -1.5;
    Chart.FMaxTime = end;
    Chart.FTimeWidth = 3600;
    Chart.FXGrapCenter = 0, Chart.FXGrapValHight = 4;
    Chart.FRGrapCenter = 0.5, Chart.FRGrapValHight = 1;
    Chart.FButtonNo = KTypeXbarS;
    Chart.FXglaf = true;
    Chart.FPaintWidth = 900, Chart.FPaintHeight = 700;
    Chart.SPCsize();
    EXPECT_GT(Chart.FMiniHRect.Width(), 50);
    EXPECT_TRUE(Chart.FPage.bLotEdgeAlways); // lot labels keep off the right edge in every item
    Chart.FBitmap.SaveToFile(Temp.File("side.png"));
    // The table under the side histogram holds the statistics of all 80 values, negative ones
    // included in the bars.
    EXPECT_EQ(Chart.FHistoListData[1], "80");
    const QImage page = Chart.FBitmap.ToImage();
    int red = 0;
    for (int y = Chart.FMiniHRect.Top; y < Chart.FMiniHRect.Bottom; ++y)
        for (int x = Chart.FMiniHRect.Left; x < Chart.FMiniHRect.Right; ++x)
            red += (page.pixel(x, y) & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
    EXPECT_GT(red, 100);
    EXPECT_GT(negative, 0);
    // The table's run leaves the chart's grid count as it was.
    const int grid = Chart.FhSectionCount;
    Chart.DrawminiHistData();
    EXPECT_EQ(Chart.FhSectionCount, grid);

    // A sample exactly on a grid value counts in the band above that line.
    const double on = Chart.FPage.FMiniHistoVal[3];
    const int above = (Chart.FPage.FMiniHistoPos[4] + Chart.FPage.FMiniHistoPos[3]) / 2;
    const int below = (Chart.FPage.FMiniHistoPos[3] + Chart.FPage.FMiniHistoPos[2]) / 2;
    list.Clear();
    for (int i = 0; i < 4; ++i)
        AddRecord(list, end - (4 - i) / 1440.0, {on, on}).save = 0.1;
    Chart.SPCsize();
    auto redIn = [&](int y) {
        const QImage shot = Chart.FBitmap.ToImage();
        int n = 0;
        for (int x = Chart.FMiniHRect.Left; x < Chart.FMiniHRect.Right; ++x)
            n += (shot.pixel(x, y) & 0xFFFFFF) == 0xFF0000 ? 1 : 0;
        return n;
    };
    ASSERT_DOUBLE_EQ(Chart.FPage.FMiniHistoVal[3], on);
    EXPECT_GT(redIn(above), 0);
    EXPECT_EQ(redIn(below), 0);

    // On the lot axis a lot counts when its slot lies in the range, both ends taken: here the
    // newest of four lots alone (slot 4/5), the older ones lying a band lower.
    Chart.FLotType = true;
    Chart.FLotCnt = 4;
    Chart.FXShift = 0;
    list.Clear();
    for (int i = 0; i < 4; ++i) {
        const double v = i == 3 ? on : Chart.FPage.FMiniHistoVal[2];
        AddRecord(list, end - (4 - i) / 1440.0, {v, v}).save = 0.1;
    }
    const double from = Chart.FHistoStrPos, to = Chart.FHistoFinPos;
    Chart.FHistoStrPos = Chart.FHistoFinPos = 0.8;
    Chart.SPCsize();
    ASSERT_DOUBLE_EQ(Chart.FPage.FMiniHistoVal[3], on);
    EXPECT_GT(redIn(above), 0);
    EXPECT_EQ(redIn(below), 0);
    Chart.FLotType = false;
    Chart.FHistoStrPos = from, Chart.FHistoFinPos = to;

    // The X-bar page draws the side histogram without its table.
    Chart.FHistoListData.assign(17, "");
    Chart.FButtonNo = KTypeXbar;
    Chart.SPCsize();
    int bars = 0;
    for (int y = Chart.FMiniHRect.Top; y < Chart.FMiniHRect.Bottom; ++y)
        bars += redIn(y);
    EXPECT_GT(bars, 0);
    EXPECT_EQ(Chart.FHistoListData[1], "");
}

TEST_F(View, ZoomAndShiftKeepTheScaleOnTheItem) {
    PParamRec &p = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    p.XScalVal = 8;
    p.SScalVal = 3;
    Chart.FXGrapValHight = 4;
    Chart.FXGrapValRengi = 0.5;
    Chart.Button16Click();
    EXPECT_DOUBLE_EQ(Chart.FXGrapValHight, 2);
    EXPECT_DOUBLE_EQ(p.CurXSpan, 2);
    Chart.FXGrapValHight = 2e-12;
    p.CurXSpan = 7;
    Chart.Button16Click();
    EXPECT_DOUBLE_EQ(Chart.FXGrapValHight, 2e-12);
    EXPECT_DOUBLE_EQ(p.CurXSpan, 7);
    Chart.FXGrapValHight = 3e-12; // just above the limit
    Chart.Button16Click();
    EXPECT_DOUBLE_EQ(p.CurXSpan, 1.5e-12);
    Chart.FXGrapValHight = 2;
    Chart.Button17Click();
    EXPECT_DOUBLE_EQ(p.CurXSpan, 4);
    p.CurXCentre = 10;
    Chart.Button5Click();
    Chart.FXGrapValRengi = 0.5; // the repaint computes its own step
    Chart.Button5Click();
    EXPECT_GT(p.CurXCentre, 10);
    EXPECT_DOUBLE_EQ(Chart.FXGrapCenter, p.CurXCentre);
    Chart.FXAvl = 9;
    Chart.Button14Click();
    EXPECT_DOUBLE_EQ(p.CurXSpan, 8);
    EXPECT_DOUBLE_EQ(p.CurXCentre, 9);
    EXPECT_FALSE(p.AutoScale);
    // The second chart keeps its zero base.
    Chart.FRGrapValHight = 4, Chart.FRGrapCenter = 2;
    Chart.Button19Click();
    EXPECT_DOUBLE_EQ(p.CurRSSpan, 2);
    EXPECT_DOUBLE_EQ(p.CurRSCentre, 1);
    Chart.FRGrapValHight = 2e-12, Chart.FRGrapCenter = 1e-12;
    Chart.Button19Click();
    EXPECT_DOUBLE_EQ(p.CurRSSpan, 2);
    Chart.FRGrapValHight = 3e-12;
    Chart.Button19Click();
    EXPECT_DOUBLE_EQ(p.CurRSSpan, 1.5e-12);
    EXPECT_DOUBLE_EQ(p.CurRSCentre, 0.5e-12);
    Chart.FVisibleGrap = KGrapS;
    Chart.FRGrapValHight = 2, Chart.FRGrapCenter = 1;
    Chart.Button21Click();
    EXPECT_DOUBLE_EQ(p.CurRSSpan, 3);
    EXPECT_DOUBLE_EQ(p.CurRSCentre, 1.5);
}

namespace {

class TRecorder : public TSpreadsheetSink {
public:
    explicit TRecorder(std::vector<std::string> &log) : Log(log) {}
    void EnsureWorkbook() override { Log.push_back("workbook"); }
    void SelectCell(int row, int col) override {
        Log.push_back("select " + SpreadsheetColumnName(col) + std::to_string(row));
    }
    void PasteText(const std::string &text) override { Log.push_back("text " + text); }
    void PastePicture(const QImage &, double w, double h, int top) override {
        Log.push_back("picture " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(top));
    }
    std::vector<std::string> &Log;
};

} // namespace

TEST_F(View, ExportPastesColumnsThenThePicture) {
    PParamRec &p = AddItem(Chart, "a");
    Chart.FComboIndex = 0;
    p.MaxRow = 57; // 60 columns with the time, Xbar and S
    p.DataNames[1] = "Width";
    TDataManager &list = Chart.FChartDataArray.Items(0);
    std::vector<double> v(57, 1.5);
    TDataRec &r = AddRecord(list, 50000.5, v);
    r.rDat[2] = KMissingValue;
    r.save = 0.25;
    Chart.FVisibleGrap = KGrapS;
    Chart.FileLoad(0);
    std::vector<std::string> log;
    Chart.SpreadsheetSink = [&] { return std::make_unique<TRecorder>(log); };
    Chart.BitmapCopy();
    ASSERT_EQ(log.size(), 1u + 2 * 60 + 2);
    EXPECT_EQ(log[1], "select A1");
    EXPECT_EQ(log[2], "text Sampling Time\r\n" + DateTimeToText(50000.5));
    EXPECT_EQ(log[4], "text Xbar\r\n" + FloatToText(r.xave));
    EXPECT_EQ(log[6], "text S\r\n0.25");
    EXPECT_EQ(log[8], "text Width\r\n1.5");
    EXPECT_EQ(log[10], "text Data2\r\n");
    EXPECT_EQ(log[1 + 2 * 51], "select AZ1");
    EXPECT_EQ(log[1 + 2 * 60], "select BJ1");
    EXPECT_EQ(log.back(), "picture 1.000000 1.000000 10");
}
