// The histogram page selected through the control: sections and counts against numpy's
// histogram of the same values, capability and the statistics table, and the page's picture.
#include "ChartControlFixture.h"
#include "platform/system/MessageBox.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include <cmath>
#include <sstream>

namespace {

class ChartHistogram : public TChartControlTest {
protected:
    // n subgroups of five values, a minute apart, values with two decimals.
    void AddSubgroups(int n) {
        const TDateTime t0 = EncodeDate(2026, 12, 19) + EncodeTime(8, 0, 0);
        unsigned seed = 7;
        for (int i = 0; i < n; ++i) {
            std::string text;
            for (int j = 0; j < 5; ++j) {
                seed = seed * 1103515245u + 12345u;
                // A rough bell around 10 from the sum of three uniform draws.
                double v = 0;
                for (int k = 0; k < 3; ++k) {
                    seed = seed * 1103515245u + 12345u;
                    v += (seed >> 16) % 1000 / 1000.0;
                }
                const double value = std::round((8.5 + v) * 100) / 100;
                text += (j ? "," : "") + FormatValue(value);
                values.push_back(value);
            }
            std::vector<TVariant> args{TVariant(TVarDate{t0 + i / 1440.0}), TVariant(text), TVariant(int32_t(0)),
                                       TVariant(int32_t(0))};
            ASSERT_TRUE(chart->Invoke("AddData", DISPATCH_METHOD, args).Ok());
        }
    }
    static std::string FormatValue(double v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f", v);
        return b;
    }
    std::vector<double> values;
};

TEST_F(ChartHistogram, CountsAgreeWithNumpy) {
    AddSubgroups(25);
    chart->Call("DrowGraphSet", int32_t(3));
    TControlChart &c = Chart();
    ASSERT_EQ(c.FVisibleGrap, KGrapHisto);
    const int n = c.FhSectionCount;
    ASSERT_GT(n, 3);
    std::ostringstream script;
    script.precision(17);
    script << "import numpy\nv=[";
    for (double v : values)
        script << v << ",";
    script << "]\nb=[";
    for (int i = 0; i <= n; ++i)
        script << c.FHGP.bv[static_cast<size_t>(i)] << ",";
    script << "]\nh,_=numpy.histogram(v,bins=b)\nprint(' '.join(str(x) for x in h))\n"
              "print('%.6f %.6f' % (numpy.mean(v), numpy.std(v, ddof=1)))\n";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script.str()}, &out), 0) << out;
    std::string ours;
    for (int k = 1; k <= n; ++k)
        ours += (k > 1 ? " " : "") + std::to_string(c.FSSCnt[static_cast<size_t>(k)]);
    EXPECT_EQ(out.substr(0, out.find('\n')), ours);
    // Borders lie halfway between measurable values (the data's resolution is 0.01).
    EXPECT_NEAR(c.FHGP.res, 0.01, 1e-9);
    const double scaled = c.FHGP.bv[0] * 100;
    EXPECT_NEAR(scaled - std::floor(scaled), 0.5, 1e-6);
    EXPECT_EQ(c.FHistoListData[1], std::to_string(values.size()));
    double mean = 0, sd = 0;
    std::sscanf(out.c_str() + out.find('\n') + 1, "%lf %lf", &mean, &sd);
    EXPECT_EQ(c.FHistoListData[4], FormatValue(mean).substr(0, c.FHistoListData[4].size()));
    EXPECT_EQ(c.FHistoListData[8], "-"); // no tolerance limits
    EXPECT_EQ(c.FHistoListData[16], "0");

    // Limits on both sides: Cp and Cpk as the capability formula gives them.
    c.FHGP.bsu = c.FHGP.bsl = true;
    c.FHGP.su = 11.5;
    c.FHGP.sl = 9;
    c.SPCHGrap();
    double cp = 0, cpk = 0;
    TControlChart::CpCpkFunc(11.5, 9, sd, 6, mean, cp, cpk);
    EXPECT_NEAR(c.FHGP.Cp, cp, 1e-4); // numpy's mean and deviation were printed with 6 decimals
    EXPECT_NEAR(c.FHGP.Cpk, cpk, 1e-4);
    EXPECT_EQ(chart->Get("CpVal").AsDouble(), c.FHGP.Cp);
    EXPECT_EQ(chart->Get("CpkVal").AsDouble(), c.FHGP.Cpk);
    // Only a lower limit: Cp is (mean - SL) / 3 sigma and Cpk is not computed.
    c.FHGP.bsu = false;
    c.SPCHGrap();
    EXPECT_NEAR(c.FHGP.Cp, (mean - 9) / (3 * sd), 1e-4);
    EXPECT_EQ(c.FHistoListData[9], "-");

    chart->Call("SaveToBitmap", folder.File("histogram.png"));
    QImage page(QString::fromStdString(folder.File("histogram.png")));
    ASSERT_FALSE(page.isNull());
    // The bars are drawn in the bar colour inside the page's area.
    const TRect &A = c.FHRect;
    bool bar = false;
    for (int x = A.Left + 1; x < A.Right && !bar; ++x)
        bar = page.pixel(x, A.Bottom - 2) == qRgb(255, 0, 0);
    EXPECT_TRUE(bar);
}

