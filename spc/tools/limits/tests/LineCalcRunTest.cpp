// The items' lines computed by the real control chart over SQLite through ODBC, against values
// worked out by hand: X-bar/R and X-bar/s from the coefficient tables (n = 5: A2 0.577, D4 2.114,
// A3 1.427, B4 2.089) and the three-sigma method.
#include "spc/tools/limits/LineCalcRun.h"
#include "platform/system/MessageBox.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "LinesDataSource.h"
#include "testing/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// A sample that cannot be opened gives an empty text. WriteChart then finds nothing to replace,
// and std::string::replace throws, which fails the test.
std::string ReadSample(const std::string &name) {
    std::ifstream in(std::string(KV_LIMITS_SAMPLES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the calculation on items 1 to 4, of which 1 and 3 are enabled and 3 finds no data. A test
// calls WriteChart first, since data.XmlFile names a file that does not exist until then, then
// Calculate, and compares through ExpectLines.
class LineCalc : public testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        FreshLinesDataSource();
        chart = MakeAuto<TKSPCCChartX>();
        chart->SetSize(QSize(900, 600));
        chart->PlaceWidget(nullptr);
        QApplication::processEvents();
        data.XmlFile = folder.File("chart.xml");
        data.Rows.SetCount(5);
        for (int r = 1; r <= 3; ++r) {
            data.Rows.Items(r).SQL = "select LOT, DATA1, DATA2, DATA3, DATA4, DATA5 From KP_DATA_LOG "
                                     "Where PTIME >= :tfrom and PTIME <= :tto order by PTIME";
            data.Rows.Items(r).NAME = "item" + std::to_string(r);
        }
        data.Rows.Items(1).Enable = '1';
        data.Rows.Items(3).Enable = '1';
        // Appended after the order by, this keeps the query valid but gives no rows: the case of
        // an enabled item without data.
        data.Rows.Items(3).SQL += " limit 0";
        // The callbacks hold a pointer to the fixture and fill its lists, so the tests can check
        // progress and errors after the run.
        site.Status = [this](const std::string &t) { status.push_back(t); };
        site.Error = [this](const std::string &t) { errors.push_back(t); };
    }
    // The sample chart with its second chart: 1 = s, 2 = R.
    void WriteChart(int button) {
        std::string xml = ReadSample("LineChart.xml");
        const std::string from = "<ButtonNo>2</ButtonNo>";
        xml.replace(xml.find(from), from.size(), "<ButtonNo>" + std::to_string(button) + "</ButtonNo>");
        folder.Write("chart.xml", xml);
    }
    void Calculate() {
        const TDateTime day = EncodeDate(2026, 7, 14);
        // Type 1 with the same day twice covers July 14 from midnight to 23:59:59. The last
        // argument stands for today and has no effect on this type.
        CalculateAllRows(*chart, data, CalculationPeriod(1, 0, day, day, day + 40), site);
    }
    // The order here is the order of the expected lists. An empty text makes std::stod throw, and
    // NAN becomes a not-a-number that fails ExpectLines.
    std::vector<double> Lines(int r) {
        const TColData1 &row = data.Rows.Items(r);
        std::vector<double> v;
        for (const std::string *t : {&row.XUCL, &row.XLCL, &row.XCL, &row.RSUCL, &row.RSLCL, &row.RSCL})
            v.push_back(std::stod(*t));
        return v;
    }
    void ExpectLines(int r, std::vector<double> expected) {
        std::vector<double> got = Lines(r);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-9) << "line " << i;
    }

    TTempFolder folder;
    TAutoPtr<TKSPCCChartX> chart;
    TDataObject data;
    TLineCalcSite site;
    std::vector<std::string> status, errors;
};

TEST_F(LineCalc, XbarRFromTheCoefficients) {
    WriteChart(2);
    Calculate();
    // errors[0] is evaluated only when the check fails, so the empty list is not indexed.
    EXPECT_TRUE(errors.empty()) << errors[0];
    // X-bar-bar 12, R-bar 3.5: the X-bar/R chart's X lines are 12 +- A2 x R-bar.
    ExpectLines(1, {12 + 0.577 * 3.5, 12 - 0.577 * 3.5, 12, 2.114 * 3.5, 0, 3.5});
    EXPECT_EQ(data.Rows.Items(2).XUCL, ""); // not enabled: untouched
    const TColData1 &empty = data.Rows.Items(3);
    for (const std::string *t : {&empty.XUCL, &empty.XLCL, &empty.XCL, &empty.RSUCL, &empty.RSLCL, &empty.RSCL})
        EXPECT_EQ(*t, "NAN");
    // The total counts enabled items, not rows. The item without data counts as done as well, and
    // its lack of data is not reported as an error.
    EXPECT_EQ(status, (std::vector<std::string>{"0/2", "1/2", "2/2"}));
}

TEST_F(LineCalc, XbarSFromTheCoefficients) {
    WriteChart(1);
    Calculate();
    EXPECT_TRUE(errors.empty()) << errors[0];
    // Four lots, three with a variance of 2.5 and one with 0.5, give s-bar of about 1.3626. The X
    // lines are then about 13.944 and 10.056, and the upper s line about 2.847.
    const double sbar = (3 * std::sqrt(2.5) + std::sqrt(0.5)) / 4;
    ExpectLines(1, {12 + 1.427 * sbar, 12 - 1.427 * sbar, 12, 2.089 * sbar, 0, sbar});
    // The lines of a displayed row's chart are the same.
    TColData1 shown = data.Rows.Items(1);
    const TDateTime day = EncodeDate(2026, 7, 14);
    // The same steps for one row: chart settings, then the row's data, then the computed lines.
    // Lines taken before the data is loaded would belong to what the chart held before.
    chart->LoadParam(data.XmlFile);
    LoadRowData(*chart, shown, CalculationPeriod(1, 0, day, day, day), site);
    TakeComputedLines(*chart, shown);
    for (int kind = lckXUCL; kind <= lckRSCL; ++kind)
        EXPECT_EQ(shown.Field(kind), data.Rows.Items(1).Field(kind)) << kind;
}

TEST_F(LineCalc, ThreeSigmaOfAllValues) {
    WriteChart(2);
    data.CalcType = 1;
    Calculate();
    EXPECT_TRUE(errors.empty()) << errors[0];
    // 20 values with a sum of squared deviations of 42, divided by 20 - 1. The 42.0 keeps the
    // division from being one of integers, which would give 2.
    const double sigma = std::sqrt(42.0 / 19);
    // The same sigma, about 1.487, serves both charts. The lower R line becomes 3.5 - 4.460 =
    // -0.960 and is not raised to 0, unlike the line from the coefficients.
    ExpectLines(1, {12 + 3 * sigma, 12 - 3 * sigma, 12, 3.5 + 3 * sigma, 3.5 - 3 * sigma, 3.5});
}

} // namespace