// The capability of each pair of tolerance limits, from numpy's mean and deviation of the values.
TEST_F(ChartHistogram, CapabilityOfEachPairOfLimits) {
    AddSubgroups(25);
    chart->Call("DrowGraphSet", int32_t(3));
    std::ostringstream script;
    script.precision(17);
    script << "import numpy\nv=numpy.array([";
    for (double v : values)
        script << v << ",";
    script << "])\nprint(repr(v.mean()), repr(v.std(ddof=1)))\n";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script.str()}, &out), 0) << out;
    double mean = 0, s = 0;
    std::istringstream(out) >> mean >> s;
    const std::string none = "-";
    auto text = [](double v) { return FormatValue(v); };
    const struct {
        bool bsu;
        double su;
        bool bsl;
        double sl;
        std::string Cp, Cpk;
    } cases[] = {
        {true, 11.5, true, 9, text((11.5 - 9) / (6 * s)), text(std::min(11.5 - mean, mean - 9) / (3 * s))},
        {true, 11.5, false, 9, text((11.5 - mean) / (3 * s)), none},
        {false, 11.5, true, 9, text((mean - 9) / (3 * s)), none},
        {true, 11.5, true, 0, text(11.5 / (6 * s)), text(std::min(11.5 - mean, mean) / (3 * s))}, // 0 is a limit
        {true, mean, false, 0, "0", none},                                                        // a short form for 0
        {true, 10, true, 10, none, none}, // no tolerance between the limits
        {true, 9, true, 11.5, none, none},
    };
    TControlChart &c = Chart();
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.su) + " " + std::to_string(k.sl));
        c.FHGP.bsu = k.bsu, c.FHGP.su = k.su, c.FHGP.bsl = k.bsl, c.FHGP.sl = k.sl;
        c.SPCHGrap();
        EXPECT_EQ(c.FHistoListData[8], k.Cp);
        EXPECT_EQ(c.FHistoListData[9], k.Cpk);
    }
}

TEST_F(ChartHistogram, CountGridLinesLieWhereTheBarsOfTheirCountsEnd) {
    AddSubgroups(25);
    // A page height that no step count divides evenly.
    chart->SetSize(QSize(900, 611));
    QApplication::processEvents();
    chart->Call("DrowGraphSet", int32_t(3));
    const TControlChart &c = Chart();
    const QImage page = c.FBitmap.ToImage();
    const TRect &A = c.FHRect;
    // A count's place on the axis, by the rule of the bars' lengths; the dotted grey grid lines
    // show between the bars.
    std::set<int> places, grey;
    for (int count = 1; count < c.FhCntHight; ++count)
        places.insert(A.Bottom - static_cast<int>(count / c.FhCntHight * A.Height() + 0.5));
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

TEST_F(ChartHistogram, SideHistogramCountsBetweenTheGridLines) {
    AddSubgroups(25);
    TControlChart &c = Chart();
    c.FHistob = true;
    chart->Put("AutoScale", TVariant(true));
    chart->Call("DrowGraphSet", int32_t(2));
    const int n = c.FHLineCnt + 1;
    ASSERT_GT(n, 2);
    ASSERT_EQ(c.FSideCounts.size(), static_cast<size_t>(n) + 1);
    std::ostringstream script;
    script.precision(17);
    script << "import numpy\nv=[";
    for (double v : values)
        script << v << ",";
    const double lowest = c.FMiniHistoVal[1] - (c.FMiniHistoVal[2] - c.FMiniHistoVal[1]);
    script << "]\nb=[" << lowest << ",";
    for (int k = 1; k < n; ++k)
        script << c.FMiniHistoVal[static_cast<size_t>(k)] << ",";
    script << "1e300]\nh,_=numpy.histogram(v,bins=b)\nprint(' '.join(str(x) for x in h))\n";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script.str()}, &out), 0) << out;
    std::string ours;
    for (int k = 1; k <= n; ++k)
        ours += (k > 1 ? " " : "") + std::to_string(c.FSideCounts[static_cast<size_t>(k)]);
    EXPECT_EQ(out, ours + "\n");
}

TEST_F(ChartHistogram, TableUnderTheSideHistogramShowsTheStatistics) {
    AddSubgroups(25);
    TControlChart &c = Chart();
    c.FHistob = true;
    c.FbHData = true;
    chart->Put("AutoScale", TVariant(true));
    chart->Call("DrowGraphSet", int32_t(2));
    EXPECT_EQ(c.FHistoListData[1], std::to_string(values.size())) << "the statistics of the sampling range";
    chart->Call("SaveToBitmap", folder.File("side.png"));
    QImage page(QString::fromStdString(folder.File("side.png")));
    ASSERT_FALSE(page.isNull());
    // Value cells are white, framed black, under the side histogram.
    const TRect &A = c.FHRect;
    int white = 0;
    for (int y = A.Bottom + 41; y < page.height(); ++y)
        white += page.pixel(A.Right - 4, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 16);
    if (const char *keep = std::getenv("KV_DIALOG_SNAPSHOTS"))
        page.save(QString::fromStdString(std::string(keep) + "/side-table.png"));

    // Not on the "Xbar" page.
    c.FHistoListData.assign(17, std::string());
    chart->Call("DrowGraphSet", int32_t(4));
    EXPECT_EQ(c.FHistoListData[1], "");
}

// A sample-count limit takes the newest values; the start of the sampling range then moves to
// the oldest subgroup that gave one, and stays at the oldest of the range while the limit is
// not reached.
TEST_F(ChartHistogram, TheSampleCountLimitMovesTheStartToTheOldestSubgroupUsed) {
    AddSubgroups(20);
    chart->Call("DrowGraphSet", int32_t(3));
    TControlChart &c = Chart();
    const TDateTime t0 = EncodeDate(2026, 12, 19) + EncodeTime(8, 0, 0);
    const struct {
        int Limit, Used, Oldest;
    } cases[] = {{10, 10, 18}, {11, 11, 17}, {100, 100, 0}, {1000, 100, 0}};
    for (const auto &k : cases) {
        c.FHistoStrTime = t0 - 1.0 / 24;
        c.FHistoFinTime = t0 + 1.0 / 24;
        c.FHSS.bCheck = true;
        c.FHSS.SCnt = k.Limit;
        c.SPCHGrap();
        EXPECT_EQ(c.FHGP.SmpCnt, k.Used) << k.Limit;
        EXPECT_NEAR(c.FHistoStrTime, t0 + k.Oldest / 1440.0, 1e-9) << k.Limit;
    }
    // On the lot axis the start is the share of the axis where that subgroup stands.
    c.FLotType = true;
    c.FLotCnt = 20;
    for (const auto &k : cases) {
        c.FHistoStrPos = 0;
        c.FHistoFinPos = 1;
        c.FHSS.SCnt = k.Limit;
        c.SPCHGrap();
        EXPECT_EQ(c.FHGP.SmpCnt, k.Used) << k.Limit;
        EXPECT_DOUBLE_EQ(c.FHistoStrPos, k.Oldest == 0 ? 0 : (k.Oldest + 1) / 21.0) << k.Limit;
    }
}

TEST_F(ChartHistogram, OutliersAndTheDragZoom) {
    AddSubgroups(20);
    chart->Call("DrowGraphSet", int32_t(3));
    TControlChart &c = Chart();
    // Exclusion on and no bound enabled: every value is excluded.
    chart->Call("HOutLinesSet", true, 11.0, 9.0);
    c.SPCHGrap();
    EXPECT_EQ(c.FOutCnt, static_cast<int>(values.size()));
    EXPECT_EQ(c.FHistoListData[2], "-");
    EXPECT_EQ(c.FHistoListData[16], std::to_string(values.size()));
    // The upper bound only: the values above it are left out and listed.
    chart->Call("HOutLineUse", int32_t(1), true);
    c.SPCHGrap();
    const long above = std::count_if(values.begin(), values.end(), [](double v) { return v > 11.0; });
    EXPECT_EQ(c.FOutCnt, above);
    ASSERT_EQ(c.FOutData.size(), static_cast<size_t>(above));
    EXPECT_GT(c.FOutData[0].Data, 11.0);
    int counted = 0;
    for (int k = 1; k <= c.FhSectionCount; ++k)
        counted += c.FSSCnt[static_cast<size_t>(k)];
    EXPECT_EQ(counted + above, static_cast<long>(values.size()));

    // A drag zoom takes only the values strictly inside and the automatic sections.
    chart->Call("HOutLinesSet", false, -1.0, -1.0);
    c.FHGP.DispPtn = 1;
    c.FDragZoomStatus = 2;
    c.FDragZoomHMinVal = 9.5;
    c.FDragZoomHMaxVal = 10.5;
    c.SPCHGrap();
    const long inside = std::count_if(values.begin(), values.end(), [](double v) { return v > 9.5 && v < 10.5; });
    EXPECT_EQ(c.FHGP.SmpCnt, inside);
    counted = 0;
    for (int k = 1; k <= c.FhSectionCount; ++k)
        counted += c.FSSCnt[static_cast<size_t>(k)];
    EXPECT_EQ(counted, inside);
    EXPECT_GT(c.FHGP.bv[0], 9.3);
    EXPECT_EQ(c.FHGP.DispPtn, 1); // the saved mode stays
}

// Fixed sections: a value on an inner border counts in the section above it; the upper end of
// the last section belongs to none.
TEST_F(ChartHistogram, AValueOnABorderCountsInTheSectionAbove) {
    std::vector<TVariant> args{TVariant(TVarDate{EncodeDate(2026, 12, 19) + EncodeTime(8, 0, 0)}),
                               TVariant(std::string("9,9.5,10.5,11,8.99")), TVariant(int32_t(0)),
                               TVariant(int32_t(0))};
    ASSERT_TRUE(chart->Invoke("AddData", DISPATCH_METHOD, args).Ok());
    chart->Call("DrowGraphSet", int32_t(3));
    TControlChart &c = Chart();
    for (int mode : {1, 2}) {
        c.FHGP.DispPtn = mode;
        c.FHGP.vMin = 9;
        c.FHGP.vMax = 11;
        c.FHGP.StRangeVal = 0.5;
        c.FHGP.StCnt = 4;
        c.SPCHGrap();
        ASSERT_EQ(c.FhSectionCount, 4) << mode;
        std::vector<int> counts;
        for (int k = 1; k <= 4; ++k)
            counts.push_back(c.FSSCnt[static_cast<size_t>(k)]);
        EXPECT_EQ(counts, (std::vector<int>{1, 1, 0, 1})) << mode;
    }
}

// Above 10 000 values the width of √n sections would give more than 100 of them: the width is
// raised to a 99th of the range first. 10 100 whole values 0 .. 10 099 give sections of 102.
TEST_F(ChartHistogram, ManyValuesKeepToAHundredSections) {
    // One CSV file of 101 rows ten seconds apart, 100 values each.
    std::string csv;
    for (int i = 0; i < 101; ++i) {
        char time[32];
        std::snprintf(time, sizeof time, "2026/12/19 08:%02d:%02d", i * 10 / 60, i * 10 % 60);
        csv += time;
        for (int j = 0; j < 100; ++j)
            csv += "," + std::to_string(i * 100 + j);
        csv += "\r\n";
    }
    TTempFolder folder;
    folder.Write("many.csv", csv);
    TControlChart &c = Chart();
    c.FCSVForm.DataStCol = 1;
    c.FCSVForm.DataFiCol = 100;
    c.LoadCSV(folder.File("many.csv"));
    chart->Call("DrowGraphSet", int32_t(3));
    c.SPCHGrap();
    EXPECT_EQ(c.FHGP.SmpCnt, 10100);
    EXPECT_DOUBLE_EQ(c.FHGP.StRangeVal, 102);
    EXPECT_EQ(c.FhSectionCount, 100);
}

} // namespace
